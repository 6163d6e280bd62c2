#pragma once

#include "dsp/CommonBase.h"
#include "dsp/SampleRateBands.h"

#include <cstdint>

// Coefficient of z^-n of the order-N polynomial p (ascending powers of s) after the
// bilinear substitution s = K (1 - z^-1) / (1 + z^-1), K = 2 fs, multiplied through
// by (1 + z^-1)^N. No frequency pre-warping.
double bilinearCoefficient (const double* p, int order, int n, float sampleRate);

double factorial (int k);

// The degree an analog prototype of order N really has at this rate. A knob at an
// end stop can make the top coefficients of both polynomials vanish; a knob a hair
// short of it leaves them so small that their roots lie far beyond the audio band.
// The bilinear transform maps such a root next to z = -1 (exactly onto it when the
// coefficient is zero), where the numerator cancels it in the transfer function but
// not in the filter state: a tone at half the sample rate that never (or hardly ever)
// dies. So the top degree is dropped while both of its coefficients vanish, or while
// both are zero or negligible: |p[d]| x farRoot < |p[d - 1]|, which means the roots it
// adds lie beyond farRoot = 1000 x K (K = 2 fs, 14 MHz at 44.1 kHz); leaving them out
// changes the response by less than 0.01 dB below 20 kHz.
int effectiveAnalogOrder (const double* den, const double* num, int order, float sampleRate) noexcept;

// Turns an analog prototype of order N into digital coefficients: a[0] is the
// unnormalised A0, a[1..N] and b[0..N] are divided by it. The transform runs at the
// effective order d of the prototype; the coefficients above d are zero. Returns d.
int analogToDigital (const double* den, const double* num, int order, float sampleRate,
                     double* a, double* b);

// Base of the circuit-modelled tone stages: a stage computes its analog transfer
// function from component values and knob fields and hands it to
// setAnalogCoefficients, which the order classes below turn into a digital filter.
class SZBase : public CommonBase
{
public:
    virtual void preUpdate() = 0;
    // Computes the stage's analog denominator and numerator (N + 1 doubles each,
    // ascending powers of s) and passes them to setAnalogCoefficients.
    virtual void updateCoefficients() = 0;
    virtual void setAnalogCoefficients (const double* den, const double* num) = 0;
};

// Coefficients of an order-N section: a[0] is the unnormalised A0 (in `target`) or 1.
template <int N>
struct SZCoefficients
{
    double a[N + 1] {};
    double b[N + 1] {};

    void clear() noexcept
    {
        for (int k = 0; k <= N; ++k)
            a[k] = b[k] = 0.0;
        a[0] = 1.0;
    }

    // Per-sample steps a[1..N], b[0..N] of a linear ramp from `from` to `to`.
    void setRampSteps (const SZCoefficients& from, const SZCoefficients& to, double stepFactor) noexcept
    {
        for (int k = 1; k <= N; ++k)
            a[k] = (to.a[k] - from.a[k]) * stepFactor;
        for (int k = 0; k <= N; ++k)
            b[k] = (to.b[k] - from.b[k]) * stepFactor;
    }
};

// Input and output history of a direct-form-I section, most recent sample first.
template <int N>
struct DirectFormHistory
{
    double x[N] {};
    double y[N] {};
};

// One sample of the direct-form-I recursion y = sum b_k x[n-k] - sum a_k y[n-k], with
// the denormal guard: a decaying output below about 1e-36 becomes exactly 0.
template <int N>
double directFormStep (const SZCoefficients<N>& c, double x, DirectFormHistory<N>& h) noexcept
{
    double y = c.b[0] * x;
    for (int k = 0; k < N; ++k)
        y += c.b[k + 1] * h.x[k] - c.a[k + 1] * h.y[k];
    y = (y - 1e-20) + 1e-20;
    for (int k = N - 1; k > 0; --k)
    {
        h.x[k] = h.x[k - 1];
        h.y[k] = h.y[k - 1];
    }
    h.x[0] = x;
    h.y[0] = y;
    return y;
}

// Ramped direct-form-I stage of order N (SZBase1x .. SZBase4x).
// Construction and reset leave the stage silent with the first update pending; the
// first setAnalogCoefficients applies at once, later ones glide linearly over
// rampLength samples from wherever the coefficients stand.
//
// Invariant kept by every owner: a rate change is always followed by
// updateCoefficients, which restarts the ramp for the new length, so a running ramp
// never continues with an increment meant for a shorter length.
template <int N>
class SZBaseDirectForm : public SZBase
{
public:
    using History = DirectFormHistory<N>;

    SZBaseDirectForm() { SZBaseDirectForm::reset(); }

    void setSampleRate (float rate) override
    {
        sampleRate = rate;
        rampLength = SampleRateBands::rampLength (rate);
        rampLengthDouble = rampLength;
    }

