#include "dsp/SZBase6yDelta.h"

namespace
{
constexpr int order = 6;

// Coefficients (ascending powers of d) of sum over i of p[i] K^i d^i (d + 2)^(n - i),
// times (d + 1)^(6 - n): the prototype p of effective order n after s = K d / (d + 2),
// multiplied through by (d + 2)^n, with 6 - n roots added at d = -1 (z = 0).
void deltaPolynomial (const double* p, int n, double k, double* result) noexcept
{
    for (int m = 0; m <= order; ++m)
        result[m] = 0.0;

    double kPower = 1.0;
    for (int i = 0; i <= n; ++i)
    {
        // p[i] K^i d^i (d + 2)^(n - i), expanded with binomial coefficients.
        const int rest = n - i;
        double binomial = 1.0;     // C(rest, j)
        double twoPower = 1.0;     // 2^(rest - j), built downwards below
        for (int j = 0; j < rest; ++j)
            twoPower *= 2.0;
        for (int j = 0; j <= rest; ++j)
        {
            result[i + j] += p[i] * kPower * binomial * twoPower;
            binomial = binomial * (rest - j) / (j + 1);
            twoPower *= 0.5;
        }
        kPower *= k;
    }

    // Times (d + 1), 6 - n times.
    for (int extra = n; extra < order; ++extra)
        for (int m = extra + 1; m >= 1; --m)
            result[m] += result[m - 1];
}
} // namespace

double analogToDelta (const double* den, const double* num, float sampleRate, double* a, double* b)
{
    const double k = 2.0 * static_cast<double> (sampleRate);
    const int n = effectiveAnalogOrder (den, num, order, sampleRate);

    double denDelta[order + 1];
    double numDelta[order + 1];
    deltaPolynomial (den, n, k, denDelta);
    deltaPolynomial (num, n, k, numDelta);

    // Divided by d^6: slot j holds the coefficient of d^(6 - j), i.e. of D^j.
    const double a0 = denDelta[order];
    a[0] = a0;
    for (int j = 1; j <= order; ++j)
        a[j] = denDelta[order - j] / a0;
    for (int j = 0; j <= order; ++j)
        b[j] = numDelta[order - j] / a0;
    return a0;
}

void SZBase6yDelta::clearDelta() noexcept
{
    deltaStart.clear();
    deltaCurrent.clear();
    deltaIncrement.clear();
    deltaLeft = {};
    deltaRight = {};
    deltaCounter = 0;
    deltaFirstUpdate = true;
}

void SZBase6yDelta::setSampleRate (float rate)
{
    SZBase6yTII::setSampleRate (rate);
    const bool useDelta = rate >= deltaFromRate;
    if (useDelta == deltaActive)
        return;
    deltaActive = useDelta;
    if (deltaActive)
    {
        clearDelta();
    }
    else
    {
        stateLeft = {};
        stateRight = {};
        firstUpdate = true;
    }
}

void SZBase6yDelta::reset()
{
    SZBase6yTII::reset();
    clearDelta();
}

void SZBase6yDelta::setAnalogCoefficients (const double* den, const double* num)
{
    if (! deltaActive)
    {
        SZBase6yTII::setAnalogCoefficients (den, num);
        return;
    }

    SZCoefficients<6> deltaTarget;
    analogToDelta (den, num, sampleRate, deltaTarget.a, deltaTarget.b);
    if (deltaFirstUpdate)
    {
        deltaCurrent = deltaTarget;
        deltaCurrent.a[0] = 1.0;
        deltaFirstUpdate = false;
    }
    deltaCounter = 0;
    const double step = 1.0 / rampLengthDouble;
    for (int k = 1; k <= 6; ++k)
        deltaIncrement.a[k] = (deltaTarget.a[k] - deltaCurrent.a[k]) * step;
    for (int k = 0; k <= 6; ++k)
        deltaIncrement.b[k] = (deltaTarget.b[k] - deltaCurrent.b[k]) * step;
    deltaStart = deltaCurrent;
}
