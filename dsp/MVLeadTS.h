#pragma once

#include "dsp/SZBase.h"

// Tone stack of the type "A" drive channel: a 250k treble pot, a 25k mid pot and a
// 1M cubic-taper bass pot in series with the upper part of the mid pot.
class MVLeadTS : public SZBase3x
{
public:
    void updateCoefficients() override;

    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};
