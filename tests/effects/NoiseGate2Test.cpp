/*
 * Tests the noise gate's gain law. The gate holds one gain, multiplies it by a decay coefficient
 * on each sample whose peak is at or below the threshold, and pulls it toward one by an attack
 * coefficient on each sample above, then scales the samples by it. The threshold is the knob
 * cubed, and each time coefficient shrinks the distance to its target to a tenth over the knob's
 * time. The helper prepare sets the rate and knobs, then calls reset and updateResponse to switch
 * the gate on with no crossfade.
 */
#include "effects/NoiseGate2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A gate switched on without a crossfade, as the processor prepares it.
void prepare (NoiseGate2& gate, float rate, float thresholdKnob, float attackKnob, float decayKnob)
{
    gate.setSampleRate (rate);
    gate.setParameter (0, 1.0f);
    gate.setParameter (1, thresholdKnob);
    gate.setParameter (2, attackKnob);
    gate.setParameter (3, decayKnob);
    gate.reset();
    // reset re-arms the jump of the first crossfade, so updateResponse brings the gate straight to
    // its target state with no fade samples to wait through.
    gate.updateResponse();
}

TEST (NoiseGate2, NameAndParameterCount)
{
    NoiseGate2 gate;
    EXPECT_STREQ (gate.getName(), "Noise Gate 2");
    EXPECT_EQ (gate.getNumParameters(), 4);
    // A new gate starts fully open.
    EXPECT_EQ (gate.gain, 1.0);
}

TEST (NoiseGate2, TimeCoefficientsAt44100MatchTheirTimes)
{
    // Each coefficient is 0.1 raised to one over the time in samples. At 44.1 kHz, 1 ms is 44.1
    // samples, giving 0.1^(1/44.1) = 0.94913; 100 ms gives 0.99948 and 1000 ms gives 0.99995.
    const struct { float attack, decay; double attackCoefficient, decayCoefficient; } cases[] {
        { 0.0f, 0.0f, 0.949126839637756, 0.949126839637756 },
        { 1.0f, 0.0f, 0.999478042125702, 0.949126839637756 },
        { 0.0f, 1.0f, 0.949126839637756, 0.999947786331177 },
        { 1.0f, 1.0f, 0.999478042125702, 0.999947786331177 },
    };
    for (const auto& c : cases)
    {
        NoiseGate2 gate;
        prepare (gate, 44100.0f, 0.5f, c.attack, c.decay);
        EXPECT_NEAR (gate.attackCoefficient, c.attackCoefficient, 1e-7 * c.attackCoefficient) << c.attack;
        EXPECT_NEAR (gate.decayCoefficient, c.decayCoefficient, 1e-7 * c.decayCoefficient) << c.decay;
    }
}

TEST (NoiseGate2, CoefficientShrinksDistanceToATenthInTheKnobTime)
{
    // 48 kHz: 1 ms is 48 samples, 100 ms 4800, 1000 ms 48000.
    const struct { float knob, scale; double samples; } cases[] {
        { 0.0f, 99.0f, 48.0 }, { 1.0f, 99.0f, 4800.0 }, { 0.0f, 999.0f, 48.0 }, { 1.0f, 999.0f, 48000.0 },
        { 0.5f, 999.0f, 24000.0 },
    };
    for (const auto& c : cases)
    {
        // The cases fit a time of 1 + knob × scale milliseconds. Knob 0.5 with scale 999 is 500.5
        // ms, or 24024 samples, and 24000 samples still reach 0.1 within the 1e-3 tolerance.
        const double coefficient = NoiseGate2::timeCoefficient (c.knob, c.scale, 48000.0f);
        EXPECT_NEAR (std::pow (coefficient, c.samples), 0.1, 1e-3) << c.knob << " " << c.scale;
    }
}

TEST (NoiseGate2, ThresholdIsTheKnobCubed)
{
    const struct { float knob; double threshold; } cases[] {
        { 0.0f, 0.0 }, { 0.5f, 0.125 }, { 1.0f, 1.0 }, { 0.3f, 0.027 }, { 0.8f, 0.512 },
    };
    for (const auto& c : cases)
    {
        NoiseGate2 gate;
        // The setter only stores the knob, and updateThreshold computes the cube, so half the
        // knob's travel covers thresholds from 0 to 0.125.
        gate.setThresholdParameter (c.knob);
        gate.updateThreshold();
        EXPECT_NEAR (gate.threshold, c.threshold, 1e-7 * c.threshold) << c.knob;
    }
}

