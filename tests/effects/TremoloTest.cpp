/*
 * Checks a tremolo that multiplies audio by a gain following a squared sine. The tests cover how
 * the speed value maps either to a free rate in hertz or to one of 17 tempo-synced note values.
 * They also cover when the effect runs at all, the shape and range of the gain, and the linear
 * glides of depth and rate over a ramp length set by the sample rate. Most tests build a running
 * instance with makeTremolo and process blocks of ones, so the output is the gain itself. They
 * then read public fields such as rate, period, currentDepth, currentRate and the ramp counters.
 * Later tests cover switching off and on, changes made while stopped, and refused tempo values.
 */
#include "effects/Tremolo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A running tremolo at the given settings, ramps settled by reset.
Tremolo makeTremolo (float rate, float depth, float speed, bool synced = false, float tempo = 120.0f)
{
    Tremolo t;
    t.setSampleRate (rate);
    t.setOn (1.0f);
    t.setSync (synced ? 1.0f : 0.0f);
    t.setTempo (tempo);
    t.setSpeed (speed);
    t.setDepth (depth);
    // reset settles the ramps, so currentDepth and currentRate start at their targets rather than
    // gliding toward them.
    t.reset();
    return t;
}

// Speed value in the middle of note band k.
float bandCentre (int k) { return (static_cast<float> (k) + 0.5f) / 17.0f; }

// Processing a block of ones leaves the gain sequence itself in the buffer.
std::vector<float> ones (int n) { return std::vector<float> (static_cast<size_t> (n), 1.0f); }
} // namespace

TEST (TremoloTest, FreeRateFollowsSpeedWithFloorAtOneSixteenthHertz)
{
    struct Case
    {
        float speed;
        float rateHz;
    };
    // The free rate is ten times the speed in hertz, with a floor of 1/16 Hz. Speed 0.00625 lands
    // exactly on the floor, and 0.55 gives 5.5 Hz.
    const Case cases[] { { 0.0f, 0.0625f }, { 0.006f, 0.0625f }, { 0.00625f, 0.0625f },
                         { 0.1f, 1.0f },    { 0.55f, 5.5f },     { 1.0f, 10.0f } };
    for (const auto& c : cases)
    {
        auto t = makeTremolo (44100.0f, 0.5f, c.speed);
        EXPECT_NEAR (t.rate, c.rateHz, 1e-6f) << "speed " << c.speed;
        // The period is the sample rate divided by the rate. At the floor, that is 44100 / 0.0625
        // = 705600 samples.
        EXPECT_NEAR (t.period, 44100.0f / c.rateHz, 44100.0f / c.rateHz * 1e-6f) << "speed " << c.speed;
    }
}

TEST (TremoloTest, SyncedPeriodIsTwiceTheNoteLengthAtTheTempo)
{
    // Note values from "2/1" to "1/32T", as multipliers of a beat's length times two;
    // the triplets are the decimal fractions 2.666, 1.333, 0.666, 0.333 and 0.166.
    const double multipliers[17] { 16, 8, 6, 4, 2.666, 3, 2, 1.333, 1.5, 1, 0.666, 0.75, 0.5, 0.333, 0.375, 0.25, 0.166 };
    for (float tempo : { 120.0f, 93.5f })
        for (float rate : { 44100.0f, 96000.0f })
            for (int k = 0; k < 17; ++k)
            {
                auto t = makeTremolo (rate, 0.5f, bandCentre (k), true, tempo);
                // For example, band 6 (multiplier 2) at 120 BPM and 44.1 kHz gives 2 * 60 * 44100
                // / 120 = 44100 samples, a 1 Hz cycle. The next test checks exactly this case.
                const double expected = multipliers[k] * 60.0 * rate / tempo;
                EXPECT_NEAR (t.period, expected, expected * 1e-6) << "band " << k << " tempo " << tempo;
                EXPECT_NEAR (t.rate, rate / expected, rate / expected * 1e-5) << "band " << k;
            }
}

TEST (TremoloTest, QuarterNoteAt120BpmIsOneSecondCycleOfTheSine)
{
    auto t = makeTremolo (44100.0f, 1.0f, bandCentre (6), true);
    EXPECT_FLOAT_EQ (t.period, 44100.0f);
    EXPECT_FLOAT_EQ (t.rate, 1.0f);
}

