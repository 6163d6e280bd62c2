#pragma once

// Rate-dependent choices shared by the DSP objects. Every band is closed below and
// open above: 34050 Hz belongs to the band "34050 up to 68000".
namespace SampleRateBands
{
// Length in samples of parameter, coefficient and gain ramps.
constexpr int rampLength (float rate) noexcept
{
    if (rate < 34050.0f)  return 1024;
    if (rate < 68000.0f)  return 2048;
    if (rate < 136000.0f) return 4096;
    return 8192;
}

// Index 0..3 of the ramp band (the spring reverb scales its sizes by it).
constexpr int rampBand (float rate) noexcept
{
    if (rate < 34050.0f)  return 0;
    if (rate < 68000.0f)  return 1;
    if (rate < 136000.0f) return 2;
    return 3;
}

// Ramp length of an object that has not been given a rate yet.
constexpr int defaultRampLength = 2048;

// Index 0..8 of the oversampling filter's coefficient band.
constexpr int antiAliasBand (float rate) noexcept
{
    constexpr float bounds[] { 23025.0f, 34050.0f, 46000.0f, 68000.0f, 92000.0f,
                               136000.0f, 184200.0f, 272400.0f };
    int band = 0;
    for (float bound : bounds)
        if (rate >= bound)
            ++band;
    return band;
}

// Index 0..7 of the spring's tenth-order filter band (its fourth bound is 136200 Hz).
constexpr int springFilterBand (float rate) noexcept
{
    constexpr float bounds[] { 23025.0f, 34050.0f, 46000.0f, 68000.0f, 92000.0f,
                               136200.0f, 184200.0f };
    int band = 0;
    for (float bound : bounds)
        if (rate >= bound)
            ++band;
    return band;
}
} // namespace SampleRateBands