TEST (NoiseGate2, KnobsOutsideTheirRangeAreClamped)
{
    NoiseGate2 gate;
    // Writing params directly skips the setters, so clamping must happen in the update methods:
    // threshold 2 becomes 1, attack -1 becomes knob 0 and decay 5 becomes knob 1, with attack on
    // scale 99 and decay on 999.
    gate.params[1] = 2.0f;
    gate.params[2] = -1.0f;
    gate.params[3] = 5.0f;
    gate.updateThreshold();
    gate.updateAttack();
    gate.updateDecay();
    EXPECT_EQ (gate.threshold, 1.0);
    EXPECT_EQ (gate.attackCoefficient, NoiseGate2::timeCoefficient (0.0f, 99.0f, 44100.0f));
    EXPECT_EQ (gate.decayCoefficient, NoiseGate2::timeCoefficient (1.0f, 999.0f, 44100.0f));
}

TEST (NoiseGate2, PeakEqualToThresholdCountsAsBelow)
{
    NoiseGate2 gate;
    prepare (gate, 44100.0f, 0.5f, 0.0f, 0.0f);  // threshold exactly 0.125
    ASSERT_EQ (gate.threshold, 0.125);

    std::vector<double> atThreshold (100, 0.125);
    // Peaks of exactly 0.125 keep the gate closing. Starting from 1, each sample multiplies the
    // gain by the decay coefficient, so 100 samples give decay^100.
    gate.processMono (atThreshold.data(), 100);
    EXPECT_NEAR (gate.gain, std::pow (gate.decayCoefficient, 100), 1e-12);

    // The next value up opens it.
    const double closed = gate.gain;
    double above = std::nextafter (0.125, 1.0);
    gate.processMono (&above, 1);
    // One attack step from the closed gain: with closed = 0.949^100 ≈ 0.0054, the gain becomes
    // 0.0509 + 0.949 × 0.0054 ≈ 0.056, which is above 0.05.
    EXPECT_DOUBLE_EQ (gate.gain, (1.0 - gate.attackCoefficient) + gate.attackCoefficient * closed);
    EXPECT_GT (gate.gain, 0.05);
}

TEST (NoiseGate2, GainOpensWithAttackAndClosesWithDecay)
{
    NoiseGate2 gate;
    prepare (gate, 48000.0f, 0.5f, 0.0f, 1.0f);  // attack 1 ms, decay 1000 ms

    // Below the threshold for 1 s: the gain falls by 20 dB from fully open.
    std::vector<double> quiet (48000, 0.1);
    gate.processMono (quiet.data(), 48000);
    EXPECT_NEAR (gate.gain, 0.1, 1e-3);
    // The last sample is scaled by the gain after that sample's own update, so the gain changes
    // before it is applied.
    EXPECT_NEAR (quiet[47999], 0.1 * gate.gain, 1e-15);

    // Above it for 1 ms: the distance from 1.0 shrinks to a tenth.
    std::vector<double> loud (48, 0.5);
    gate.processMono (loud.data(), 48);
    // The distance from one starts at 0.9, and 48 attack steps of 1 ms shrink it to 0.09.
    EXPECT_NEAR (1.0 - gate.gain, 0.09, 1e-4);
}

TEST (NoiseGate2, ThresholdZeroClosesOnlyOnDigitalSilence)
{
    NoiseGate2 gate;
    prepare (gate, 44100.0f, 0.0f, 0.0f, 0.0f);
    std::vector<double> faint (1000, 1e-12);
    gate.processMono (faint.data(), 1000);
    // A level of 1e-12 is above a zero threshold, so the gate stays at its starting gain of one.
    EXPECT_GT (gate.gain, 0.999999);

    std::vector<double> silence (1000, 0.0);
    gate.processMono (silence.data(), 1000);
    // A peak of 0 equals the threshold and counts as below, so 1000 decay steps of 0.949 give
    // about 2e-23.
    EXPECT_LT (gate.gain, 1e-20);
}

TEST (NoiseGate2, ThresholdOneFadesOutEverythingBelowFullScale)
{
    NoiseGate2 gate;
    prepare (gate, 44100.0f, 1.0f, 0.0f, 0.0f);
    std::vector<double> full (1000, 1.0);
    gate.processMono (full.data(), 1000);
    // Full-scale samples equal the threshold of one and so count as below; the last sample comes
    // out as 1.0 times about 2e-23.
    EXPECT_LT (std::abs (full.back()), 1e-20);
}

