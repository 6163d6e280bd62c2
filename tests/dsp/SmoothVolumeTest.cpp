/*
 * Tests SmoothVolume as a gain with a linear ramp. setTarget stores a target, startRamp starts
 * moving toward it, and process or processStereo multiplies by the current gain while stepping the
 * ramp. The first startRamp jumps straight to the target, a reset brings back that silent state,
 * and each later startRamp glides from the gain reached over rampLength samples. setSampleRate
 * changes that length but leaves a ramp already running alone.
 */
#include "dsp/SmoothVolume.h"

#include <gtest/gtest.h>

namespace
{
// Feeds unit samples so the last output equals the gain in effect on that sample. With zero
// samples it returns 1.0 without calling process.
double gainAfter (SmoothVolume& volume, int samples)
{
    double x = 1.0;
    for (int n = 0; n < samples; ++n)
    {
        x = 1.0;
        volume.process (&x);
    }
    return x;
}

TEST (SmoothVolume, SilentUntilTheFirstRampWhichJumps)
{
    SmoothVolume volume;
    volume.setTarget (0.75f);
    // Setting a target alone does not open the gain.
    EXPECT_EQ (gainAfter (volume, 10), 0.0);
    volume.startRamp();
    EXPECT_EQ (gainAfter (volume, 1), 0.75);

    volume.reset();
    EXPECT_EQ (gainAfter (volume, 1), 0.0);
    volume.startRamp(); // the target survives the reset
    EXPECT_EQ (gainAfter (volume, 1), 0.75);
}

TEST (SmoothVolume, GlidesLinearlyAndRestartsFromTheGainReached)
{
    SmoothVolume volume;
    volume.setTarget (1.0f);
    volume.startRamp();
    volume.setTarget (0.0f);
    volume.startRamp();
    // Ramping from 1 to 0 over 2048 samples gives a gain of 1 − 512/2048 = 0.75 after 512 samples.
    EXPECT_NEAR (gainAfter (volume, 512), 1.0 - 512.0 / 2048.0, 1e-12);

    volume.setTarget (0.5f);
    volume.startRamp();
    // The new ramp starts from 0.75, so its step is (0.5 − 0.75)/2048.
    EXPECT_NEAR (gainAfter (volume, 1), 0.75 + (0.5 - 0.75) / 2048.0, 1e-12);
    EXPECT_NEAR (gainAfter (volume, 2046), 0.5 + 0.25 / 2048.0, 1e-12);
    EXPECT_NEAR (gainAfter (volume, 1), 0.5, 1e-12);
    EXPECT_NEAR (gainAfter (volume, 3000), 0.5, 1e-12);
}

TEST (SmoothVolume, StereoStepsOncePerPairAndRateSetsTheLength)
{
    SmoothVolume volume;
    volume.setSampleRate (22050.0f);
    volume.setTarget (0.0f);
    volume.startRamp();
    volume.setTarget (1.0f);
    volume.startRamp();
    double l = 1.0, r = 2.0;
    for (int n = 0; n < 512; ++n)
    {
        l = 1.0;
        r = 2.0;
        volume.processStereo (&l, &r);
    }
    // At 22050 Hz the ramp is 1024 pairs long, so 512 pairs bring the gain from 0 to 0.5 on both
    // channels (r = 2 × 0.5); the counter counts pairs.
    EXPECT_NEAR (l, 0.5, 1e-12);
    EXPECT_NEAR (r, 1.0, 1e-12);
    EXPECT_EQ (volume.counter, 512);

    // A rate change is followed by a new ramp over the new band's length.
    volume.setSampleRate (96000.0f);
    volume.setTarget (0.0f);
    volume.startRamp();
    // From 0.5 down to 0 over 4096 samples: 0.25 after 2048 samples and 0 after 4096.
    EXPECT_NEAR (gainAfter (volume, 2048), 0.25, 1e-12);
    EXPECT_NEAR (gainAfter (volume, 2048), 0.0, 1e-12);
}

// A rate change alone leaves a running ramp its increment and counter; the ramp
// then stops at the new band's length.
TEST (SmoothVolume, RateChangeDuringARampKeepsItsStepAndStopsAtTheNewLength)
{
    SmoothVolume volume;
    volume.setTarget (1.0f);
    volume.startRamp();
    volume.setTarget (0.0f);
    volume.startRamp();
    EXPECT_NEAR (gainAfter (volume, 512), 0.75, 1e-12);

    volume.setSampleRate (22050.0f);
    // The counter stays at 512 and the step stays at −1/2048. With the new length of 1024, the
    // ramp stops at 0.5 instead of reaching 0.
    EXPECT_EQ (volume.counter, 512);
    EXPECT_NEAR (gainAfter (volume, 512), 0.5, 1e-12);
    EXPECT_EQ (volume.counter, 1024);
    EXPECT_NEAR (gainAfter (volume, 1000), 0.5, 1e-12);
}
} // namespace