    void reset() override
    {
        firstUpdate = true;
        rampCounter = 0;
        target.clear();
        current.clear();
        increment.clear();
        stateLeft = {};
        stateRight = {};
    }

    void preUpdate() override {}

    void setAnalogCoefficients (const double* den, const double* num) override
    {
        analogToDigital (den, num, N, sampleRate, target.a, target.b);
        if (firstUpdate)
        {
            copyTargetToCurrent();
            firstUpdate = false;
        }
        rampCounter = 0;
        increment.setRampSteps (current, target, 1.0 / rampLengthDouble);
    }

    void process (double* sample) override
    {
        rampStep();
        *sample = filter (*sample, stateLeft);
    }

    void processStereo (double* left, double* right) noexcept
    {
        rampStep();
        *left = filter (*left, stateLeft);
        *right = filter (*right, stateRight);
    }

    SZCoefficients<N> target;
    SZCoefficients<N> current;
    SZCoefficients<N> increment;
    History stateLeft;
    History stateRight;
    std::int16_t rampCounter = 0;
    bool firstUpdate = true;
    std::int32_t rampLength = SampleRateBands::defaultRampLength;
    double rampLengthDouble = SampleRateBands::defaultRampLength;

private:
    void copyTargetToCurrent() noexcept
    {
        current = target;
        current.a[0] = 1.0;
    }

    // The last step lands exactly on the target, free of the rounding that the
    // repeated additions gather, so a coefficient heading for zero ends at zero.
    void rampStep() noexcept
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            if (rampCounter == rampLength)
            {
                copyTargetToCurrent();
                return;
            }
            for (int k = 1; k <= N; ++k)
                current.a[k] += increment.a[k];
            for (int k = 0; k <= N; ++k)
                current.b[k] += increment.b[k];
        }
    }

    double filter (double x, History& h) const noexcept { return directFormStep (current, x, h); }
};

using SZBase1x = SZBaseDirectForm<1>;
using SZBase2x = SZBaseDirectForm<2>;
using SZBase3x = SZBaseDirectForm<3>;
using SZBase4x = SZBaseDirectForm<4>;

// Fourth-order direct-form-I stage whose coefficient changes apply on the next sample.
class SZBase4s : public SZBase
{
public:
    using History = DirectFormHistory<4>;

    SZBase4s() { SZBase4s::reset(); }

    void reset() override
    {
        coefficients.clear();
        stateLeft = {};
        stateRight = {};
    }

    void preUpdate() override {}

    void setAnalogCoefficients (const double* den, const double* num) override
    {
        analogToDigital (den, num, 4, sampleRate, coefficients.a, coefficients.b);
    }

    void process (double* sample) override { *sample = directFormStep (coefficients, *sample, stateLeft); }

    void processStereo (double* left, double* right) noexcept
    {
        *left = directFormStep (coefficients, *left, stateLeft);
        *right = directFormStep (coefficients, *right, stateRight);
    }

    SZCoefficients<4> coefficients; // a[0] holds the unnormalised A0
    History stateLeft;
    History stateRight;
};

// Ramped sixth-order stage in transposed direct form II (no denormal guard).
// While a ramp runs, `target` holds the ramp's start point and the coefficients in
// use are start + counter * increment.
class SZBase6yTII : public SZBase
{
public:
    struct History
    {
        double s[6] {};
    };

    SZBase6yTII() { SZBase6yTII::reset(); }

    void setSampleRate (float rate) override;
    void reset() override;
    void preUpdate() override {}
    void setAnalogCoefficients (const double* den, const double* num) override;

    void process (double* sample) override
    {
        rampStep();
        *sample = filter (*sample, stateLeft);
    }

    void processStereo (double* left, double* right) noexcept
    {
        rampStep();
        *left = filter (*left, stateLeft);
        *right = filter (*right, stateRight);
    }

    SZCoefficients<6> target;
    SZCoefficients<6> current;
    SZCoefficients<6> increment;
    History stateLeft;
    History stateRight;
    std::int16_t rampCounter = 0;
    bool firstUpdate = true;
    std::int32_t rampLength = SampleRateBands::defaultRampLength;
    double rampLengthDouble = SampleRateBands::defaultRampLength;

private:
    void rampStep() noexcept
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            const double steps = rampCounter;
            for (int k = 1; k <= 6; ++k)
                current.a[k] = target.a[k] + steps * increment.a[k];
            for (int k = 0; k <= 6; ++k)
                current.b[k] = target.b[k] + steps * increment.b[k];
        }
    }

    double filter (double x, History& h) const noexcept
    {
        const double y = current.b[0] * x + h.s[0];
        for (int k = 0; k < 5; ++k)
            h.s[k] = current.b[k + 1] * x + h.s[k + 1] - current.a[k + 1] * y;
        h.s[5] = current.b[6] * x - current.a[6] * y;
        return y;
    }
};
