#include "effects/convolution/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace
{
using Vector = std::vector<double>;

Vector randomSignal (int length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    Vector signal (static_cast<size_t> (length));
    for (auto& x : signal)
        x = value (generator);
    return signal;
}

// cos and sin of 2 pi i / N for i = 0 .. N-1, in long double.
struct UnitCircle
{
    explicit UnitCircle (size_t n) : cosines (n), sines (n)
    {
        const long double twoPi = 6.283185307179586476925286766559L;
        for (size_t i = 0; i < n; ++i)
        {
            cosines[i] = std::cos (twoPi * static_cast<long double> (i) / static_cast<long double> (n));
            sines[i] = std::sin (twoPi * static_cast<long double> (i) / static_cast<long double> (n));
        }
    }
    std::vector<long double> cosines, sines;
};

// Direct DFT in long double, written into the packed layout: element k < N/2 + 1 the
// real part of bin k, element N/2 + k the imaginary part (forward sign exp (-i ...)).
Vector naivePackedDft (const Vector& x)
{
    const auto n = x.size();
    const UnitCircle circle (n);
    Vector packed (n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        long double re = 0.0L, im = 0.0L;
        for (size_t t = 0; t < n; ++t)
        {
            const auto i = (k * t) % n;
            re += static_cast<long double> (x[t]) * circle.cosines[i];
            im -= static_cast<long double> (x[t]) * circle.sines[i];
        }
        packed[k] = static_cast<double> (re);
        if (k > 0 && k < n / 2)
            packed[n / 2 + k] = static_cast<double> (im);
    }
    return packed;
}

// Direct unscaled inverse of a packed spectrum: x[t] = sum over all N bins of
// X[k] exp (+2 pi i k t / N), the upper bins being the conjugates of the lower.
Vector naivePackedInverse (const Vector& packed)
{
    const auto n = packed.size();
    const UnitCircle circle (n);
    Vector x (n);
    for (size_t t = 0; t < n; ++t)
    {
        long double sum = static_cast<long double> (packed[0])
                        + static_cast<long double> (packed[n / 2]) * ((t % 2 == 0) ? 1.0L : -1.0L);
        for (size_t k = 1; k < n / 2; ++k)
        {
            const auto i = (k * t) % n;
            sum += 2.0L * (static_cast<long double> (packed[k]) * circle.cosines[i]
                           - static_cast<long double> (packed[n / 2 + k]) * circle.sines[i]);
        }
        x[t] = static_cast<double> (sum);
    }
    return x;
}

double relativeError (const Vector& actual, const Vector& expected)
{
    double maxDiff = 0.0, maxRef = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        maxDiff = std::max (maxDiff, std::abs (actual[i] - expected[i]));
        maxRef = std::max (maxRef, std::abs (expected[i]));
    }
    return maxDiff / maxRef;
}

// A transform of length N rounds about log2 N times on the way; its errors stay below
// 0.5 eps log2 N at every length, so 2 eps log2 N is a tight bound, one that a twiddle
// off by 1e-13, a wrong sign or a missing scale exceeds many times over.
double tolerance (int length)
{
    return 2.0 * std::numeric_limits<double>::epsilon() * std::log2 (static_cast<double> (length));
}

using Instructions = RealFft::Instructions;

// Every length with both instruction sets (where the processor has the wider one, the
// "best" object uses it).
class RealFftLength : public ::testing::TestWithParam<std::tuple<int, Instructions>>
{
protected:
    int n = std::get<0> (GetParam());
    RealFft fft { n, std::get<1> (GetParam()) };
};

TEST_P (RealFftLength, ForwardMatchesDirectDft)
{
    ASSERT_EQ (fft.size(), n);
    for (unsigned seed : { 1u, 2u, 3u })
    {
        const auto x = randomSignal (n, seed);
        Vector spectrum (static_cast<size_t> (n));
        fft.doFft (spectrum.data(), x.data());
        EXPECT_LT (relativeError (spectrum, naivePackedDft (x)), tolerance (n)) << "seed " << seed;
    }
}

TEST_P (RealFftLength, InverseMatchesDirectInverseUnscaled)
{
    for (unsigned seed : { 4u, 5u })
    {
        const auto spectrum = randomSignal (n, seed);  // any packed spectrum is a valid one
        Vector samples (static_cast<size_t> (n));
        fft.doIfft (spectrum.data(), samples.data());
        EXPECT_LT (relativeError (samples, naivePackedInverse (spectrum)), tolerance (n)) << "seed " << seed;
    }
}

