#pragma once

#include "effects/spring/TenthOrderLowpass.h"

// Decimation and interpolation lowpass of a chirp section. In the 44100 Hz family of
// rate bands it is the spring's output lowpass; in the 48000 Hz family it keeps the set
// of the band below, so its corner stays at the same fraction of the rate (5443 Hz at
// 24000 and 48000 Hz), about 0.907 of the decimated Nyquist frequency.
class ChirpDownSampleFilter : public TenthOrderLowpass
{
public:
    void setSampleRate (float rate) override;

    // Index into SpringLowpassCoefficients::sets for a rate.
    static int setIndexFor (float rate) noexcept;
};
