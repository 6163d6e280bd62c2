#pragma once

// Shared by the amplifier model tests: knob settings, test signals, block-wise
// processing and the small-signal responses of the chains' blocks.

#include "StageTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace amptest
{
using stagetest::Complex;
using stagetest::pi;

// The six knobs of every model, in parameter order. Each model type's tests provide
// writeKnobs (Model&, const Knobs&) in this namespace.
struct Knobs
{
    float gain = 0.5f, low = 0.5f, mid = 0.5f, high = 0.5f, presence = 0.5f, master = 0.5f;
};

constexpr Knobs knobsAt (float value) { return { value, value, value, value, value, value }; }

// The processor's way of selecting a model: rate, reset, knobs, all stages.
template <class Model>
void prepare (Model& model, float rate, const Knobs& knobs = {})
{
    model.on = true;
    model.setSampleRate (rate);
    model.reset();
    writeKnobs (model, knobs);
    model.updateAllStages();
}

inline std::size_t samplesFor (double seconds, float rate)
{
    return static_cast<std::size_t> (seconds * static_cast<double> (rate));
}

// A plucked note: harmonics 1..6 of 110 Hz at 1 / h, decaying as exp(-2 t).
inline std::vector<float> pluckedNote (std::size_t numSamples, double rate, double amplitude = 0.3)
{
    std::vector<float> samples (numSamples);
    for (std::size_t n = 0; n < numSamples; ++n)
    {
        const double t = static_cast<double> (n) / rate;
        double value = 0.0;
        for (int h = 1; h <= 6; ++h)
            value += std::sin (2.0 * pi * 110.0 * h * t) / h;
        samples[n] = static_cast<float> (amplitude * std::exp (-2.0 * t) * value);
    }
    return samples;
}

// A sustained note: harmonics 1..5 of 110 Hz at 1 / h^2 (peak about 0.6 x amplitude),
// starting at sample `offset` of the note.
inline std::vector<float> sustainedNote (std::size_t numSamples, double rate, double amplitude = 0.3,
                                         std::size_t offset = 0)
{
    std::vector<float> samples (numSamples);
    for (std::size_t n = 0; n < numSamples; ++n)
    {
        const double t = static_cast<double> (n + offset) / rate;
        double value = 0.0;
        for (int h = 1; h <= 5; ++h)
            value += std::sin (2.0 * pi * 110.0 * h * t) / (h * h);
        samples[n] = static_cast<float> (amplitude * value);
    }
    return samples;
}

inline float peak (const std::vector<float>& samples, std::size_t from = 0)
{
    float result = 0.0f;
    for (std::size_t n = from; n < samples.size(); ++n)
        result = std::max (result, std::abs (samples[n]));
    return result;
}

inline bool allFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}

template <class Model>
void processInBlocks (Model& model, std::vector<float>& samples, int blockSize = 512)
{
    for (std::size_t start = 0; start < samples.size(); start += static_cast<std::size_t> (blockSize))
    {
        const auto count = std::min (samples.size() - start, static_cast<std::size_t> (blockSize));
        model.processMono (samples.data() + start, static_cast<int> (count));
    }
}

template <class Model>
void processInBlocks (Model& model, std::vector<float>& left, std::vector<float>& right, int blockSize = 512)
{
    for (std::size_t start = 0; start < left.size(); start += static_cast<std::size_t> (blockSize))
    {
        const auto count = std::min (left.size() - start, static_cast<std::size_t> (blockSize));
        model.processStereo (left.data() + start, right.data() + start, static_cast<int> (count));
    }
}

// ---------------------------------------------------------------------------------
// Small-signal responses at hz. For tiny inputs every block of a chain is linear:
// - a tube block settles to y[n] = a y[n-1] + (1 - a) 95.5 drive x[n], a = exp(-2 pi fc / fs)
//   (the tanh of the input and the tanh of the bias cancel to first order);
// - a power block is the slope of its transfer at v = 0 inside a loop that subtracts
//   f times the one-pole-lowpassed output of the previous sample.

inline Complex zInverseAt (double hz, double rate) { return std::polar (1.0, -2.0 * pi * hz / rate); }

inline Complex onePoleLowpass (double cutoffHz, double hz, double rate)
{
    const double a = std::exp (-2.0 * pi * cutoffHz / rate);
    return (1.0 - a) / (1.0 - a * zInverseAt (hz, rate));
}

inline Complex onePoleHighPass (double cutoffHz, double hz, double rate)
{
    return 1.0 - onePoleLowpass (cutoffHz, hz, rate);
}

inline Complex tubeBlock (double drive, double cutoffHz, double hz, double rate)
{
    return 95.5 * drive * onePoleLowpass (cutoffHz, hz, rate);
}

// Slope at v = 0 of 1 - exp(-X), X = u / (1 - exp(-u)) + T / (1 - exp(T)), u = v - T.
inline double powerSlope (double threshold)
{
    const double u = -threshold;
    const double e = std::exp (-u);
    return ((1.0 - e) - u * e) / ((1.0 - e) * (1.0 - e));
}

// Forward gain g around a loop that subtracts `feedback` x the one-pole lowpass of
// the output, one sample late.
inline Complex feedbackLoop (Complex forward, double feedback, double lowpassHz, double hz, double rate)
{
    return forward / (1.0 + forward * feedback * zInverseAt (hz, rate) * onePoleLowpass (lowpassHz, hz, rate));
}

// y = slope G (x - f L(y) delayed by one sample).
inline Complex powerBlock (double gain, double threshold, double feedback, double lowpassHz, double hz, double rate)
{
    return feedbackLoop (powerSlope (threshold) * gain, feedback, lowpassHz, hz, rate);
}
} // namespace amptest
