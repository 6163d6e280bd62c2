#include "effects/spring/ChirpEq.h"

#include <algorithm>
#include <cmath>

void ChirpEq::setSampleRate (float rate)
{
    CommonBase::setSampleRate (rate);
    onePole = rate < 34050.0f;
}

void ChirpEq::reset()
{
    left = Channel {};
    right = Channel {};
    writeIndex = 0;
}

void ChirpEq::computeCoefficients() noexcept
{
    constexpr float pi = 3.14159265358979f;
    const float fs = sampleRate;

    // The rings hold 64 samples and the first read must lie behind the sample written in
    // the same step, so the stretch used is kept within 2.5 .. 62.5 samples (rates of
    // about 27.5 kHz up to 690 kHz at a chirp frequency of 5500 Hz).
    const float s = std::clamp (stretch, 2.5f, 62.5f);
    stretchInt = static_cast<int> (std::floor (s + 0.5f)) - 1;
    const float delta = s - static_cast<float> (stretchInt);
    fraction = (1.0 - static_cast<double> (delta)) / (1.0 + static_cast<double> (delta));

    const float radius = 1.0f - (bandwidth * pi * stretch) / fs;
    const float radiusSquared = radius * radius;
    a2 = radiusSquared;
    a1 = -(1.0f + radiusSquared) * std::cos (peakFrequency * 2.0f * pi * stretch / fs);
    a0 = (1.0f - radiusSquared) * 0.5f;

    const float e = std::exp (-2.0f * pi * bandwidth / fs);
    onePoleB0 = 1.0 - static_cast<double> (e);
    onePoleA1 = -static_cast<double> (e);
}