TEST (NoiseGate2, BothChannelsShareTheGainOfTheLouderOne)
{
    NoiseGate2 gate;
    prepare (gate, 44100.0f, 0.6f, 0.2f, 0.0f);  // threshold 0.216, decay 1 ms

    // Left: bursts above the threshold; right: a steady level below it.
    std::vector<double> left (4000), right (4000, 0.1);
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = (n / 500) % 2 == 0 ? 0.8 * std::sin (0.05 * static_cast<double> (n)) : 0.0;
    const auto inLeft = left;
    gate.processStereo (left.data(), right.data(), 4000);

    double lowest = 1.0;
    for (size_t n = 0; n < left.size(); ++n)
    {
        // The right channel is a steady 0.1, so dividing its output by 0.1 recovers the gain
        // applied to each sample, and the left channel must carry that same gain.
        const double g = right[n] / 0.1;
        lowest = std::min (lowest, g);
        ASSERT_NEAR (left[n], inLeft[n] * g, 1e-15) << n;
    }
    EXPECT_LT (lowest, 0.01);  // the gate really closed between bursts

    // A right-only signal gates the left channel the same way.
    NoiseGate2 mirrored;
    prepare (mirrored, 44100.0f, 0.6f, 0.2f, 0.0f);
    std::vector<double> left2 (4000, 0.1), right2 = inLeft;
    mirrored.processStereo (left2.data(), right2.data(), 4000);
    // Swapping which channel carries the bursts must give bit-identical gains, so the detector
    // treats left and right alike when it takes the louder one.
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_EQ (left2[n], right[n]) << n;
}

TEST (NoiseGate2, FloatBlocksScaleByTheGainRoundedToFloat)
{
    NoiseGate2 gate;
    prepare (gate, 44100.0f, 0.5f, 0.3f, 0.2f);
    NoiseGate2 reference;
    prepare (reference, 44100.0f, 0.5f, 0.3f, 0.2f);

    for (int n = 0; n < 3000; ++n)
    {
        const float x = static_cast<float> ((n / 700) % 2 == 0 ? 0.6 * std::sin (0.01 * n) : 0.05 * std::sin (0.3 * n));
        float left = x, right = 0.5f * x;
        gate.processStereo (&left, &right, 1);
        double reference_left = static_cast<double> (x), reference_right = static_cast<double> (0.5f * x);
        reference.processStereo (&reference_left, &reference_right, 1);
        // Both gates see the same values widened to double, so their gains must match at every
        // step; only the float block rounds the gain to float before multiplying.
        ASSERT_EQ (gate.gain, reference.gain) << n;
        ASSERT_EQ (left, x * static_cast<float> (gate.gain)) << n;
        ASSERT_EQ (right, (0.5f * x) * static_cast<float> (gate.gain)) << n;
        ASSERT_EQ (reference_left, static_cast<double> (x) * reference.gain) << n;

    }
}

TEST (NoiseGate2, MonoFollowsTheSampleMagnitude)
{
    NoiseGate2 mono;
    prepare (mono, 44100.0f, 0.5f, 0.3f, 0.2f);
    NoiseGate2 stereo;
    prepare (stereo, 44100.0f, 0.5f, 0.3f, 0.2f);

    std::vector<float> a (2000), b (2000), silent (2000, 0.0f);
    for (size_t n = 0; n < a.size(); ++n)
        a[n] = b[n] = static_cast<float> ((n / 400) % 2 == 0 ? -0.7 : 0.02);
    mono.processMono (a.data(), 2000);
    stereo.processStereo (b.data(), silent.data(), 2000);
    for (size_t n = 0; n < a.size(); ++n)
        ASSERT_EQ (a[n], b[n]) << n;
}

TEST (NoiseGate2, SwitchingOnOpensTheGateFully)
{
    NoiseGate2 gate;
    prepare (gate, 44100.0f, 0.5f, 0.0f, 0.0f);
    std::vector<double> quiet (2000, 0.01);
    gate.processMono (quiet.data(), 2000);
    // 0.01 is below the 0.125 threshold, and 2000 decay steps take the gain below 1e-10.
    ASSERT_LT (gate.gain, 1e-10);

    gate.setOnParameter (0.0f);
    gate.updateResponse();
    gate.processMono (quiet.data(), 2000);
    ASSERT_FALSE (gate.on.load());

    gate.setOnParameter (1.0f);
    gate.updateResponse();
    // Switching back on resets the gain to fully open rather than keeping the near-zero value it
    // closed at.
    EXPECT_EQ (gate.gain, 1.0);
    EXPECT_EQ (gate.getParameter (0), 1.0f);
}

