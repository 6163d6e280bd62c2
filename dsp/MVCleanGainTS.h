#pragma once

#include "dsp/SZBase6yDelta.h"

// Gain control and tone stack of the type "A" clean channel: one sixth-order
// network with a linear treble pot (250k), a cubic-taper bass pot (250k), a mid pot
// (25k) and a gain pot (1M) in front of the stack. From 200 kHz on it runs in
// delta-operator form (see SZBase6yDelta).
class MVCleanGainTS : public SZBase6yDelta
{
public:
    void updateCoefficients() override;

    float gain = 0.5f;
    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};
