/*
 * Tests a slew-limited tube stage and a saturating power stage, both driven one sample at a time.
 * TubeBlock::setUp(rate, cutoff) clears both channels, and processLeft and processRight(input,
 * drive) each advance that channel's own state while sharing the tuning, so identical inputs give
 * identical states. PowerBlock exposes its curve as static offsetFor and transfer functions. Each
 * instance feeds its output per channel through the shared feedbackLowpass object into
 * feedbackLeft and feedbackRight. setUp zeroes those feedback values and retunes the lowpass, but
 * it keeps the lowpass history; only clear wipes it.
 */
#include "dsp/PowerBlock.h"
#include "dsp/TubeBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A unit step at drive 0.25 is pinned for its first three samples. After 1000 more samples it must
// be past 1.5 but still below 23.875, which is 95.5 × 0.25, the settle level asserted by the next
// test.
TEST (TubeBlock, StepResponseIsSlewLimited)
{
    TubeBlock tube;
    tube.setUp (44100.0f, 10000.0);
    const double expected[] { 0.72522, 0.98576, 1.14907 };
    for (double value : expected)
        EXPECT_NEAR (tube.processLeft (1.0, 0.25), value, 5e-6);
    // Far from settled: the integrator keeps creeping up for many thousand samples.
    double y = 0.0;
    for (int n = 0; n < 1000; ++n)
        y = tube.processLeft (1.0, 0.25);
    EXPECT_GT (y, 1.5);
    EXPECT_LT (y, 23.875);
}

struct SettleCase
{
    double drive, cutoff, input;
};

