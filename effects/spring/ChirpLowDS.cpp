#include "effects/spring/ChirpLowDS.h"

#include "dsp/SampleRateBands.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Truncation toward zero of a value kept within lo..hi first (NaN gives lo), so that
// odd settings never make an out-of-range conversion.
int truncateWithin (double value, double lo, double hi) noexcept
{
    if (! (value >= lo))
        return static_cast<int> (lo);
    return static_cast<int> (std::min (value, hi));
}

bool isPositiveFinite (float x) noexcept { return std::isfinite (x) && x > 0.0f; }
} // namespace

ChirpLowDS::ChirpLowDS() noexcept
{
    setDelayTime (delayTime);
}

void ChirpLowDS::setSampleRate (float rate)
{
    if (! isPositiveFinite (rate))
        return;
    CommonBase::setSampleRate (rate);
    decimation = 2 << SampleRateBands::rampBand (rate);
    decimationMask = decimation - 1;
    decimationFilter.setSampleRate (rate);
    interpolationFilter.setSampleRate (rate);
    highPass.setSampleRate (rate);
    highPass.cutoff = 40.0f;
    highPass.updateCoefficients();
}

void ChirpLowDS::reset()
{
    allpassSlot = 0;
    decimationCounter = 0;
    writeIndex = 0;
    allpassState = AllpassState {};
    clearDelayLines();
    feedbackLeft = feedbackRight = 0.0;
    noiseLeft = noiseRight = 0.0;
    decimationFilter.reset();
    interpolationFilter.reset();
    highPass.reset();
}

void ChirpLowDS::setChirpFrequency (float frequency) noexcept
{
    if (! isPositiveFinite (frequency))
        return;
    chirpFrequency = frequency;
    stretch = sampleRate * 0.5f / frequency;
    setDelayTime (delayTime);
}

void ChirpLowDS::setDelayTime (float seconds) noexcept
{
    if (! std::isfinite (seconds) || seconds < 0.0f)
        return;
    delayTime = seconds;

    // Low-frequency group delay of the cascade in samples at the full rate.
    const double a = allpassCoefficient;
    const double groupDelay = (1.0 - a) / (1.0 + a) * static_cast<double> (decimation * activeStageCount() * 2);
    const int g = truncateWithin (groupDelay, 0.0, delayLineSize);

    const float x = seconds * sampleRate - static_cast<float> (g);
    const float whole = std::floor (x);
    const int rounded = truncateWithin (whole, 0.0, delayMask) + (x - whole >= 0.5f ? 1 : 0);
    loopDelay = std::min (rounded, static_cast<int> (delayMask));

    rippleDelay = truncateWithin (stretch * 2.0f * ripple, 0.0, delayMask);
    echoDelay = truncateWithin (static_cast<float> (loopDelay) / 5.0f, 0.0, delayMask);
    baseDelay = loopDelay - echoDelay - rippleDelay;

    clearDelayLines();
}

void ChirpLowDS::clearDelayLines() noexcept
{
    std::fill (std::begin (delayLeft), std::end (delayLeft), 0.0);
    std::fill (std::begin (delayRight), std::end (delayRight), 0.0);
}

int ChirpLowDS::activeStageCount() const noexcept
{
    return std::clamp (stageCount, 0, maxStages);
}

double ChirpLowDS::writeAndReadLoop (double y, double* line, double& noise, int w, SpringRandom& random) const noexcept
{
    line[w] = y;
    const int s0 = (w - baseDelay) & delayMask;
    const int s1 = (s0 - echoDelay) & delayMask;
    const int s2 = (s1 - rippleDelay) & delayMask;
    line[s1] += echoGain * line[s0];
    line[s2] += rippleGain * line[s1];

    // Uniform noise in about -1..1, smoothed by a one-pole lowpass.
    const float t = 10923.0f * (static_cast<float> (random.next()) * (1.0f / 32768.0f));
    const float white = ((3.0f * t) * 2.0f - (10923.0f - 1.0f) * 3.0f) * (1.0f / 32767.0f);
    noise = static_cast<double> (white) * (1.0 - noiseSmoothing) + noiseSmoothing * noise;
    const double m = std::clamp (noise, -1.0, 1.0);

    // Read between loopDelay and loopDelay + 2 x modulationDepth samples back, linearly
    // interpolated (kept inside the line whatever the depth written).
    const double depth = static_cast<double> (modulationDepth);
    const double d = std::clamp (depth * m + (depth + static_cast<double> (loopDelay)), 0.0, static_cast<double> (delayMask - 1));
    const double whole = std::floor (d);
    const int i = static_cast<int> (whole);
    const double f = d - whole;
    const double nearer = line[(w - i) & delayMask];
    const double further = line[(w - i - 1) & delayMask];
    return nearer + (further - nearer) * f;
}

