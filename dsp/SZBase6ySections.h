#pragma once

#include "dsp/SZBase.h"

#include <cmath>

// Real factors of degree 1 or 2 of a polynomial with real coefficients (ascending
// powers of s). A factor is normalised to 1 at s = 0, (1 - s/z1)(1 - s/z2), unless it
// holds a root at the origin, which appears as a plain factor s.
struct PolynomialFactor
{
    double c[3] {};
    int degree = 0;
};

// Splits the polynomial p of the given order (p[order] may be 0: the true degree is
// taken) into at most (order + 1) / 2 factors: conjugate root pairs, and real roots
// paired in order of magnitude, smallest first; a lone real root comes last.
// Roots larger in magnitude than largestRoot are moved in to that magnitude (their
// factors change by less than |s| / largestRoot). scale receives the lowest non-zero
// coefficient, so that p = scale * product of the factors. Returns the number of
// factors; 0 with scale 0 for the zero polynomial.
int splitIntoFactors (const double* p, int order, PolynomialFactor* factors, double& scale,
                      double largestRoot = HUGE_VAL);

// Sixth-order stage for every model rate. Up to directFormMaxRate it is exactly the
// transposed direct form of SZBase6yTII. Above that rate the poles of the direct
// form crowd so close to z = 1 that the rounding of its coefficients alone can move
// them out of the unit circle, so the same transfer function runs there as a cascade
// of three second-order sections: the analog numerator and denominator are factored
// into root pairs, and each section is bilinear-transformed on its own (the product
// of the sections is the bilinear transform of the whole).
//
// Analog roots beyond farRootFactor x K (K = 2 fs) are moved in to that distance: the
// bilinear transform would put them within 2 / farRootFactor of z = -1, a pole that
// hardly decays (a knob a hair away from an end stop makes one). Moved in, such a pole
// decays with a time constant of farRootFactor / 2 samples, and the response changes
// by about tan(pi f / fs) / farRootFactor per moved root (8e-6 at 20 kHz, 768 kHz).
//
// The sections follow the same ramp rules as the direct form: the first update after
// construction or reset applies at once, later ones glide linearly over rampLength
// samples from the coefficients in use. Stable second-order denominators form a
// convex set, so every section stays stable throughout a glide.
//
// A rate change that switches between the two forms leaves the stage as reset:
// silent until the next updateCoefficients, which every owner calls after a rate
// change anyway.
class SZBase6ySections : public SZBase6yTII
{
public:
    static constexpr float directFormMaxRate = 192000.0f;
    static constexpr int numSections = 3;
    static constexpr double farRootFactor = 1.0e4;

    struct SectionState
    {
        double s1 = 0.0;
        double s2 = 0.0;
    };

    SZBase6ySections() { SZBase6ySections::reset(); }

    void setSampleRate (float rate) override;
    void reset() override;
    void setAnalogCoefficients (const double* den, const double* num) override;

    void process (double* sample) override
    {
        if (! sectionForm)
        {
            SZBase6yTII::process (sample);
            return;
        }
        sectionRampStep();
        *sample = filterSections (*sample, sectionStateLeft);
    }

    // Hides the base's form: owners of a stage derived from this class reach this one.
    void processStereo (double* left, double* right) noexcept
    {
        if (! sectionForm)
        {
            SZBase6yTII::processStereo (left, right);
            return;
        }
        sectionRampStep();
        *left = filterSections (*left, sectionStateLeft);
        *right = filterSections (*right, sectionStateRight);
    }

    bool usesSections() const noexcept { return sectionForm; }

    // Section coefficients (a[0] = 1): the glide's start point, the coefficients in
    // use and the per-sample steps; the ramp counter and length are the base's.
    SZCoefficients<2> sectionStart[numSections];
    SZCoefficients<2> sectionCurrent[numSections];
    SZCoefficients<2> sectionIncrement[numSections];
    SectionState sectionStateLeft[numSections];
    SectionState sectionStateRight[numSections];
    bool sectionForm = false;

private:
    void sectionRampStep() noexcept
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            const double steps = rampCounter;
            for (int k = 0; k < numSections; ++k)
                for (int i = 0; i < 3; ++i)
                {
                    sectionCurrent[k].a[i] = sectionStart[k].a[i] + steps * sectionIncrement[k].a[i];
                    sectionCurrent[k].b[i] = sectionStart[k].b[i] + steps * sectionIncrement[k].b[i];
                }
        }
    }

    double filterSections (double x, SectionState* states) const noexcept
    {
        for (int k = 0; k < numSections; ++k)
        {
            const SZCoefficients<2>& c = sectionCurrent[k];
            SectionState& s = states[k];
            const double y = c.b[0] * x + s.s1;
            s.s1 = c.b[1] * x - c.a[1] * y + s.s2;
            s.s2 = c.b[2] * x - c.a[2] * y;
            x = y;
        }
        return x;
    }
};
