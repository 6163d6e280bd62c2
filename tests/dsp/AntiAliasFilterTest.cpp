#include "dsp/AntiAliasFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

AntiAliasFilter makeFilter (float rate, std::int32_t mode)
{
    AntiAliasFilter filter;
    filter.sampleRate = rate;
    filter.reset();
    filter.mode = mode;
    filter.selectCoefficients();
    return filter;
}

// One coefficient band: a rate range, the rate its sets are designed for and whether
// the mode chooses the cutoff there.
struct Band
{
    float lowest;        // a rate at the bottom of the band
    float highest;       // a rate just below the next band
    double nominalRate;
    bool modeChoosesCutoff;
};

const Band bands[] {
    { 8000.0f, 23024.0f, 22050.0, false },
    { 23025.0f, 34049.0f, 24000.0, false },
    { 34050.0f, 45999.0f, 44100.0, true },
    { 46000.0f, 67999.0f, 48000.0, true },
    { 68000.0f, 91999.0f, 88200.0, true },
    { 92000.0f, 135999.0f, 96000.0, true },
    { 136000.0f, 184199.0f, 176400.0, true },
    { 184200.0f, 272399.0f, 192000.0, true },
    { 272400.0f, 768000.0f, 384000.0, true },
};

const std::int32_t modes[] { 1, 2, 3, 0, -1, 7 };

double cutoffAtNominalRate (const Band& band, std::int32_t mode)
{
    if (! band.modeChoosesCutoff || mode == 1)
        return 10000.0;
    return mode == 2 ? 15000.0 : 20000.0;
}

// Power gain of a sixth-order bilinear Butterworth lowpass with cutoff fc at f.
double butterworthPowerGain (double f, double fc, double rate)
{
    const double ratio = std::tan (pi * f / rate) / std::tan (pi * fc / rate);
    return 1.0 / (1.0 + std::pow (ratio, 12.0));
}