TEST (TremoloTest, NoteBandBoundsAreClosedBelow)
{
    // 0.3 lies between 5/17 (0.294) and 6/17 (0.353), so it falls in band 5. A speed of 1.0 maps
    // to the last band, 16, and not to a 17th.
    EXPECT_EQ (Tremolo::noteBand (0.3f), 5);                // "1/4D"
    EXPECT_EQ (Tremolo::noteBand (5.0f / 17.0f), 5);        // exactly on the bound
    EXPECT_EQ (Tremolo::noteBand (std::nextafter (5.0f / 17.0f, 0.0f)), 4);
    EXPECT_EQ (Tremolo::noteBand (0.0f), 0);                // "2/1"
    EXPECT_EQ (Tremolo::noteBand (1.0f), 16);               // "1/32T"
    EXPECT_EQ (Tremolo::noteBand (16.0f / 17.0f), 16);
    EXPECT_DOUBLE_EQ (Tremolo::noteMultiplier (Tremolo::noteBand (0.3f)), 3.0);
}

TEST (TremoloTest, BlockPassesUnchangedUnlessOnAndDepthNonZero)
{
    struct Case
    {
        float on;
        float depth;
    };
    // The on values 0.5, 0.999 and 2.0 all leave the tremolo stopped, as does depth 0 with on set
    // to 1.
    const Case cases[] { { 1.0f, 0.0f }, { 0.0f, 0.8f }, { 0.5f, 0.8f }, { 0.999f, 1.0f }, { 2.0f, 1.0f } };
    std::vector<float> input (300);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = static_cast<float> (std::sin (0.1 * static_cast<double> (n)));

    for (const auto& c : cases)
    {
        Tremolo t;
        t.setSampleRate (48000.0f);
        t.setSpeed (0.5f);
        t.setDepth (c.depth);
        t.setOn (c.on);
        t.reset();
        EXPECT_FALSE (t.running);
        auto left = input;
        auto right = input;
        t.processStereo (left.data(), right.data(), 300);
        t.processMono (left.data(), 300);
        EXPECT_EQ (left, input) << "on " << c.on << " depth " << c.depth;
        EXPECT_EQ (right, input);
        // The phase stays at 0, so blocks processed while stopped do not advance the cycle.
        EXPECT_EQ (t.phase, 0);
    }
}

TEST (TremoloTest, FullDepthGainIsSquaredSineOverCyclesOfTruncatedPeriodPlusOne)
{
    auto t = makeTremolo (44100.0f, 1.0f, bandCentre (6), true); // 1 Hz, period 44100
    // The buffer holds two cycles of 44101 samples plus a margin, enough to reach the second
    // phase-0 sample at 88201.
    auto buffer = ones (2 * 44101 + 10);
    t.processMono (buffer.data(), static_cast<int> (buffer.size()));

    // Sample n of the first cycle sits at phase n + 1; phase 0 comes after phase 44100.
    double worst = 0.0;
    for (int n = 0; n < 44100; ++n)
    {
        const double s = std::sin (2.0 * pi * (n + 1) / 44100.0);
        worst = std::max (worst, std::abs (buffer[static_cast<size_t> (n)] - s * s));
    }
    EXPECT_LT (worst, 2e-5);
    EXPECT_EQ (buffer[44100], 0.0f);         // phase 0: the sine's zero
    EXPECT_EQ (buffer[44100 + 44101], 0.0f); // one cycle of 44101 samples later
    // Sample 11024 sits at phase 11025, a quarter of 44100, where the sine is 1.
    EXPECT_NEAR (buffer[44100 / 4 - 1], 1.0f, 1e-6f); // peak of the sine, phase 11025

    // The gain dips to 0 twice per cycle of the sine: once per beat at 120 BPM.
    int dips = 0;
    // Counts local minima below 1e-6 inside the first cycle. The only one is sample 22049 at phase
    // 22050, where the sine crosses zero.
    for (size_t n = 1; n + 1 < 44101; ++n)
        if (buffer[n] < 1e-6f && buffer[n] <= buffer[n - 1] && buffer[n] <= buffer[n + 1])
            ++dips;
    EXPECT_EQ (dips, 1); // the one at 22050 inside; the other is the cycle start
    EXPECT_LT (buffer[22049], 1e-6f);
}

TEST (TremoloTest, PartialDepthSwingsBetweenOneAndOneMinusDepth)
{
    // A speed of 0.5 gives 5 Hz, so 48000 samples at 48 kHz cover five full cycles.
    auto t = makeTremolo (48000.0f, 0.3f, 0.5f); // 5 Hz
    auto left = ones (48000);
    auto right = ones (48000);
    t.processStereo (left.data(), right.data(), 48000);
    EXPECT_EQ (left, right);
    const auto [lo, hi] = std::minmax_element (left.begin(), left.end());
    EXPECT_NEAR (*lo, 0.7f, 1e-5f);
    EXPECT_NEAR (*hi, 1.0f, 1e-5f);

    // Mono applies the same gain sequence.
    auto u = makeTremolo (48000.0f, 0.3f, 0.5f);
    auto mono = ones (48000);
    u.processMono (mono.data(), 48000);
    EXPECT_EQ (mono, left);
}

