#include "effects/spring/ChirpDownSampleFilter.h"
#include "effects/spring/SpringLowpassCoefficients.h"
#include "effects/spring/SpringLowpassFilter.h"

#include "SineResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Real = long double;
constexpr Real pi = 3.141592653589793238462643383279502884L;

// |H(e^jw)|^2 of a set, evaluated in long double from the stored doubles.
Real powerGain (const TenthOrderLowpassSet& set, Real frequency, Real sampleRate)
{
    const std::complex<Real> zInv = std::polar (Real (1), -2 * pi * frequency / sampleRate);
    const std::complex<Real> onePlus = Real (1) + zInv;
    std::complex<Real> numerator = set.b0;
    for (int k = 0; k < 10; ++k)
        numerator *= onePlus;
    std::complex<Real> denominator = 1;
    std::complex<Real> power = 1;
    for (int k = 0; k < 10; ++k)
    {
        power *= zInv;
        denominator -= static_cast<Real> (set.c[k]) * power;
    }
    return std::norm (numerator / denominator);
}

Real dcGain (const TenthOrderLowpassSet& set)
{
    Real denominator = 1;
    for (double ck : set.c)
        denominator -= ck;
    return 1024.0L * set.b0 / denominator;
}

// Frequency where the power gain falls to half, by bisection above the passband.
Real halfPowerFrequency (const TenthOrderLowpassSet& set, Real sampleRate)
{
    Real lo = 1000, hi = sampleRate * 0.49L;
    for (int i = 0; i < 100; ++i)
    {
        const Real mid = (lo + hi) / 2;
        (powerGain (set, mid, sampleRate) > 0.5L ? lo : hi) = mid;
    }
    return lo;
}

constexpr double nominalRates[8] { 22050, 24000, 44100, 48000, 88200, 96000, 176400, 192000 };
} // namespace

TEST (SpringLowpassFilterTest, EverySetHasUnityDcGainAndTheStatedRipple)
{
    for (int s = 0; s < SpringLowpassCoefficients::setCount; ++s)
    {
        const auto& set = SpringLowpassCoefficients::sets[s];
        const Real rate = nominalRates[s];
        EXPECT_NEAR (static_cast<double> (dcGain (set)), 1.0, 1e-8) << "set " << s;

        // Passband (its ripple edge lies near 4785 Hz): not below the DC gain, peaking about
        // 0.0435 dB above it. Rounding the coefficients to double shifts the poles of the
        // high-rate sets a little: a few thousandths of a dB are allowed there.
        Real peakDb = -1, lowestDb = 1;
        for (Real f = 0; f < 4700; f += 2)
        {
            const Real db = 10 * std::log10 (powerGain (set, f, rate));
            peakDb = std::max (peakDb, db);
            lowestDb = std::min (lowestDb, db);
        }
        EXPECT_NEAR (static_cast<double> (peakDb), 0.0435, 0.0006) << "set " << s;
        EXPECT_GT (static_cast<double> (lowestDb), -0.005) << "set " << s;
    }
}

TEST (SpringLowpassFilterTest, OutputFilterHalfPowerPointIs5000HzAtEveryNominalRate)
{
    for (int s = 0; s < SpringLowpassCoefficients::setCount; ++s)
    {
        SpringLowpassFilter filter;
        filter.setSampleRate (static_cast<float> (nominalRates[s]));
        ASSERT_EQ (SpringLowpassFilter::setIndexFor (static_cast<float> (nominalRates[s])), s);
        EXPECT_NEAR (static_cast<double> (halfPowerFrequency (SpringLowpassCoefficients::sets[s], nominalRates[s])), 5000.0, 2.0)
            << nominalRates[s] << " Hz";
    }
}

TEST (SpringLowpassFilterTest, DecimationFilterKeepsTheCornerFractionOfTheBandBelow)
{
    // 44100 family: the output filter's sets. 48000 family: the band below's set, so the
    // corner sits at 0.2268, 0.1134, 0.0567, 0.02835 of the rate: 5443 Hz.
    struct Case
    {
        float rate;
        double cornerHz;
    };
    const Case cases[] { { 22050, 5000 }, { 24000, 5443 }, { 44100, 5000 }, { 48000, 5443 },
                         { 88200, 5000 }, { 96000, 5443 }, { 176400, 5000 }, { 192000, 5443 } };
    for (const auto& c : cases)
    {
        const int index = ChirpDownSampleFilter::setIndexFor (c.rate);
        const Real corner = halfPowerFrequency (SpringLowpassCoefficients::sets[index], c.rate);
        EXPECT_NEAR (static_cast<double> (corner), c.cornerHz, 3.0) << c.rate << " Hz";
    }
}

TEST (SpringLowpassFilterTest, BandBoundsIncludingTheUpperOneAt136200Hz)
{
    struct Case
    {
        float rate;
        int outputSet;
        int decimationSet;
    };
    const Case cases[] { { 8000, 0, 0 },      { 23024, 0, 0 },     { 23025, 1, 0 },     { 34050, 2, 2 },
                         { 46000, 3, 2 },     { 68000, 4, 4 },     { 92000, 5, 4 },     { 136000, 5, 4 },
                         { 136199, 5, 4 },    { 136200, 6, 6 },    { 184200, 7, 6 },    { 384000, 7, 6 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SpringLowpassFilter::setIndexFor (c.rate), c.outputSet) << c.rate;
        EXPECT_EQ (ChirpDownSampleFilter::setIndexFor (c.rate), c.decimationSet) << c.rate;
    }
}

