/*
 * Tests a one-pole filter. Its cutoff sets the pole a1 = -exp(-2π·fc/rate), with b0 = 1 + a1 so
 * that a constant input comes out unchanged. The high-pass output is the input minus the lowpass
 * state it keeps. Left and right channels hold separate states, and reset clears both states but
 * leaves the coefficients alone.
 */
#include "dsp/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (OnePole, CutoffGivesTheExponentialPole)
{
    OnePole filter;
    filter.setCutoff (20.0f);
    // No rate was set here, and the expected value matches exp(-2π·20/44100), which shows 44100 Hz
    // is the default rate.
    EXPECT_NEAR (-filter.a1, 0.9971545, 5e-8);
    EXPECT_NEAR (filter.b0, 0.0028455, 5e-8);
    EXPECT_DOUBLE_EQ (filter.b0, 1.0 + filter.a1);

    filter.setSampleRate (96000.0f);
    filter.setCutoff (500.0f);
    EXPECT_NEAR (-filter.a1, std::exp (-2.0 * 3.14159265358979323846 * 500.0 / 96000.0), 1e-15);
}

TEST (OnePole, UnsetFilterPassesSignalThroughUnchanged)
{
    OnePole filter;
    double x = 0.625;
    filter.process (&x);
    EXPECT_EQ (x, 0.625);
}

TEST (OnePole, LowpassConvergesToAConstantAndHighPassDecaysFromIt)
{
    OnePole lowpass, highPass;
    for (auto* f : { &lowpass, &highPass })
        f->setCutoff (100.0f);
    double low = 0.0, high = 0.0;
    for (int n = 0; n < 44100; ++n)
    {
        low = 0.8;
        high = 0.8;
        lowpass.process (&low);
        highPass.processHighPass (&high);
        if (n == 0)
        {
            EXPECT_NEAR (low, 0.8 * lowpass.b0, 1e-15);
            // On the first sample the state starts at zero, so the high-pass gives 0.8 - 0.8·b0.
            EXPECT_NEAR (high, 0.8 - 0.8 * highPass.b0, 1e-15);
        }
    }
    EXPECT_NEAR (low, 0.8, 1e-12);
    EXPECT_NEAR (high, 0.0, 1e-12);
    // The high-pass is the complement of the lowpass state it keeps.
    EXPECT_NEAR (highPass.stateLeft + high, 0.8, 1e-15);
}

TEST (OnePole, ChannelsKeepTheirOwnState)
{
    OnePole stereo, mono;
    stereo.setCutoff (1000.0f);
    mono.setCutoff (1000.0f);
    for (int n = 0; n < 100; ++n)
    {
        double l = std::sin (n * 0.3), r = 0.0, m = l;
        stereo.processStereo (&l, &r);
        mono.process (&m);
        ASSERT_EQ (l, m);
        ASSERT_EQ (r, 0.0);
    }
    double h = 1.0, right = 1.0;
    stereo.processRight (&right);
    // The right state is still zero, so a unit input gives exactly b0.
    EXPECT_EQ (right, stereo.b0);
    stereo.processHighPassStereo (&h, &right);
    EXPECT_NE (stereo.stateRight, stereo.stateLeft);
    stereo.reset();
    EXPECT_EQ (stereo.stateLeft, 0.0);
    EXPECT_EQ (stereo.stateRight, 0.0);
    EXPECT_NE (stereo.b0, 1.0); // reset keeps the coefficients
}
} // namespace
