#pragma once

// Helpers for the cabinet tests: SHA-256 of a byte range (shared with other tests), and
// magnitudes of an impulse response at exact frequencies.

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Sha256.h"

namespace cabinettest
{
using testsupport::sha256;

constexpr double pi = 3.14159265358979323846;

// |H| at frequency f (Hz) of an impulse response of `length` samples at `rate`, by the
// Goertzel recursion (exact at any frequency, not only at transform bins).
inline double magnitudeAt (const double* h, int length, double rate, double f)
{
    const double w = 2.0 * pi * f / rate;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double s0 = h[n] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

// H at frequency f, by direct summation with a rotating phasor.
inline std::complex<double> spectrumAt (const double* h, int length, double rate, double f)
{
    const std::complex<double> step = std::polar (1.0, -2.0 * pi * f / rate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        sum += h[n] * phasor;
        phasor *= step;
    }
    return sum;
}

inline double decibels (double magnitude) { return 20.0 * std::log10 (magnitude); }

inline std::vector<double> logSpaced (double low, double high, int count)
{
    std::vector<double> f (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        f[static_cast<std::size_t> (i)] = low * std::pow (high / low, i / (count - 1.0));
    return f;
}

inline std::vector<double> linearSpaced (double low, double high, int count)
{
    std::vector<double> f (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        f[static_cast<std::size_t> (i)] = low + (high - low) * i / (count - 1.0);
    return f;
}

// Power mean of |H|^2 over the given frequencies, in dB.
inline double bandLevelDb (const double* h, int length, double rate, const std::vector<double>& frequencies)
{
    double sum = 0.0;
    for (double f : frequencies)
    {
        const double m = magnitudeAt (h, length, rate, f);
        sum += m * m;
    }
    return 10.0 * std::log10 (sum / static_cast<double> (frequencies.size()));
}
} // namespace cabinettest
