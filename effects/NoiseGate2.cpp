/*
 * Runs the noise gate. Each block first passes through beginBlock, then sends every frame through
 * followPeak, whose gain scales the samples in the block's own precision. updateResponse starts
 * the bypass crossfade and recomputes the threshold and the attack and decay coefficients from the
 * clamped knobs.
 */
#include "effects/NoiseGate2.h"

#include <algorithm>
#include <cmath>

namespace
{
// The float blocks are scaled by the gain rounded to float, the double blocks by the
// gain itself.
template <typename Sample>
Sample applyGain (Sample x, double gain) noexcept
{
    return x * static_cast<Sample> (gain);
}
} // namespace

NoiseGate2::NoiseGate2() : BypassFadeFx ("Noise Gate 2")
{
    // The parameters must exist before the derived values are computed, because knob reads them;
    // all start at 0.0.
    allocateParameters (4);
    clearState();
    initCoefficients();
    updateDerivedValues();
}

void NoiseGate2::updateResponse()
{
    startBypassFade();
    updateDerivedValues();
}

void NoiseGate2::updateDerivedValues()
{
    updateThreshold();
    updateAttack();
    updateDecay();
}

float NoiseGate2::knob (int index) const
{
    return std::clamp (getParameter (index), 0.0f, 1.0f);
}

void NoiseGate2::updateThreshold()
{
    const float t = knob (1);
    // The cube maps knob 0.5 to a threshold of 0.125 and knob 0.1 to 0.001.
    threshold = static_cast<double> (t * t * t);
}

void NoiseGate2::updateAttack()
{
    // Attack spans 1 to 100 ms; the decay scale of 999 below spans 1 to 1000 ms.
    attackCoefficient = timeCoefficient (knob (2), 99.0f, sampleRate);
}

void NoiseGate2::updateDecay()
{
    decayCoefficient = timeCoefficient (knob (3), 999.0f, sampleRate);
}

double NoiseGate2::timeCoefficient (float knob, float scale, float rate)
{
    const float milliseconds = knob * scale + 1.0f;
    const float samples = milliseconds * rate / 1000.0f;
    // At 44100 Hz and knob 0, 1 ms is 44.1 samples, so the coefficient is 10^(-1/44.1), about
    // 0.949.
    return static_cast<double> (1.0f / std::pow (10.0f, 1.0f / samples));
}

template <typename Sample>
void NoiseGate2::processStereoBlock (Sample* left, Sample* right, int numSamples)
{
    if (! beginBlock (left != nullptr && right != nullptr, numSamples))
        return;

    runStereo (left, right, numSamples, [this] (Sample l, Sample r) {
        // Both channels drive one shared gain, taken from the louder magnitude, so left and right
        // are always scaled alike.
        const double g = followPeak (static_cast<double> (std::max (std::abs (l), std::abs (r))));
        return StereoFrame { static_cast<double> (applyGain (l, g)), static_cast<double> (applyGain (r, g)) };
    });
}

template <typename Sample>
void NoiseGate2::processMonoBlock (Sample* samples, int numSamples)
{
    if (! beginBlock (samples != nullptr, numSamples))
        return;

    runMono (samples, numSamples, [this] (Sample x) {
        const double g = followPeak (static_cast<double> (std::abs (x)));
        return static_cast<double> (applyGain (x, g));
    });
}

void NoiseGate2::processStereo (double* left, double* right, int numSamples) { processStereoBlock (left, right, numSamples); }
void NoiseGate2::processMono (double* samples, int numSamples) { processMonoBlock (samples, numSamples); }
void NoiseGate2::processStereo (float* left, float* right, int numSamples) { processStereoBlock (left, right, numSamples); }
void NoiseGate2::processMono (float* samples, int numSamples) { processMonoBlock (samples, numSamples); }