TEST (SpringLowpassFilterTest, LongStandingRowsAreKeptDigitForDigit)
{
    const auto& s44 = SpringLowpassCoefficients::sets[2];
    const double c44[10] { 7.61910976108542,  -27.0827109419514, 58.9604193403119, -86.8723830484039, 90.3767267027423,
                           -67.1587946228806, 35.1726670625327,  -12.4194322348154, 2.66939547442559, -0.26524682012074 };
    EXPECT_EQ (s44.b0, 2.43483470815822e-07);
    const auto& s48 = SpringLowpassCoefficients::sets[3];
    const double c48[10] { 7.88419166325324,  -28.8082617655374, 64.1041925126675,  -96.0501297881007, 101.140347353014,
                           -75.7347558438401, 39.7979999477331,  -14.0406991212095, 3.00255946525981,  -0.295554879867608 };
    EXPECT_EQ (s48.b0, 1.07867800664936e-07);
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_EQ (s44.c[k], c44[k]);
        EXPECT_EQ (s48.c[k], c48[k]);
    }

    // A fresh filter starts with the 34050..46000 Hz set, b0..b5 = b0 (1, 10, 45, 120, 210, 252).
    SpringLowpassFilter filter;
    const double binomial[6] { 1, 10, 45, 120, 210, 252 };
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ (filter.b[k], s44.b0 * binomial[k]);
}

TEST (SpringLowpassFilterTest, RunningFilterMatchesItsTransferFunction)
{
    for (int rate : { 22050, 44100, 96000, 192000 })
    {
        SpringLowpassFilter filter;
        filter.setSampleRate (static_cast<float> (rate));
        const auto& set = SpringLowpassCoefficients::sets[SpringLowpassFilter::setIndexFor (static_cast<float> (rate))];
        for (int f : { 200, 2000, 4500, 5000, 6000 })
        {
            const double expected = std::sqrt (static_cast<double> (powerGain (set, f, rate)));
            const double measured = measuredSineGain (filter, f, rate);
            EXPECT_NEAR (measured, expected, 2e-3 * expected + 1e-6) << rate << " Hz, " << f << " Hz";
        }
    }
}

TEST (SpringLowpassFilterTest, StereoChannelsAreIndependentAndEqualToMono)
{
    SpringLowpassFilter stereo, mono;
    stereo.setSampleRate (48000.0f);
    mono.setSampleRate (48000.0f);
    for (int n = 0; n < 2000; ++n)
    {
        double x = std::sin (0.05 * n) + (n == 0 ? 1.0 : 0.0);
        double left = x, right = 0.0;
        stereo.processStereo (&left, &right);
        mono.process (&x);
        ASSERT_EQ (left, x) << n;
        ASSERT_EQ (right, 0.0) << n;
    }
}

// A chain that turns mono for a while runs only the left channel; when it turns stereo
// again the right channel continues from where it stopped, exactly as a filter of its
// own that saw only the stereo samples.
TEST (SpringLowpassFilterTest, RightChannelResumesAfterMonoStretches)
{
    for (int monoLength : { 1, 3, 9, 10, 11, 257 })
    {
        SpringLowpassFilter shared, leftOnly, rightOnly;
        for (auto* f : { &shared, &leftOnly, &rightOnly })
            f->setSampleRate (96000.0f);
        int n = 0;
        auto stereoStretch = [&] (int count) {
            for (int i = 0; i < count; ++i, ++n)
            {
                double left = std::sin (0.05 * n), right = std::cos (0.031 * n);
                double l = left, r = right;
                shared.processStereo (&l, &r);
                leftOnly.process (&left);
                rightOnly.process (&right);
                ASSERT_EQ (l, left) << monoLength << " " << n;
                ASSERT_EQ (r, right) << monoLength << " " << n;
            }
        };
        stereoStretch (300);
        for (int i = 0; i < monoLength; ++i, ++n)
        {
            double x = std::sin (0.05 * n), reference = x;
            shared.process (&x);
            leftOnly.process (&reference);
            ASSERT_EQ (x, reference);
        }
        stereoStretch (300);
    }
}

TEST (SpringLowpassFilterTest, DecayingStateNeverTurnsSubnormal)
{
    // The offset quantises the output to steps of about 1.5e-36; the recursion may then
    // keep a residue circulating (larger at high rates, where the recursion's gain for
    // that rounding is large), but never a subnormal number.
    for (float rate : { 22050.0f, 44100.0f, 192000.0f })
    {
        SpringLowpassFilter filter;
        filter.setSampleRate (rate);
        double x = 1.0;
        filter.process (&x);
        for (int n = 0; n < 300000; ++n)
        {
            x = 0.0;
            filter.process (&x);
            ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL) << n;
        }
        EXPECT_LT (std::abs (x), 1e-24);
        for (int k = 1; k <= 10; ++k)
        {
            EXPECT_NE (std::fpclassify (filter.pastOutput (0, k)), FP_SUBNORMAL);
            EXPECT_EQ (filter.pastInput (0, k), 0.0);
        }
    }
}
