#pragma once

#include "dsp/SZBase.h"

// Network around the first gain stage of the type "C" amplifiers: a band boost whose
// centre and height follow the gain knob (103 Hz / 5.7 dB at 0 up to 734 Hz / 33.6 dB
// at 1).
class JCGain : public SZBase2x
{
public:
    void updateCoefficients() override;

    float gain = 0.5f;
};
