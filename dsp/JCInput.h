#pragma once

#include "dsp/SZBase.h"

// Fixed input network of the type "C" amplifiers: a fourth-order band-pass with about
// 11 dB of gain, flat from about 10 Hz to 5 kHz. Its coefficients depend only on the
// sample rate and apply on the next sample (no ramp).
class JCInput : public SZBase4s
{
public:
    void updateCoefficients() override;
};
