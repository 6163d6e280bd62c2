#pragma once

#include "dsp/SZBase6yDelta.h"

// Inverting sixth-order tone stack of the type "B" amplifiers: bass, mid and treble
// 47 kOhm pots around a 1 MOhm feedback path. Its DC gain is -1e6 / (18000 + R1 + R3).
// From 200 kHz on it runs in delta-operator form (see SZBase6yDelta).
class BKVGTS : public SZBase6yDelta
{
public:
    void updateCoefficients() override;

    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};