// Runs a sine of frequency f through the left channel, lets it settle and fits
// a sin + b cos to the output; returns the gain sqrt(a^2 + b^2).
double measuredGain (AntiAliasFilter& filter, double f, double rate)
{
    const int settle = static_cast<int> (0.05 * rate);
    const int window = static_cast<int> (0.05 * rate);
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (int n = 0; n < settle + window; ++n)
    {
        const double phase = 2.0 * pi * f * n / rate;
        const double y = filter.processLeft (std::sin (phase));
        if (n < settle)
            continue;
        const double s = std::sin (phase), c = std::cos (phase);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

// Output after a constant input of 1 has run long enough to settle.
double settledDcOutput (AntiAliasFilter& filter)
{
    const int length = static_cast<int> (0.1 * filter.sampleRate);
    double y = 0.0;
    for (int n = 0; n < length; ++n)
        y = filter.processLeft (1.0);
    return y;
}

// The reference coefficients carry 15 significant digits and lie up to about 7e-16 from
// the exact design: a computed value matches within 1e-15, or within half a unit of the
// last given digit where that is coarser (values of 1 and more).
double referenceTolerance (double reference)
{
    const double lastDigit = std::pow (10.0, std::floor (std::log10 (std::fabs (reference))) - 14.0);
    return std::max (1.0e-15, 0.5 * lastDigit);
}

bool sameCoefficients (const AntiAliasFilter& a, const AntiAliasFilter& b)
{
    for (int i = 0; i < 7; ++i)
        if (a.feedForward[i] != b.feedForward[i])
            return false;
    for (int i = 0; i < 6; ++i)
        if (a.feedBack[i] != b.feedBack[i])
            return false;
    return true;
}

// A broadband signal with a step; `offset` shifts it to give a second, different one.
std::vector<double> testSignal (int length, int offset = 0)
{
    std::vector<double> signal (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        const int t = n + offset;
        signal[static_cast<size_t> (n)] = std::sin (0.37 * t) + 0.5 * std::cos (1.9 * t) + (t >= 3 ? 0.25 : 0.0);
    }
    return signal;
}
} // namespace

// Reference sets of the processor's two most common doubled rates (44100 and 48000 Hz).
TEST (AntiAliasFilter, reference_sets_at_88200_and_96000_hz)
{
    struct Row
    {
        float rate;
        double b[4];
        double c[6];
    };
    const Row rows[] {
        { 88200.0f,
          { 0.0186798658857746, 0.112079195314647, 0.280197988286619, 0.373597317715492 },
          { 0.551767816921095, -0.891362330559649, 0.271870863083578, -0.144222708250752, 0.0188094528496139,
            -0.0023745107334603 } },
        { 96000.0f,
          { 0.012515570545493, 0.0750934232729582, 0.187733558182396, 0.250311410909861 },
          { 0.989465082751661, -1.14362253750878, 0.53276157130857, -0.215044414422883, 0.0393599703993977,
            -0.00391618743951768 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        const auto filter = makeFilter (row.rate, 3);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (filter.feedForward[i], row.b[i], referenceTolerance (row.b[i])) << "b" << i;
            EXPECT_EQ (filter.feedForward[6 - i], filter.feedForward[i]) << "b" << 6 - i;
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (filter.feedBack[i], row.c[i], referenceTolerance (row.c[i])) << "c" << i + 1;
    }
}

TEST (AntiAliasFilter, every_set_is_a_unity_gain_butterworth_lowpass_at_its_cutoff)
{
    for (const auto& band : bands)
    {
        for (std::int32_t mode : modes)
        {
            const float rate = static_cast<float> (band.nominalRate);
            const double cutoff = cutoffAtNominalRate (band, mode);
            SCOPED_TRACE (testing::Message() << "rate " << rate << " mode " << mode);

            auto filter = makeFilter (rate, mode);
            EXPECT_NEAR (settledDcOutput (filter), 1.0, 1.0e-9);

            // -3 dB exactly at the cutoff, the Butterworth shape below and above it.
            for (double fraction : { 0.5, 1.0, 1.1 })
            {
                const double f = fraction * cutoff;
                if (f >= 0.5 * rate)
                    continue;
                filter.reset();
                const double expected = std::sqrt (butterworthPowerGain (f, cutoff, rate));
                EXPECT_NEAR (measuredGain (filter, f, rate), expected, 1.0e-6) << "at " << f << " Hz";
            }
        }
    }
}

TEST (AntiAliasFilter, cutoff_scales_with_the_actual_rate_inside_a_band)
{
    for (const auto& band : bands)
    {
        for (float rate : { band.lowest, band.highest })
        {
            for (std::int32_t mode : { 1, 2, 3 })
            {
                SCOPED_TRACE (testing::Message() << "rate " << rate << " mode " << mode);
                const double cutoff = cutoffAtNominalRate (band, mode) * rate / band.nominalRate;
                auto filter = makeFilter (rate, mode);
                EXPECT_NEAR (measuredGain (filter, cutoff, rate), std::sqrt (0.5), 1.0e-6);
            }
        }
    }
}

TEST (AntiAliasFilter, sets_of_equal_cutoff_to_rate_ratio_are_identical)
{
    struct Pair
    {
        float rateA;
        std::int32_t modeA;
        float rateB;
        std::int32_t modeB;
    };
    const Pair pairs[] {
        { 88200.0f, 3, 44100.0f, 1 },    // 20 kHz at 88200 = 10 kHz at 44100
        { 96000.0f, 3, 48000.0f, 1 },
        { 176400.0f, 3, 88200.0f, 1 },
        { 192000.0f, 3, 96000.0f, 1 },
        { 22050.0f, 2, 44100.0f, 3 },    // the lowest band ignores the mode
        { 48000.0f, 3, 24000.0f, 2 },
        { 30000.0f, 1, 24000.0f, 1 },    // 30000 Hz takes the 10 kHz design of 24000 Hz
        { 30000.0f, 2, 24000.0f, 1 },
        { 30000.0f, 3, 24000.0f, 1 },
        { 30000.0f, -4, 24000.0f, 1 },
        { 44100.0f, 0, 44100.0f, 3 },    // every mode but 1 and 2 means 20 kHz
        { 44100.0f, 99, 44100.0f, 3 },
        { 0.0f, 3, 22050.0f, 1 },        // nonsense rates still pick a stable set
        { -48000.0f, 2, 22050.0f, 1 },
        { std::nanf (""), 3, 22050.0f, 1 },
        { HUGE_VALF, 1, 384000.0f, 1 },
    };
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE (testing::Message() << pair.rateA << "/" << pair.modeA << " vs " << pair.rateB << "/" << pair.modeB);
        EXPECT_TRUE (sameCoefficients (makeFilter (pair.rateA, pair.modeA), makeFilter (pair.rateB, pair.modeB)));
    }

    // And sets that must differ do.
    EXPECT_FALSE (sameCoefficients (makeFilter (44100.0f, 1), makeFilter (44100.0f, 2)));
    EXPECT_FALSE (sameCoefficients (makeFilter (88200.0f, 2), makeFilter (96000.0f, 2)));
}

TEST (AntiAliasFilter, an_unconfigured_filter_is_the_44100_hz_mode_3_lowpass)
{
    AntiAliasFilter fresh;
    EXPECT_EQ (fresh.sampleRate, 44100.0f);
    EXPECT_EQ (fresh.mode, 3);
    EXPECT_TRUE (sameCoefficients (fresh, makeFilter (44100.0f, 3)));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (fresh.stateLeft.x[i], 0.0);
        EXPECT_EQ (fresh.stateLeft.y[i], 0.0);
        EXPECT_EQ (fresh.stateRight.x[i], 0.0);
        EXPECT_EQ (fresh.stateRight.y[i], 0.0);
    }
    EXPECT_NEAR (settledDcOutput (fresh), 1.0, 1.0e-9);
}

TEST (AntiAliasFilter, channels_keep_separate_histories)
{
    const auto left = testSignal (256);
    const auto right = testSignal (256, 40);

    auto both = makeFilter (96000.0f, 3);
    auto leftOnly = makeFilter (96000.0f, 3);
    auto rightOnly = makeFilter (96000.0f, 3);

    for (size_t n = 0; n < left.size(); ++n)
    {
        // Alternate processLeft and processInPlace: both advance the left history.
        double inPlace = left[n];
        double outLeft;
        if (n % 2 == 0)
            outLeft = both.processLeft (left[n]);
        else
        {
            both.processInPlace (&inPlace);
            outLeft = inPlace;
        }
        const double outRight = both.processRight (right[n]);

        EXPECT_EQ (outLeft, leftOnly.processLeft (left[n])) << "left sample " << n;
        EXPECT_EQ (outRight, rightOnly.processRight (right[n])) << "right sample " << n;
    }
}

TEST (AntiAliasFilter, reset_clears_history_and_selection_keeps_it)
{
    const auto signal = testSignal (200);
    auto filter = makeFilter (48000.0f, 2);
    for (double x : signal)
    {
        filter.processLeft (x);
        filter.processRight (-x);
    }

    // Selecting new coefficients leaves both histories as they were.
    const auto before = filter;
    filter.mode = 1;
    filter.selectCoefficients();
    EXPECT_FALSE (sameCoefficients (filter, before));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (filter.stateLeft.x[i], before.stateLeft.x[i]);
        EXPECT_EQ (filter.stateLeft.y[i], before.stateLeft.y[i]);
        EXPECT_EQ (filter.stateRight.x[i], before.stateRight.x[i]);
        EXPECT_EQ (filter.stateRight.y[i], before.stateRight.y[i]);
    }

    // After reset the filter behaves as a freshly configured one with the same set.
    filter.reset();
    auto fresh = makeFilter (48000.0f, 1);
    EXPECT_TRUE (sameCoefficients (filter, fresh));
    for (double x : signal)
    {
        EXPECT_EQ (filter.processLeft (x), fresh.processLeft (x));
        EXPECT_EQ (filter.processRight (x), fresh.processRight (x));
    }
}

