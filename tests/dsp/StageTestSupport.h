#pragma once

// Shared by the tests of the circuit-modelled stages: analog and digital responses,
// the bilinear frequency warping and a pole test.

#include "dsp/SZBase.h"
#include "dsp/SZBase6yDelta.h"

#include <cmath>
#include <complex>

namespace stagetest
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// p(x) for a polynomial of the given order in ascending powers.
inline Complex evaluatePolynomial (const double* p, int order, Complex x)
{
    Complex value = 0.0;
    for (int i = order; i >= 0; --i)
        value = value * x + p[i];
    return value;
}

inline double decibels (Complex h) { return 20.0 * std::log10 (std::abs (h)); }

// The analog frequency that the bilinear transform (K = 2 fs, no pre-warping) maps to
// the digital frequency hz.
inline double warped (double hz, double rate)
{
    return 2.0 * rate * std::tan (pi * hz / rate) / (2.0 * pi);
}

// Response num(x) / den(x) of normalised coefficients (a[0] is taken as 1) as
// polynomials in x.
template <int N>
Complex rationalResponse (const SZCoefficients<N>& c, Complex x)
{
    Complex num = 0.0;
    Complex den = 0.0;
    for (int k = N; k >= 0; --k)
    {
        num = num * x + c.b[k];
        den = den * x + (k == 0 ? 1.0 : c.a[k]);
    }
    return num / den;
}

// Response at hz of direct-form coefficients (polynomials in z^-1).
template <int N>
Complex directFormResponse (const SZCoefficients<N>& c, double hz, double rate)
{
    return rationalResponse (c, std::polar (1.0, -2.0 * pi * hz / rate));
}

// Response at hz of delta-form coefficients (polynomials in D = 1 / (z - 1)).
inline Complex deltaFormResponse (const SZCoefficients<6>& c, double hz, double rate)
{
    const Complex z = std::polar (1.0, 2.0 * pi * hz / rate);
    return rationalResponse (c, 1.0 / (z - 1.0));
}

// Digital response at hz of the coefficients a stage uses now.
template <int N>
Complex digitalResponse (const SZBaseDirectForm<N>& stage, double hz)
{
    return directFormResponse (stage.current, hz, static_cast<double> (stage.sampleRate));
}

inline Complex digitalResponse (const SZBase6yDelta& stage, double hz)
{
    const auto rate = static_cast<double> (stage.sampleRate);
    if (stage.deltaActive)
        return deltaFormResponse (stage.deltaCurrent, hz, rate);
    return directFormResponse (stage.current, hz, rate);
}

// A stage that keeps a copy of the analog polynomials it hands to the transform.
template <class Stage, int Order>
struct Recording : Stage
{
    static constexpr int order = Order;
    double den[Order + 1] {};
    double num[Order + 1] {};

    void setAnalogCoefficients (const double* d, const double* n) override
    {
        for (int i = 0; i <= Order; ++i)
        {
            den[i] = d[i];
            num[i] = n[i];
        }
        Stage::setAnalogCoefficients (d, n);
    }

    Complex analogResponse (double hz) const
    {
        const Complex s (0.0, 2.0 * pi * hz);
        return evaluatePolynomial (num, Order, s) / evaluatePolynomial (den, Order, s);
    }

    double analogDecibels (double hz) const { return decibels (analogResponse (hz)); }
};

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
} // namespace stagetest
