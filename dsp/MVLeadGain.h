#pragma once

#include "dsp/SZBase.h"

// Gain network of the type "A" drive channel: a 1M gain pot in front of a fixed
// third-order network. The two pot parts always add up to 1M, so the denominator
// stays fixed and the knob scales the numerator only.
class MVLeadGain : public SZBase3x
{
public:
    void updateCoefficients() override;

    float gain = 0.5f;
};