// Rounding around the 1e-20 offset may leave a limit cycle of a few units of 1e-36,
// but the output and the state never become denormal.
TEST (AntiAliasFilter, a_decaying_output_never_turns_denormal)
{
    for (const auto& band : bands)
    {
        for (std::int32_t mode : { 1, 2, 3 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << band.nominalRate << " mode " << mode);
            auto filter = makeFilter (static_cast<float> (band.nominalRate), mode);
            filter.processLeft (1.0);
            bool sawSubnormal = false;
            double lateMaximum = 0.0;
            for (int n = 0; n < 100000; ++n)
            {
                const double y = filter.processLeft (0.0);
                sawSubnormal = sawSubnormal || std::fpclassify (y) == FP_SUBNORMAL;
                if (n >= 50000)
                    lateMaximum = std::max (lateMaximum, std::fabs (y));
            }
            EXPECT_FALSE (sawSubnormal);
            EXPECT_LT (lateMaximum, 1.0e-30);
        }
    }
}

// Two-times oversampling as the processor drives it: zero-stuff (2x, 0), interpolate,
// then decimate keeping the first output of each pair.
TEST (AntiAliasFilter, zero_stuffing_round_trip_keeps_unity_gain)
{
    struct Case
    {
        float hostRate;
        std::int32_t mode;
    };
    const Case cases[] {
        { 22050.0f, 3 }, { 44100.0f, 3 }, { 48000.0f, 3 }, { 88200.0f, 3 }, { 96000.0f, 3 },
        { 192000.0f, 3 }, { 44100.0f, 1 }, { 48000.0f, 2 },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testing::Message() << "host rate " << testCase.hostRate << " mode " << testCase.mode);
        const float rate = 2.0f * testCase.hostRate;
        auto interpolator = makeFilter (rate, testCase.mode);
        auto decimator = makeFilter (rate, testCase.mode);

        auto roundTrip = [&] (double x) {
            const double first = interpolator.processLeft (2.0 * x);
            const double second = interpolator.processLeft (0.0);
            const double kept = decimator.processLeft (first);
            decimator.processLeft (second);
            return kept;
        };

        const int length = static_cast<int> (0.1 * testCase.hostRate);
        double y = 0.0;
        for (int n = 0; n < length; ++n)
            y = roundTrip (1.0);
        EXPECT_NEAR (y, 1.0, 1.0e-9);
    }
}

