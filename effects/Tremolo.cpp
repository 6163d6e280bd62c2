#include "effects/Tremolo.h"

#include "dsp/SampleRateBands.h"

#include <algorithm>
#include <cmath>

namespace
{
// Longest cycle in samples (hours at any rate); keeps the phase counter in range for
// very slow host tempos.
constexpr float maxPeriod = 1073741824.0f;
} // namespace

void Tremolo::setSampleRate (float newRate)
{
    if (! (std::isfinite (newRate) && newRate > 0.0f))
        return;
    ModuleBase::setSampleRate (newRate);
    rampLength = SampleRateBands::rampLength (newRate);
    depthCounter = rampLength;
    inverseRampLength = 1.0f / static_cast<float> (rampLength);
}

void Tremolo::reset()
{
    phase = 0;
    currentDepth = lastDepth = depth;
    currentRate = lastRate = rate;
    currentPeriod = period;
    depthIncrement = rateIncrement = periodIncrement = 0.0f;
    depthCounter = rateCounter = rampLength;
}

void Tremolo::setOn (float x) noexcept
{
    on = (x == 1.0f);
    updateRunning();
}

void Tremolo::setDepth (float x) noexcept
{
    if (std::isnan (x))
        return;
    x = std::clamp (x, 0.0f, 1.0f);
    depthActive = (x != 0.0f);
    depth = x;
    updateRunning();
}

int Tremolo::noteBand (float speedValue) noexcept
{
    int band = 0;
    for (int k = 1; k < noteCount; ++k)
        if (speedValue >= static_cast<float> (k) / static_cast<float> (noteCount))
            band = k;
    return band;
}

double Tremolo::noteMultiplier (int band) noexcept
{
    // "2/1", "1/1", "1/2D", "1/2", "1/2T", "1/4D", "1/4", "1/4T", "1/8D", "1/8", "1/8T",
    // "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T". The triplets use the decimal
    // fractions 2.666, 1.333, ... exactly, not thirds.
    constexpr double multipliers[noteCount] { 16.0, 8.0, 6.0, 4.0, 2.666, 3.0, 2.0, 1.333, 1.5,
                                              1.0, 0.666, 0.75, 0.5, 0.333, 0.375, 0.25, 0.166 };
    return multipliers[std::clamp (band, 0, noteCount - 1)];
}

void Tremolo::setSpeed (float x) noexcept
{
    if (std::isnan (x))
        return;
    speed = std::clamp (x, 0.0f, 1.0f);

    if (! sync)
    {
        rate = speed < 0.00625f ? 0.0625f : 10.0f * speed;
        period = (1.0f / rate) * sampleRate;
    }
    else
    {
        const double m = noteMultiplier (noteBand (speed));
        const double samples = m * 60.0 * static_cast<double> (sampleRate) / static_cast<double> (bpm);
        period = static_cast<float> (std::min (samples, static_cast<double> (maxPeriod)));
        rate = sampleRate / period;
    }

    // A stopped tremolo holds its ramps at the settings, so a speed, sync or tempo
    // change made while it is off takes effect at the next start without a glide.
    if (! running)
        finishRamps();
}

void Tremolo::setSync (float x) noexcept
{
    sync = (x == 1.0f);
    setSpeed (speed);
}

void Tremolo::setTempo (float beatsPerMinute) noexcept
{
    if (! (std::isfinite (beatsPerMinute) && beatsPerMinute > 0.0f))
        return;
    bpm = beatsPerMinute;
    setSpeed (speed);
}

void Tremolo::updateRunning() noexcept
{
    running = on && depthActive;
    if (! running)
        finishRamps();
}

void Tremolo::finishRamps() noexcept
{
    depthCounter = rateCounter = rampLength;
    currentDepth = lastDepth = depth;
    currentRate = lastRate = rate;
    currentPeriod = period;
}

void Tremolo::startRampsIfNeeded() noexcept
{
    if (depth != lastDepth)
    {
        lastDepth = depth;
        depthCounter = 0;
        depthIncrement = (depth - currentDepth) * inverseRampLength;
    }
    if (rate != lastRate)
    {
        lastRate = rate;
        rateCounter = 0;
        periodIncrement = (period - currentPeriod) * inverseRampLength;
        rateIncrement = (rate - currentRate) * inverseRampLength;
    }
}

float Tremolo::nextGain() noexcept
{
    if (depthCounter < rampLength)
    {
        ++depthCounter;
        currentDepth += depthIncrement;
    }
    if (rateCounter < rampLength)
    {
        ++rateCounter;
        currentRate += rateIncrement;
        currentPeriod += periodIncrement;
    }

    // A cycle runs phase 0 .. trunc(currentPeriod) inclusive. Comparing phase + 1 with
    // the period itself is the same test and stays defined for any period.
    if (static_cast<double> (phase) + 1.0 <= static_cast<double> (currentPeriod))
        ++phase;
    else
        phase = 0;

    constexpr float twoPi = 6.2831855f;
    const float s = std::sin ((static_cast<float> (phase) / sampleRate) * (currentRate * twoPi));
    return currentDepth * s * s + (1.0f - currentDepth);
}

void Tremolo::processStereo (float* left, float* right, int numSamples)
{
    if (! running || left == nullptr || right == nullptr)
        return;
    startRampsIfNeeded();
    for (int n = 0; n < numSamples; ++n)
    {
        const float gain = nextGain();
        left[n] *= gain;
        right[n] *= gain;
    }
}

void Tremolo::processMono (float* samples, int numSamples)
{
    if (! running || samples == nullptr)
        return;
    startRampsIfNeeded();
    for (int n = 0; n < numSamples; ++n)
        samples[n] *= nextGain();
}
