#pragma once

#include "dsp/SZBase.h"

#include <cmath>
#include <complex>

namespace jctest
{
constexpr double pi = 3.14159265358979323846;

// Response of a digital section with normalised coefficients (a[0] is not read).
template <int N>
std::complex<double> sectionResponse (const SZCoefficients<N>& c, double hz, double sampleRate)
{
    const std::complex<double> zInverse = std::polar (1.0, -2.0 * pi * hz / sampleRate);
    std::complex<double> num = 0.0;
    std::complex<double> den = 0.0;
    for (int k = N; k >= 0; --k)
    {
        num = num * zInverse + c.b[k];
        den = den * zInverse + (k == 0 ? 1.0 : c.a[k]);
    }
    return num / den;
}

// Schur-Cohn test: true when every root of 1 + a1 z^-1 + ... + aN z^-N lies strictly
// inside the unit circle. Steps the polynomial down one degree at a time; each
// step's reflection coefficient must have magnitude below 1. Runs in long double so
// that poles a few 1e-6 inside the circle are judged reliably.
template <int N>
bool polesInsideUnitCircle (const SZCoefficients<N>& c)
{
    long double p[N + 1];
    int degree = 0;
    for (int k = 0; k <= N; ++k)
    {
        p[k] = k == 0 ? 1.0L : static_cast<long double> (c.a[k]);
        if (p[k] != 0.0L)
            degree = k;
    }
    for (int m = degree; m >= 1; --m)
    {
        const long double k = p[m];
        if (std::fabs (k) >= 1.0L)
            return false;
        long double next[N + 1];
        for (int i = 1; i < m; ++i)
            next[i] = (p[i] - k * p[m - i]) / (1.0L - k * k);
        for (int i = 1; i < m; ++i)
            p[i] = next[i];
    }
    return true;
}
} // namespace jctest