TEST (TremoloTest, DepthAndRateGlideLinearlyOverTheRampLength)
{
    struct Case
    {
        float rate;
        int ramp;
    };
    // The ramp is 1024 samples at 22.05 kHz, 2048 at 34.05 and 44.1 kHz, 4096 at 96 kHz and 8192
    // at 192 kHz.
    const Case cases[] { { 22050.0f, 1024 }, { 34050.0f, 2048 }, { 44100.0f, 2048 }, { 96000.0f, 4096 }, { 192000.0f, 8192 } };
    for (const auto& c : cases)
    {
        auto t = makeTremolo (c.rate, 0.2f, 0.1f); // 1 Hz
        ASSERT_EQ (t.rampLength, c.ramp);
        const float startPeriod = t.period;
        t.setDepth (0.6f);
        t.setSpeed (0.5f); // 5 Hz
        const float endPeriod = t.period;

        auto buffer = ones (c.ramp / 4);
        for (int quarter = 1; quarter <= 4; ++quarter)
        {
            t.processMono (buffer.data(), c.ramp / 4);
            const float fraction = static_cast<float> (quarter) / 4.0f;
            EXPECT_NEAR (t.currentDepth, 0.2f + 0.4f * fraction, 1e-4f) << c.rate;
            EXPECT_NEAR (t.currentRate, 1.0f + 4.0f * fraction, 1e-3f) << c.rate;
            // The period itself glides linearly between its two end values, rather than following
            // the reciprocal of the gliding rate.
            EXPECT_NEAR (t.currentPeriod, startPeriod + (endPeriod - startPeriod) * fraction, 1e-3f * startPeriod) << c.rate;
        }
        const float depthReached = t.currentDepth;
        t.processMono (buffer.data(), c.ramp / 4);
        EXPECT_EQ (t.currentDepth, depthReached); // the ramp has ended
    }
}

TEST (TremoloTest, InterruptedGlideRestartsFromTheValueReached)
{
    auto t = makeTremolo (44100.0f, 0.2f, 0.1f);
    t.setDepth (1.0f);
    auto buffer = ones (1024);
    // At 44.1 kHz the ramp is 2048 samples, so 1024 samples take the depth half-way from 0.2 to
    // 1.0.
    t.processMono (buffer.data(), 1024); // half-way: 0.6
    EXPECT_NEAR (t.currentDepth, 0.6f, 1e-4f);
    t.setDepth (0.4f);
    t.processMono (buffer.data(), 1024);
    // The new target restarts the glide from the 0.6 that was reached. After another 1024 samples,
    // the depth is half-way to 0.4.
    EXPECT_NEAR (t.currentDepth, 0.5f, 1e-4f); // half-way from 0.6 to 0.4
}

TEST (TremoloTest, SwitchingOffAndOnStartsAtTheTargetsWithoutGlide)
{
    auto t = makeTremolo (44100.0f, 0.2f, 0.1f);
    t.setDepth (0.9f);
    t.setSpeed (0.8f);
    auto buffer = ones (16);
    t.processMono (buffer.data(), 16); // gliding towards 0.9 and 8 Hz
    EXPECT_LT (t.currentDepth, 0.3f);
    EXPECT_LT (t.currentRate, 2.0f);

    // Switching off and on drops the running glide. The current values jump to the targets, 0.9
    // and 0.8 * 10 = 8 Hz, and the counter shows the ramp as finished.
    t.setOn (0.0f);
    t.setOn (1.0f);
    EXPECT_TRUE (t.running);
    t.processMono (buffer.data(), 16);
    EXPECT_FLOAT_EQ (t.currentDepth, 0.9f);
    EXPECT_FLOAT_EQ (t.currentRate, 8.0f);
    EXPECT_EQ (t.depthCounter, t.rampLength);
}