// After 20000 samples at 48 kHz the output must equal 95.5 × drive × input. For example, drive
// 0.038 with input -0.3 gives 3.629 × -0.3 = -1.0887. The cases add a negative input, a low
// cutoff, a drive of 0.0003 and an input of 0.001 at full drive.
TEST (TubeBlock, ConstantInputSettlesAt95Point5TimesDrive)
{
    const SettleCase cases[] { { 0.038, 22000.0, 1.0 }, { 0.038, 22000.0, -0.3 }, { 0.014, 7560.0, 0.5 },
                               { 0.0003, 22050.0, 1.0 }, { 1.0, 10000.0, 0.001 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        TubeBlock tube;
        tube.setUp (48000.0f, c.cutoff);
        double y = 0.0;
        for (int n = 0; n < 20000; ++n)
            y = tube.processLeft (c.input, c.drive);
        // The tolerance is relative above magnitude 1 and absolute below it. For y ≈ -1.0887 it is
        // about 1.09e-6; for drive 0.0003 (y = 0.02865) it stays at 1e-6.
        EXPECT_NEAR (y, 95.5 * c.drive * c.input, 1e-6 * std::max (1.0, std::fabs (y)));
    }
}

// Silence on a freshly set-up channel gives exactly 0. Driving the left channel must not touch
// stateRight or biasRight. The same input on the right must reach a state equal to the left's, and
// a second setUp must zero both channels again.
TEST (TubeBlock, ChannelsAreIndependentAndClearedBySetUp)
{
    TubeBlock tube;
    tube.setUp (44100.0f, 15000.0);
    EXPECT_EQ (tube.processLeft (0.0, 0.25), 0.0);
    tube.processLeft (0.5, 0.25);
    EXPECT_EQ (tube.stateRight, 0.0);
    EXPECT_EQ (tube.biasRight, 0.0);
    EXPECT_EQ (tube.processRight (0.0, 0.25), 0.0);
    tube.processRight (0.5, 0.25);
    EXPECT_EQ (tube.stateLeft, tube.stateRight);
    tube.setUp (44100.0f, 15000.0);
    EXPECT_EQ (tube.processLeft (0.0, 0.25), 0.0);
    EXPECT_EQ (tube.processRight (0.0, 0.25), 0.0);
}

TEST (TubeBlock, StaysFiniteForHugeInputs)
{
    TubeBlock tube;
    tube.setUp (44100.0f, 10000.0);
    // With drive 1.0, each of ±1e300, 1e6 and then 0 runs for 100000 samples. ASSERT stops at the
    // first non-finite output.
    for (double x : { 1e300, -1e300, 1e6, 0.0 })
        for (int n = 0; n < 100000; ++n)
            ASSERT_TRUE (std::isfinite (tube.processLeft (x, 1.0)));
}

// The expected values for one threshold: the offsetFor result, the output at the threshold, the
// limit for large negative input, and the slope at 0 from a central difference.
struct PowerCase
{
    double threshold;
    double offset;
    double atThreshold;
    double lowerLimit;
    double slopeAtZero;
};

const PowerCase powerCases[] {
    { 0.2, -0.9033311132253989, 0.0921434, -1.4678099890406453, 0.4667 },
    { 2.0, -0.3130352854993313, 0.4968992, -0.36756978555901143, 0.2055 },
};

TEST (PowerBlock, TransferCurveForBothThresholds)
{
    for (const auto& c : powerCases)
    {
        SCOPED_TRACE (c.threshold);
        const double offset = PowerBlock::offsetFor (c.threshold);
        EXPECT_NEAR (offset, c.offset, 1e-16);
        EXPECT_EQ (PowerBlock::transfer (0.0, c.threshold, offset), 0.0);
        EXPECT_NEAR (PowerBlock::transfer (c.threshold, c.threshold, offset), c.atThreshold, 5e-8);
        // Ties the value at the threshold to 1 - exp(-(offset + 1)). For threshold 0.2 the offset
        // is -0.90333, so this gives 1 - exp(-0.09667) ≈ 0.0921434, matching atThreshold.
        EXPECT_NEAR (PowerBlock::transfer (c.threshold, c.threshold, offset), 1.0 - std::exp (-(offset + 1.0)), 1e-16);
        // Large positive input saturates at 1, while large negative input flattens at the
        // per-threshold lowerLimit, e.g. -1.46781 for threshold 0.2.
        EXPECT_NEAR (PowerBlock::transfer (1e6, c.threshold, offset), 1.0, 1e-12);
        EXPECT_NEAR (PowerBlock::transfer (-1e6, c.threshold, offset), c.lowerLimit, 1e-15);
        const double h = 1e-6;
        // Central difference over ±1e-6 around 0, compared with slopeAtZero to 5e-5.
        const double slope = (PowerBlock::transfer (h, c.threshold, offset) - PowerBlock::transfer (-h, c.threshold, offset)) / (2 * h);
        EXPECT_NEAR (slope, c.slopeAtZero, 5e-5);
    }
}

// Just beside the threshold, 1 - exp(-u) rounds to zero; the block must stay on its
// smooth curve there instead of dividing by zero.
TEST (PowerBlock, NeighboursOfTheThresholdStayOnTheCurve)
{
    const double threshold = 0.2;
    const double offset = PowerBlock::offsetFor (threshold);
    const double atThreshold = PowerBlock::transfer (threshold, threshold, offset);
    double below = threshold, above = threshold;
    // Walks out three representable doubles on each side of 0.2 with nextafter. Each value must be
    // finite and within 1e-14 of the value at the threshold itself.
    for (int step = 0; step < 3; ++step)
    {
        below = std::nextafter (below, 0.0);
        above = std::nextafter (above, 1.0);
        for (double v : { below, above })
        {
            const double y = PowerBlock::transfer (v, threshold, offset);
            ASSERT_TRUE (std::isfinite (y)) << v;
            EXPECT_NEAR (y, atThreshold, 1e-14) << v;
        }
    }
    // Even the most negative double must give a finite output.
    EXPECT_TRUE (std::isfinite (PowerBlock::transfer (-std::numeric_limits<double>::max(), threshold, offset)));
}

// With the lowpass state at 0, one sample leaves feedbackLeft = b0 × y, and it mirrors
// feedbackLowpass.stateLeft. The right-side values stay 0 until processRight. The same input on
// the right gives the same output and feedback, and clear zeroes it all so silence yields 0.
TEST (PowerBlock, FeedbackFollowsTheLowpassedOutputPerChannel)
{
    PowerBlock block;
    block.setUp (44100.0f, 0.2, 500.0f);
    EXPECT_EQ (block.processLeft (0.0), 0.0);
    EXPECT_EQ (block.feedbackLeft, 0.0);

    const double y = block.processLeft (0.5);
    EXPECT_NEAR (block.feedbackLeft, block.feedbackLowpass.b0 * y, 1e-17);
    EXPECT_EQ (block.feedbackLeft, block.feedbackLowpass.stateLeft);
    EXPECT_EQ (block.feedbackRight, 0.0);
    EXPECT_EQ (block.feedbackLowpass.stateRight, 0.0);

    const double yRight = block.processRight (0.5);
    EXPECT_EQ (yRight, y);
    EXPECT_EQ (block.feedbackRight, block.feedbackLeft);
    EXPECT_EQ (block.feedbackRight, block.feedbackLowpass.stateRight);

    block.clear();
    EXPECT_EQ (block.feedbackLeft, 0.0);
    EXPECT_EQ (block.feedbackLowpass.stateLeft, 0.0);
    EXPECT_EQ (block.processRight (0.0), 0.0);
}

// A rate change restarts the feedback values from 0 and retunes the feedback lowpass,
// which keeps its history (a model's one-poles are only cleared by its reset): the
// second silent sample already feels the old lowpassed output.
TEST (PowerBlock, RateChangeZeroesTheFeedbackButKeepsTheLowpassHistory)
{
    PowerBlock block;
    block.setUp (44100.0f, 0.2, 50.0f);
    // 100 samples of +1 on the left and -1 on the right through a 50 Hz lowpass build
    // opposite-signed histories above 0.01 in magnitude.
    for (int n = 0; n < 100; ++n)
    {
        block.processLeft (1.0);
        block.processRight (-1.0);
    }
    const double historyLeft = block.feedbackLowpass.stateLeft;
    const double historyRight = block.feedbackLowpass.stateRight;
    ASSERT_GT (historyLeft, 0.01);
    ASSERT_LT (historyRight, -0.01);

    block.setUp (88200.0f, 0.2, 50.0f);
    EXPECT_EQ (block.feedbackLeft, 0.0);
    EXPECT_EQ (block.feedbackRight, 0.0);
    EXPECT_EQ (block.feedbackLowpass.stateLeft, historyLeft);
    EXPECT_EQ (block.feedbackLowpass.stateRight, historyRight);
    // Doubling the rate retunes the pole to exp(-2π·50/88200) ≈ 0.99644.
    EXPECT_DOUBLE_EQ (block.feedbackLowpass.a1, -std::exp (-2.0 * 3.14159265358979323846 * 50.0 / 88200.0));

    // Silence: the first drive value 0 gives exactly 0, and the lowpass decays from
    // its history, a = -a1.
    EXPECT_EQ (block.processLeft (0.0), 0.0);
    // With zero input the one-pole output is the decayed history, -a1 × historyLeft ≈ 0.99644 ×
    // historyLeft.
    EXPECT_DOUBLE_EQ (block.feedbackLeft, -block.feedbackLowpass.a1 * historyLeft);
    EXPECT_EQ (block.feedbackLowpass.stateLeft, block.feedbackLeft);
}
} // namespace