TEST_P (RealFftLength, RoundTripInPlaceWithRescale)
{
    const auto x = randomSignal (n, 6u);
    auto buffer = x;
    fft.doFft (buffer.data(), buffer.data());
    fft.doIfft (buffer.data(), buffer.data());
    fft.rescale (buffer.data());
    EXPECT_LT (relativeError (buffer, x), tolerance (n));
}

TEST_P (RealFftLength, PureTonesLandInTheirBins)
{
    // cos at bin k: real part N/2 at element k; sin at bin k: imaginary part -N/2 at
    // element N/2 + k; nothing anywhere else.
    const double pi = 3.14159265358979323846;
    for (int k : { 1, n / 4, n / 2 - 1 })
    {
        Vector cosine (static_cast<size_t> (n)), sine (static_cast<size_t> (n));
        for (int t = 0; t < n; ++t)
        {
            cosine[static_cast<size_t> (t)] = std::cos (2.0 * pi * k * t / n);
            sine[static_cast<size_t> (t)] = std::sin (2.0 * pi * k * t / n);
        }
        Vector expectedCos (static_cast<size_t> (n), 0.0), expectedSin (static_cast<size_t> (n), 0.0);
        expectedCos[static_cast<size_t> (k)] = n / 2.0;
        expectedSin[static_cast<size_t> (n / 2 + k)] = -n / 2.0;
        Vector spectrum (static_cast<size_t> (n));
        fft.doFft (spectrum.data(), cosine.data());
        EXPECT_LT (relativeError (spectrum, expectedCos), 1.0e-12) << "cos bin " << k;
        fft.doFft (spectrum.data(), sine.data());
        EXPECT_LT (relativeError (spectrum, expectedSin), 1.0e-12) << "sin bin " << k;
    }
}

// The product's lengths (128, 256, 1024, 2048) and the small ones that exercise the
// radix-2 and radix-4 final passes and their twiddled passes.
TEST_P (RealFftLength, BothInstructionSetsGiveIdenticalResults)
{
    RealFft baseline (n, Instructions::baseline);
    EXPECT_FALSE (baseline.usesWideInstructions());
    const auto x = randomSignal (n, 8u);
    Vector spectrum (static_cast<size_t> (n)), baselineSpectrum (static_cast<size_t> (n));
    fft.doFft (spectrum.data(), x.data());
    baseline.doFft (baselineSpectrum.data(), x.data());
    EXPECT_EQ (spectrum, baselineSpectrum);
    Vector samples (static_cast<size_t> (n)), baselineSamples (static_cast<size_t> (n));
    fft.doIfft (spectrum.data(), samples.data());
    baseline.doIfft (spectrum.data(), baselineSamples.data());
    EXPECT_EQ (samples, baselineSamples);
    fft.rescale (samples.data());
    baseline.rescale (baselineSamples.data());
    EXPECT_EQ (samples, baselineSamples);
}

// The product's lengths (128, 256, 1024, 2048) and the small ones that exercise the
// scalar passes, the radix-2 last pass and the vector passes' smallest cases.
INSTANTIATE_TEST_SUITE_P (Lengths, RealFftLength,
                          ::testing::Combine (::testing::Values (4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096),
                                              ::testing::Values (Instructions::best, Instructions::baseline)));

TEST (RealFft, RefusesLengthsThatAreNotPowersOfTwo)
{
    for (int bad : { -8, 0, 1, 2, 3, 6, 100, 1000, 3072 })
    {
        EXPECT_FALSE (RealFft::isValidLength (bad)) << bad;
        EXPECT_THROW (RealFft { bad }, std::invalid_argument) << bad;
    }
}

TEST (RealFft, TwoObjectsOfTheSameLengthGiveIdenticalResults)
{
    RealFft first (1024), second (1024);
    const auto x = randomSignal (1024, 7u);
    Vector a (1024), b (1024);
    first.doFft (a.data(), x.data());
    second.doFft (b.data(), x.data());
    first.doFft (a.data(), x.data());  // repeat use of the same object changes nothing
    EXPECT_EQ (a, b);
}

TEST (RealFft, ACopyWorksOnItsOwnMemory)
{
    const auto x = randomSignal (256, 9u);
    Vector expected (256), actual (256);
    RealFft (256).doFft (expected.data(), x.data());
    auto original = std::make_unique<RealFft> (256);
    RealFft copy (*original);
    original.reset();
    copy.doFft (actual.data(), x.data());
    EXPECT_EQ (actual, expected);
}
} // namespace
