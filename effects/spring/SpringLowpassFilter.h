#pragma once

#include "effects/spring/TenthOrderLowpass.h"

// The spring reverb's output lowpass: half-power point near 5000 Hz at the nominal rate
// of each of the eight rate bands (22050, 24000, 44100, 48000, 88200, 96000, 176400,
// 192000 Hz).
class SpringLowpassFilter : public TenthOrderLowpass
{
public:
    void setSampleRate (float rate) override;

    // Index into SpringLowpassCoefficients::sets for a rate.
    static int setIndexFor (float rate) noexcept;
};
