/*
 * Converts analog prototypes into digital coefficients by the bilinear transform, and handles
 * rate, reset and coefficient updates for the sixth-order transposed-direct-form stage.
 * analogToDigital trims the prototype to its effective order, builds each z coefficient with
 * bilinearCoefficient and divides by A0. SZBase6yTII::setAnalogCoefficients writes the new
 * coefficients into target, then turns target into the start point of a linear ramp.
 */
#include "dsp/SZBase.h"

#include <algorithm>
#include <cmath>

double factorial (int k)
{
    return k <= 0 ? 1.0 : k * factorial (k - 1);
}

double bilinearCoefficient (const double* p, int order, int n, float sampleRate)
{
    const double k = 2.0 * static_cast<double> (sampleRate);
    double result = 0.0;
    double kPower = 1.0;
    for (int i = 0; i <= order; ++i)
    {
        double s = 0.0;
        // The terms of (1 - z^-1)^i (1 + z^-1)^(N - i) that reach z^-n are C(i, j) C(N - i, n - j)
        // with sign (-1)^j.
        for (int j = std::max (0, i + n - order); j <= std::min (i, n); ++j)
        {
            const double binomials = factorial (i) * factorial (order - i)
                                     / (factorial (j) * factorial (i - j) * factorial (n - j)
                                        * factorial (order - i - n + j));
            s += (j % 2 == 0 ? binomials : -binomials);
        }
        // For N = 1 this gives p0 + p1 K at z^0 and p0 - p1 K at z^-1.
        result += p[i] * kPower * s;
        kPower *= k;
    }
    return result;
}

int effectiveAnalogOrder (const double* den, const double* num, int order, float sampleRate) noexcept
{
    const double farRoot = 1000.0 * 2.0 * static_cast<double> (sampleRate);
    const auto negligible = [farRoot] (const double* p, int d) {
        return p[d] == 0.0 || std::fabs (p[d]) * farRoot < std::fabs (p[d - 1]);
    };
    int d = order;
    while (d > 0 && ((den[d] == 0.0 && num[d] == 0.0) || (negligible (den, d) && negligible (num, d))))
        --d;
    return d;
}

int analogToDigital (const double* den, const double* num, int order, float sampleRate,
                     double* a, double* b)
{
    const int effectiveOrder = effectiveAnalogOrder (den, num, order, sampleRate);

    const double a0 = bilinearCoefficient (den, effectiveOrder, 0, sampleRate);
    a[0] = a0;
    b[0] = bilinearCoefficient (num, effectiveOrder, 0, sampleRate) / a0;
    // Runs to the full order so that slots above the effective order become 0 instead of keeping
    // old values.
    for (int n = 1; n <= order; ++n)
    {
        const bool used = n <= effectiveOrder;
        a[n] = used ? bilinearCoefficient (den, effectiveOrder, n, sampleRate) / a0 : 0.0;
        b[n] = used ? bilinearCoefficient (num, effectiveOrder, n, sampleRate) / a0 : 0.0;
    }
    return effectiveOrder;
}

void SZBase6yTII::setSampleRate (float rate)
{
    sampleRate = rate;
    rampLength = SampleRateBands::rampLength (rate);
    rampLengthDouble = rampLength;
}

void SZBase6yTII::reset()
{
    firstUpdate = true;
    rampCounter = 0;
    target.clear();
    current.clear();
    increment.clear();
    stateLeft = {};
    stateRight = {};
}

void SZBase6yTII::setAnalogCoefficients (const double* den, const double* num)
{
    analogToDigital (den, num, 6, sampleRate, target.a, target.b);
    if (firstUpdate)
    {
        current = target;
        // a[1..N] are already divided by A0, so 1 takes A0's place.
        current.a[0] = 1.0;
        firstUpdate = false;
    }
    rampCounter = 0;
    increment.setRampSteps (current, target, 1.0 / rampLengthDouble);
    // The increments are taken first; rampStep then forms target + counter * increment.
    target = current; // the ramp runs from the coefficients in use now
}
