#pragma once

#include "dsp/SZBase.h"

// Gain network of the type "B" amplifiers: a 10 kOhm pot between a fixed divider and
// a treble-lifting coupling network. Second order; a0 and b1 do not depend on the knob.
class BKVGGain : public SZBase2x
{
public:
    void updateCoefficients() override;

    float gain = 0.5f;
};
