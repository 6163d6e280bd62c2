#pragma once

#include "dsp/SZBase.h"

#include <cstdint>

// Digital coefficients of the bilinear transform (K = 2 fs, no pre-warping) of an
// analog prototype of order <= 6, expressed in the delta operator d = z - 1 instead of
// z^-1, for the sixth-order stage's high-rate form:
//
//   H = (b0 + b1 D + ... + b6 D^6) / (1 + a1 D + ... + a6 D^6),   D = 1 / (z - 1).
//
// With the denominator written as a polynomial in z - 1, a pole at distance e from z = 1
// contributes a factor (d + e): the coefficients are sums of products of these small
// distances and keep their full relative precision however close the poles crowd
// towards z = 1, where the coefficients of z^-1 lose them in rounding. For a stable
// prototype (all denominator coefficients of one sign) every term of a denominator
// coefficient has the same sign: nothing cancels.
//
// Like analogToDigital, the transform runs at the effective order n (the highest power
// of s with a non-zero coefficient); the missing 6 - n poles and zeros sit at z = 0, as
// in the direct form, so that the coefficients are the image of the direct form's
// under one fixed linear map and a linear glide between two sets passes through the
// same filters as the direct form's glide. Returns the unnormalised A0 (the same value
// as analogToDigital's a[0]).
double analogToDelta (const double* den, const double* num, float sampleRate, double* a, double* b);

// Sixth-order ramped stage that runs the transposed direct form II of SZBase6yTII at
// model rates below deltaFromRate and the same transfer function in delta-operator
// form from there on. Up to 192 kHz the stage is exactly SZBase6yTII. From about
// 200 kHz the sixth-order polynomial in z^-1 loses the low-frequency poles in rounding
// (its error at 20 Hz grows with the sixth power of the rate) and near 768 kHz some
// knob settings put a pole outside the unit circle; the delta form keeps the response
// to rounding error there.
//
// The delta form keeps the ramp rules of SZBase6yTII: the first update after reset
// applies at once, a later one glides linearly from where the coefficients stand (its
// start point kept in deltaStart) over rampLength samples. A change of rate across the
// bound switches the form; the form switched to starts with clear histories and takes
// the next update at once.
class SZBase6yDelta : public SZBase6yTII
{
public:
    static constexpr float deltaFromRate = 200000.0f;

    // Accumulator states of the delta form, S1..S6.
    struct DeltaHistory
    {
        double s[6] {};
    };

    SZBase6yDelta() { SZBase6yDelta::reset(); }

    void setSampleRate (float rate) override;
    void reset() override;
    void setAnalogCoefficients (const double* den, const double* num) override;

    void process (double* sample) override
    {
        if (! deltaActive)
        {
            SZBase6yTII::process (sample);
            return;
        }
        deltaRampStep();
        *sample = deltaFilter (*sample, deltaLeft);
    }

    void processStereo (double* left, double* right) noexcept
    {
        if (! deltaActive)
        {
            SZBase6yTII::processStereo (left, right);
            return;
        }
        deltaRampStep();
        *left = deltaFilter (*left, deltaLeft);
        *right = deltaFilter (*right, deltaRight);
    }

    bool deltaActive = false;
    SZCoefficients<6> deltaStart;      // start point of the running ramp
    SZCoefficients<6> deltaCurrent;    // in use; a[0] = 1
    SZCoefficients<6> deltaIncrement;  // per-sample step
    DeltaHistory deltaLeft;
    DeltaHistory deltaRight;
    std::int16_t deltaCounter = 0;
    bool deltaFirstUpdate = true;

private:
    void clearDelta() noexcept;

    void deltaRampStep() noexcept
    {
        if (deltaCounter < rampLength)
        {
            ++deltaCounter;
            const double steps = deltaCounter;
            for (int k = 1; k <= 6; ++k)
                deltaCurrent.a[k] = deltaStart.a[k] + steps * deltaIncrement.a[k];
            for (int k = 0; k <= 6; ++k)
                deltaCurrent.b[k] = deltaStart.b[k] + steps * deltaIncrement.b[k];
        }
    }

    // Transposed direct form II with every delay replaced by the delayed accumulator
    // D: S_k <- S_k + (b_k x - a_k y + S_(k+1)), the old S_(k+1) being used.
    double deltaFilter (double x, DeltaHistory& h) const noexcept
    {
        const double y = deltaCurrent.b[0] * x + h.s[0];
        for (int k = 0; k < 5; ++k)
            h.s[k] += deltaCurrent.b[k + 1] * x - deltaCurrent.a[k + 1] * y + h.s[k + 1];
        h.s[5] += deltaCurrent.b[6] * x - deltaCurrent.a[6] * y;
        return y;
    }
};