// Each stage is the square of the first-order allpass (a + z^-1) / (1 + a z^-1): slot s
// is written from slot o, which holds the previous step,
//   W = u - a Wo,   V = a (W - Vo) + Wo,   out = a V + Vo.
// Substituting W into V gives out = a^2 u + (a ((1 - a^2) Wo - a Vo) + Vo), whose bracket
// does not depend on u: the output is formed that way so that the chain from stage to
// stage is one multiply and one add instead of five dependent operations.
template <int channels>
void ChirpLowDS::runCascade (double* u) noexcept
{
    const int s = allpassSlot & 1;
    const int o = 1 - s;
    const int stages = activeStageCount();
    const double a = allpassCoefficient;
    const double aSquared = a * a;
    const double oneMinusASquared = 1.0 - aSquared;
    auto& w = allpassState.w;
    auto& v = allpassState.v;
    double x[channels];
    for (int ch = 0; ch < channels; ++ch)
        x[ch] = u[ch];
    for (int i = 0; i < stages; ++i)
    {
        const int now = 2 * i + s;
        const int before = 2 * i + o;
        for (int ch = 0; ch < channels; ++ch)
        {
            const double wBefore = w[before][ch];
            const double vBefore = v[before][ch];
            const double fromState = a * (oneMinusASquared * wBefore - a * vBefore) + vBefore;
            const double wNow = x[ch] - a * wBefore;
            w[now][ch] = wNow;
            v[now][ch] = a * (wNow - vBefore) + wBefore;
            x[ch] = aSquared * x[ch] + fromState;
        }
    }
    for (int ch = 0; ch < channels; ++ch)
        u[ch] = x[ch];
    allpassSlot = s + 1;
}

void ChirpLowDS::process (double* sample, SpringRandom& random) noexcept
{
    double v = loopInput (*sample, feedbackLeft);
    highPass.process (&v);
    decimationCounter &= decimationMask;
    decimationFilter.process (&v);

    double u = 0.0;
    if (decimationCounter == 0)
    {
        u = v;
        runCascade<1> (&u);
    }
    ++decimationCounter;

    interpolationFilter.process (&u);
    *sample = u;

    const int w = writeIndex & delayMask;
    feedbackLeft = writeAndReadLoop (u, delayLeft, noiseLeft, w, random);
    writeIndex = w + 1;
}

void ChirpLowDS::processStereo (double* left, double* right, SpringRandom& random) noexcept
{
    double vLeft = loopInput (*left, feedbackLeft);
    double vRight = loopInput (*right, feedbackRight);
    highPass.processStereo (&vLeft, &vRight);
    decimationCounter &= decimationMask;
    decimationFilter.processStereo (&vLeft, &vRight);

    double u[2] { 0.0, 0.0 };
    if (decimationCounter == 0)
    {
        u[0] = vLeft;
        u[1] = vRight;
        runCascade<2> (u);
    }
    ++decimationCounter;

    interpolationFilter.processStereo (&u[0], &u[1]);
    *left = u[0];
    *right = u[1];

    const int w = writeIndex & delayMask;
    feedbackLeft = writeAndReadLoop (u[0], delayLeft, noiseLeft, w, random);
    feedbackRight = writeAndReadLoop (u[1], delayRight, noiseRight, w, random);
    writeIndex = w + 1;
}