TEST (NoiseGate2, SwitchingOnRecomputesThresholdAndTimesFromTheKnobs)
{
    // The processor switches the gate with setParameter (0) and startBypassFade alone; the
    // gate must then work with its present knobs and rate, even when a knob was stored
    // or the rate changed without an update call.
    struct Case
    {
        const char* name;
        void (*change) (NoiseGate2&);
        float rate, threshold, attack, decay;
    };
    const Case cases[] {
        { "rate changed", [] (NoiseGate2& g) { g.setSampleRate (96000.0f); }, 96000.0f, 0.5f, 0.2f, 0.3f },
        { "threshold stored", [] (NoiseGate2& g) { g.setThresholdParameter (0.8f); }, 44100.0f, 0.8f, 0.2f, 0.3f },
        { "times stored", [] (NoiseGate2& g) { g.setAttackParameter (1.0f); g.setDecayParameter (0.0f); }, 44100.0f, 0.5f, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        NoiseGate2 gate;
        prepare (gate, 44100.0f, 0.5f, 0.2f, 0.3f);
        gate.setParameter (0, 0.0f);
        gate.startBypassFade();
        std::vector<float> block (4096, 0.1f);
        gate.processMono (block.data(), 4096);
        ASSERT_FALSE (gate.on.load()) << c.name;

        c.change (gate);
        gate.setParameter (0, 1.0f);
        gate.startBypassFade();
        // The threshold must equal the float cube of the knob bit for bit, and the coefficients
        // must use the rate in force at switch-on.
        EXPECT_EQ (gate.threshold, static_cast<double> (c.threshold * c.threshold * c.threshold)) << c.name;
        EXPECT_EQ (gate.attackCoefficient, NoiseGate2::timeCoefficient (c.attack, 99.0f, c.rate)) << c.name;
        EXPECT_EQ (gate.decayCoefficient, NoiseGate2::timeCoefficient (c.decay, 999.0f, c.rate)) << c.name;
    }
}

TEST (NoiseGate2, OffGateLeavesSamplesAndGainAlone)
{
    NoiseGate2 gate;
    gate.setSampleRate (44100.0f);
    gate.setParameter (1, 0.9f);
    gate.reset();
    gate.updateResponse();  // off: the first crossfade jumps to "off"
    ASSERT_FALSE (gate.on.load());

    std::vector<float> left { 0.1f, -0.5f, 0.0f, 1e-42f }, right { -0.3f, 0.25f, 2.0f, -0.0f };
    const auto left0 = left, right0 = right;
    gate.processStereo (left.data(), right.data(), 4);
    gate.processMono (left.data(), 4);
    // memcmp compares bit patterns, so even the denormal and the negative zero must come back
    // exactly as they went in.
    EXPECT_EQ (std::memcmp (left.data(), left0.data(), sizeof (float) * 4), 0);
    EXPECT_EQ (std::memcmp (right.data(), right0.data(), sizeof (float) * 4), 0);
    EXPECT_EQ (gate.gain, 1.0);
}

TEST (NoiseGate2, LongSilenceAfterSignalStaysFinite)
{
    // At each rate the gate runs three one-second blocks: a 0.8 sine for the first quarter of the
    // first block, then silence, so the gate must close from open and stay closed for more than
    // two seconds.
    for (float rate : { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
    {
        NoiseGate2 gate;
        prepare (gate, rate, 0.3f, 0.5f, 0.0f);
        const auto length = static_cast<size_t> (rate);
        std::vector<float> left (length), right (length);
        for (size_t n = 0; n < length; ++n)
            left[n] = right[n] = n < length / 4 ? static_cast<float> (0.8 * std::sin (0.01 * static_cast<double> (n))) : 0.0f;
        for (int pass = 0; pass < 3; ++pass)
        {
            gate.processStereo (left.data(), right.data(), static_cast<int> (length));
            for (size_t n = 0; n < length; ++n)
                ASSERT_TRUE (std::isfinite (left[n]) && std::isfinite (right[n])) << rate;
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
        }
        EXPECT_TRUE (std::isfinite (gate.gain));
        EXPECT_EQ (gate.gain, 0.0) << rate;  // a closed gate comes to rest at zero, not on a denormal
    }
}
} // namespace