TEST (TremoloTest, SettingsChangedWhileStoppedApplyAtTheNextStartWithoutGlide)
{
    // Each case stops a settled tremolo (1 Hz, depth 0.2), changes settings while it is
    // stopped, and starts it again: the first block runs at the new rate (and, after
    // "fxOn", at the new depth) at once.
    struct Case
    {
        const char* name;
        bool stopByDepth; // stopped by depth 0 instead of "fxOn" 0
        void (*change) (Tremolo&);
    };
    const Case cases[] {
        { "speed while off", false, [] (Tremolo& t) { t.setSpeed (0.8f); } },
        { "speed and depth while off", false, [] (Tremolo& t) { t.setSpeed (0.8f); t.setDepth (0.9f); } },
        { "sync while off", false, [] (Tremolo& t) { t.setSync (1.0f); } },
        { "tempo while off, synced", false, [] (Tremolo& t) { t.setSync (1.0f); t.setTempo (150.0f); } },
        { "speed while depth 0", true, [] (Tremolo& t) { t.setSpeed (0.8f); } },
    };
    for (const auto& c : cases)
    {
        auto t = makeTremolo (44100.0f, 0.2f, 0.1f);
        auto buffer = ones (64);
        t.processMono (buffer.data(), 64);

        if (c.stopByDepth)
            t.setDepth (0.0f);
        else
            t.setOn (0.0f);
        ASSERT_FALSE (t.running) << c.name;
        c.change (t);
        if (c.stopByDepth)
            t.setDepth (0.2f);
        else
            t.setOn (1.0f);
        ASSERT_TRUE (t.running) << c.name;
        // This guard ensures each change really alters the rate, so the checks below prove that
        // the change applied without a glide. For example, syncing at speed 0.1 (band 1,
        // multiplier 8) at 120 BPM gives a 4 s cycle, which is 0.25 Hz.
        ASSERT_NE (t.rate, 1.0f) << c.name; // the change is one of rate

        t.processMono (buffer.data(), 64);
        EXPECT_EQ (t.currentRate, t.rate) << c.name;
        EXPECT_EQ (t.currentPeriod, t.period) << c.name;
        EXPECT_EQ (t.rateCounter, t.rampLength) << c.name;
        if (c.stopByDepth)
        {
            // The depth itself comes back from 0 and fades in.
            EXPECT_NEAR (t.currentDepth, 0.2f * 64.0f / 2048.0f, 1e-6f) << c.name;
        }
        else
        {
            EXPECT_EQ (t.currentDepth, t.depth) << c.name;
            EXPECT_EQ (t.depthCounter, t.rampLength) << c.name;
        }
    }
}

TEST (TremoloTest, SpeedChangeWhileRunningStillGlides)
{
    auto t = makeTremolo (44100.0f, 0.5f, 0.1f);
    t.setSpeed (0.8f);
    auto buffer = ones (1024);
    t.processMono (buffer.data(), 1024);
    // After 1024 of 2048 samples, the rate is half-way from 1 Hz to 8 Hz.
    EXPECT_NEAR (t.currentRate, 4.5f, 1e-3f); // half-way from 1 Hz to 8 Hz
}

TEST (TremoloTest, DepthFromZeroFadesInOverTheRampLength)
{
    auto t = makeTremolo (44100.0f, 0.5f, 0.1f);
    t.setDepth (0.0f);
    // Depth 0 stops the tremolo and a nonzero depth starts it again. The depth then ramps up from
    // 0 rather than jumping.
    EXPECT_FALSE (t.running);
    t.setDepth (0.5f);
    EXPECT_TRUE (t.running);
    auto buffer = ones (1024);
    t.processMono (buffer.data(), 1024);
    EXPECT_NEAR (t.currentDepth, 0.25f, 1e-4f);
    t.processMono (buffer.data(), 1024);
    EXPECT_NEAR (t.currentDepth, 0.5f, 1e-4f);
}

TEST (TremoloTest, SetTempoIgnoresValuesThatAreNotFiniteAndPositive)
{
    auto t = makeTremolo (44100.0f, 1.0f, bandCentre (6), true, 120.0f);
    const float period = t.period;
    for (float tempo : { 0.0f, -60.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        t.setTempo (tempo);
        EXPECT_EQ (t.bpm, 120.0f);
        EXPECT_EQ (t.period, period);
    }
    t.setTempo (60.0f);
    // At 60 BPM a quarter note lasts twice as long, so the period doubles to 88200 samples.
    EXPECT_FLOAT_EQ (t.period, 88200.0f);

    // A running tremolo stays finite after a refused tempo.
    t.setTempo (0.0f);
    auto buffer = ones (4096);
    t.processMono (buffer.data(), 4096);
    for (float x : buffer)
        ASSERT_TRUE (std::isfinite (x));
}

TEST (TremoloTest, ExtremeTempoKeepsTheCycleCounterInRange)
{
    // Band 0 (multiplier 16) at 1e-9 BPM gives 16 * 60 * 192000 / 1e-9, about 1.8e17 samples. The
    // period is still finite in float, and the rate is tiny but positive.
    auto t = makeTremolo (192000.0f, 1.0f, 0.0f, true, 1.0e-9f);
    EXPECT_TRUE (std::isfinite (t.period));
    EXPECT_GT (t.rate, 0.0f);
    auto buffer = ones (1000);
    t.processMono (buffer.data(), 1000);
    for (float x : buffer)
        ASSERT_TRUE (std::isfinite (x));
}

TEST (TremoloTest, DefaultObjectUsesTheRampLengthOf2048)
{
    Tremolo t;
    // Before setSampleRate, the ramp is 2048 samples and the tempo is 120 BPM.
    EXPECT_EQ (t.rampLength, 2048);
    EXPECT_EQ (t.bpm, 120.0f);
    EXPECT_FALSE (t.running);
}
