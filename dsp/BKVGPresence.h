#pragma once

#include "dsp/SZBase.h"

// Presence network of the type "B" power section: a flat gain of 21 that lifts the
// highs as the knob rises. The knob covers 0..0.9 of the 5 kOhm pot.
class BKVGPresence : public SZBase1x
{
public:
    void updateCoefficients() override;

    float presence = 0.5f;
};