// The block forms run both channels side by side; each channel must come out bit for
// bit as the one-channel calls give it, and leave the same histories behind.
TEST (AntiAliasFilter, block_oversampling_matches_the_sample_calls_bit_for_bit)
{
    const int n = 300;
    std::vector<float> left (n), right (n);
    for (int j = 0; j < n; ++j)
    {
        const double t = j / 48000.0;
        left[static_cast<size_t> (j)] = static_cast<float> (0.6 * std::sin (2.0 * pi * 110.0 * t) * std::exp (-3.0 * t)
                                                            + 0.2 * std::sin (2.0 * pi * 1770.0 * t));
        right[static_cast<size_t> (j)] = static_cast<float> (-0.8 * std::sin (2.0 * pi * 165.0 * t + 0.3));
    }
    for (bool stereo : { false, true })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        auto interpolator = makeFilter (96000.0f, 3), decimator = makeFilter (96000.0f, 3);
        auto interpolatorAlone = interpolator, decimatorAlone = decimator;
        // Two blocks, so that the second starts from the histories the first left.
        std::vector<float> upLeft (2 * n), upRight (2 * n), outLeft (n), outRight (n);
        for (int half = 0; half < 2; ++half)
        {
            const int start = half * n / 2, count = n / 2;
            interpolator.interpolate (left.data() + start, stereo ? right.data() + start : nullptr, upLeft.data() + 2 * start,
                                      upRight.data() + 2 * start, count);
            decimator.decimate (upLeft.data() + 2 * start, upRight.data() + 2 * start, outLeft.data() + start,
                                stereo ? outRight.data() + start : nullptr, count);
        }
        for (int j = 0; j < n; ++j)
        {
            const auto k = static_cast<size_t> (j);
            const float firstLeft = static_cast<float> (interpolatorAlone.processLeft (static_cast<double> (2.0f * left[k])));
            const float secondLeft = static_cast<float> (interpolatorAlone.processLeft (0.0));
            ASSERT_EQ (upLeft[2 * k], firstLeft) << j;
            ASSERT_EQ (upLeft[2 * k + 1], secondLeft) << j;
            const float keptLeft = static_cast<float> (decimatorAlone.processLeft (static_cast<double> (firstLeft)));
            decimatorAlone.processLeft (static_cast<double> (secondLeft));
            ASSERT_EQ (outLeft[k], keptLeft) << j;
            if (! stereo)
                continue;
            const float firstRight = static_cast<float> (interpolatorAlone.processRight (static_cast<double> (2.0f * right[k])));
            const float secondRight = static_cast<float> (interpolatorAlone.processRight (0.0));
            ASSERT_EQ (upRight[2 * k], firstRight) << j;
            ASSERT_EQ (upRight[2 * k + 1], secondRight) << j;
            const float keptRight = static_cast<float> (decimatorAlone.processRight (static_cast<double> (firstRight)));
            decimatorAlone.processRight (static_cast<double> (secondRight));
            ASSERT_EQ (outRight[k], keptRight) << j;
        }
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (interpolator.stateLeft.y[i], interpolatorAlone.stateLeft.y[i]);
            EXPECT_EQ (interpolator.stateRight.y[i], interpolatorAlone.stateRight.y[i]);
            EXPECT_EQ (decimator.stateLeft.x[i], decimatorAlone.stateLeft.x[i]);
            EXPECT_EQ (decimator.stateRight.y[i], decimatorAlone.stateRight.y[i]);
        }
    }
}
