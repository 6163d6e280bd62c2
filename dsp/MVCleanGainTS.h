#pragma once

#include "dsp/SZBase6ySections.h"

// Gain control and tone stack of the type "A" clean channel: one sixth-order
// network with a linear treble pot (250k), a cubic-taper bass pot (250k), a mid pot
// (25k) and a gain pot (1M) in front of the stack. Above 192 kHz it runs as cascaded
// second-order sections (see SZBase6ySections).
class MVCleanGainTS : public SZBase6ySections
{
public:
    void updateCoefficients() override;

    float gain = 0.5f;
    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};
