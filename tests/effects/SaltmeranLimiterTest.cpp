/*
 * Checks a stereo peak limiter with a lookahead delay. The tests cover its state after
 * construction, the attack, release and mean-correction coefficients it derives from the sample
 * rate, and its window length in each sample-rate band. Most tests prepare a limiter that is
 * switched on, run blocks through it, and compare the output with the input. The input is delayed
 * by one sample less than the window and scaled by the ceiling and by one gain shared by both
 * channels. PlainLimiter is a step-by-step reference that the block output must match. Later tests
 * switch the limiter from another thread, fade to dry, feed NaN and infinity, and run long
 * silence.
 */
#include "effects/SaltmeranLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double ceiling = 0.98855310678482;

// A limiter switched on without a crossfade, as the processor prepares it.
void prepare (SaltmeranLimiter& limiter, float rate)
{
    limiter.setSampleRate (rate);
    // Parameter 0 is the on switch: 1.0 turns the limiter on and 0.0 turns it off, as the fade-out
    // test below shows.
    limiter.setParameter (0, 1.0f);
    limiter.reset();
    limiter.updateResponse();
}

// Runs a stereo signal through the limiter in blocks of 256.
void runBlocks (SaltmeranLimiter& limiter, std::vector<double>& left, std::vector<double>& right)
{
    // Every block is 256 samples except possibly the last one. For example, 88200 samples (2 s at
    // 44.1 kHz) give 344 full blocks and one block of 136.
    for (size_t start = 0; start < left.size(); start += 256)
    {
        const auto count = static_cast<int> (std::min<size_t> (256, left.size() - start));
        limiter.processStereo (left.data() + start, right.data() + start, count);
    }
}

// Returns the largest absolute sample over both channels. It reads b at every index of a, so b
// must be at least as long.
double peakOf (const std::vector<double>& a, const std::vector<double>& b)
{
    double peak = 0.0;
    for (size_t n = 0; n < a.size(); ++n)
        peak = std::max ({ peak, std::abs (a[n]), std::abs (b[n]) });
    return peak;
}

// Checks the values a fresh limiter holds before setSampleRate is called. The window is 22 and the
// fade is 220; the fade becomes 1102 once the rate is 44100.
TEST (SaltmeranLimiter, ConstructionState)
{
    SaltmeranLimiter limiter;
    EXPECT_STREQ (limiter.getName(), "Saltmeran Compressor 3");
    EXPECT_EQ (limiter.getNumParameters(), 1);
    EXPECT_EQ (limiter.getParameter (0), 0.0f);
    EXPECT_FALSE (limiter.on.load());
    EXPECT_EQ (limiter.windowLength, 22);
    EXPECT_EQ (limiter.fadeLength, 220);
    EXPECT_EQ (limiter.peakAge, 255);
    EXPECT_NEAR (limiter.ceiling, ceiling, 1e-14);
}

// Pins the exact values at 44.1 kHz. The next test checks them against their definitions. For the
// attack, c = 1 - 0.181807 = 0.818193 and c^23 = 1/101. For the release, r = exp(-1/4410), which
// keeps a time constant of 4410 samples (0.1 s).
TEST (SaltmeranLimiter, CoefficientsAt44100)
{
    SaltmeranLimiter limiter;
    limiter.setSampleRate (44100.0f);
    EXPECT_EQ (limiter.windowLength, 22);
    EXPECT_EQ (limiter.fadeLength, 1102);
    EXPECT_NEAR (limiter.attackCoefficient, 0.181807314911653, 1e-14);
    EXPECT_NEAR (limiter.meanCorrection, 0.165344470370459, 1e-14);
    EXPECT_NEAR (limiter.releaseCoefficient, 0.999773268337895, 1e-14);
    EXPECT_NEAR (limiter.ceiling, ceiling, 1e-14);
    EXPECT_EQ (static_cast<float> (limiter.ceiling), std::pow (10.0f, -0.1f / 20.0f));
}

TEST (SaltmeranLimiter, CoefficientsFollowTheirDefinitionsAtEveryWindow)
{
    for (float rate : { 22050.0f, 32000.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 384000.0f })
    {
        SaltmeranLimiter limiter;
        limiter.setSampleRate (rate);
        // The window length n fixes the attack: one minus the attack coefficient is the share of
        // the previous envelope kept per sample while rising.
        const int n = limiter.windowLength;
        const double c = 1.0 - limiter.attackCoefficient;
        // A step reaches 100/101 of its height in n + 1 samples.
        EXPECT_NEAR (std::pow (c, n + 1), 1.0 / 101.0, 1e-14) << rate;
        // The correction is the mean of c^2 .. c^(n+1): a geometric series.
        EXPECT_NEAR (limiter.meanCorrection, c * c * (1.0 - std::pow (c, n)) / (1.0 - c) / n, 1e-14) << rate;
        // 100 ms release time constant.
        EXPECT_NEAR (std::pow (limiter.releaseCoefficient, 0.1 * rate), std::exp (-1.0), 1e-6) << rate;
    }
}

// In the 44.1 kHz family the windows are 11, 22, 44 and 88; in the 48 kHz family they are 12, 24,
// 48 and 96. The rates 136199 and 136200 pin one band edge to the exact value. The lowest and
// highest rates tested, 8000 and 384000, take 11 and 96. Each case also checks that the static
// windowLengthFor agrees with the value setSampleRate stores.
TEST (SaltmeranLimiter, WindowLengthByBand)
{
    const struct { float rate; int window; } cases[] {
        { 8000.0f, 11 },   { 22050.0f, 11 },  { 23025.0f, 12 },  { 32000.0f, 12 },  { 34050.0f, 22 },
        { 44100.0f, 22 },  { 46000.0f, 24 },  { 48000.0f, 24 },  { 68000.0f, 44 },  { 88200.0f, 44 },
        { 92000.0f, 48 },  { 96000.0f, 48 },  { 136000.0f, 48 }, { 136199.0f, 48 }, { 136200.0f, 88 },
        { 176400.0f, 88 }, { 184200.0f, 96 }, { 192000.0f, 96 }, { 384000.0f, 96 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SaltmeranLimiter::windowLengthFor (c.rate), c.window) << c.rate;
        SaltmeranLimiter limiter;
        limiter.setSampleRate (c.rate);
        EXPECT_EQ (limiter.windowLength, c.window) << c.rate;
    }
}

TEST (SaltmeranLimiter, QuietSignalIsDelayedAndScaledByTheCeiling)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    std::vector<double> block (200, 0.5);
    limiter.processMono (block.data(), 200);
    // At 44.1 kHz the window is 22, so the delay is 21 samples. Until then the output comes from
    // the delay line, which is still empty and therefore silent.
    for (size_t n = 0; n < 21; ++n)
        ASSERT_EQ (block[n], 0.0) << n;
    for (size_t n = 21; n < block.size(); ++n)
        ASSERT_NEAR (block[n], 0.5 * ceiling, 1e-14) << n;

    // Any signal whose envelope stays below 1.0 passes with gain 1.
    SaltmeranLimiter other;
    prepare (other, 48000.0f);
    // Both tones peak below 1.0 (0.9 and 0.4), so the gain never drops. At 48 kHz the window is
    // 24, which gives a delay of 23 samples.
    std::vector<double> left (3000), right (3000);
    for (size_t n = 0; n < left.size(); ++n)
    {
        left[n] = 0.9 * std::sin (0.013 * static_cast<double> (n));
        right[n] = -0.4 * std::cos (0.007 * static_cast<double> (n));
    }
    const auto inLeft = left, inRight = right;
    other.processStereo (left.data(), right.data(), 3000);
    for (size_t n = 23; n < left.size(); ++n)
    {
        ASSERT_NEAR (left[n], inLeft[n - 23] * ceiling, 1e-14) << n;
        ASSERT_NEAR (right[n], inRight[n - 23] * ceiling, 1e-14) << n;
    }
}

TEST (SaltmeranLimiter, LoudConstantOvershootsThenSettlesAtTheCeiling)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    // Two seconds of a constant 2.0 signal. At the first sample the mean is 0, so the predicted
    // peak is 2 / (1 - 0.165344) = 2.396. That puts the first gain well below 1/2.
    std::vector<double> block (2 * 44100, 2.0);
    limiter.processMono (block.data(), static_cast<int> (block.size()));

    // The envelope first overshoots the step, so the output starts low ...
    EXPECT_GT (block[21], 0.5);
    EXPECT_LT (block[21], 0.95 * ceiling);
    // ... and rises without passing the ceiling, with the 100 ms release.
    for (size_t n = 22; n < block.size(); ++n)
        ASSERT_LE (block[n], ceiling) << n;
    // Samples 4410 and 13230 lie 0.1 s and 0.3 s in. Because the output is still rising between
    // them, the release is slow rather than instant.
    EXPECT_LT (block[4410], block[13230]);
    // Once the release has settled, the gain is exactly 1/2, so the output is 2.0 * 0.5 * ceiling.
    EXPECT_NEAR (block.back(), 2.0 * 0.5 * ceiling, 1e-6);
}

TEST (SaltmeranLimiter, SpikeAfterSilenceStaysBelowFullScale)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    // A single sample of 4.0 after 100 silent samples. The envelope cannot reach it in time, so
    // the output stays near 0.83 instead of the ceiling.
    std::vector<double> block (500, 0.0);
    block[100] = 4.0;
    limiter.processMono (block.data(), 500);

    const auto loudest = std::max_element (block.begin(), block.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (loudest - block.begin(), 121);  // the spike, 21 samples late
    EXPECT_NEAR (*loudest, 0.83, 0.01);
}

// A plucked, decaying guitar-like tone at `gain` over the limiter's range.
std::vector<double> pluckedTone (double rate, double gain, double seconds)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> out (static_cast<size_t> (rate * seconds));
    for (size_t n = 0; n < out.size(); ++n)
    {
        const double t = static_cast<double> (n) / rate;
        double value = 0.0;
        for (int h = 1; h <= 6; ++h)
            value += std::sin (2.0 * pi * 110.0 * h * t) / h;
        out[n] = gain * std::exp (-3.0 * std::fmod (t, 0.7)) * value;
    }
    return out;
}

TEST (SaltmeranLimiter, PluckedToneNeverExceedsTheCeiling)
{
    // The gains run from 0 dB to 40 dB. The right channel is the left channel inverted at 0.6, so
    // the two channels peak at different times with opposite signs.
    for (double gainDb : { 0.0, 6.0, 12.0, 20.0, 30.0, 40.0 })
    {
        SaltmeranLimiter limiter;
        prepare (limiter, 44100.0f);
        auto left = pluckedTone (44100.0, std::pow (10.0, gainDb / 20.0), 2.0);
        auto right = left;
        for (auto& x : right)
            x *= -0.6;
        runBlocks (limiter, left, right);
        EXPECT_LE (peakOf (left, right), ceiling) << gainDb;
    }
}

TEST (SaltmeranLimiter, HarshSignalsStayBelowFullScale)
{
    // Noise bursts and fast sweeps rise faster than the envelope can follow within
    // one window, so they may pass the ceiling by a hair, but never full scale.
    std::mt19937 random (5);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        for (int kind = 0; kind < 3; ++kind)
        {
            SaltmeranLimiter limiter;
            prepare (limiter, rate);
            std::vector<double> left (static_cast<size_t> (rate)), right (left.size());
            for (size_t n = 0; n < left.size(); ++n)
            {
                const double t = static_cast<double> (n) / rate;
                // The level swings over one second through more than one full cycle of the sine.
                // Each rate therefore sees both rising and falling levels.
                const double level = std::pow (10.0, 2.0 * std::sin (7.0 * t));  // -40 .. +40 dB
                // The three kinds are independent noise per channel, a chirp rising from 50 Hz on
                // both channels, and sparse left-only bursts (about one sample in nine, eight
                // times louder) over quiet noise.
                if (kind == 0)
                    left[n] = level * uniform (random), right[n] = level * uniform (random);
                else if (kind == 1)
                    left[n] = right[n] = level * std::sin (2.0 * 3.14159265358979 * (50.0 + 4000.0 * t) * t);
                else
                    left[n] = level * (random() % 9 == 0 ? 8.0 * uniform (random) : 0.1 * uniform (random)), right[n] = 0.0;
            }
            runBlocks (limiter, left, right);
            EXPECT_LT (peakOf (left, right), 1.0) << rate << " " << kind;
        }
    }
}

// The limiter's per-sample steps written out plainly: the window maximum and the window
// mean are taken afresh from full histories at every sample.
class PlainLimiter
{
public:
    // Keeps a reference to the limiter and reads its coefficients on every call, so the limiter
    // must outlive this object.
    explicit PlainLimiter (const SaltmeranLimiter& coefficients) : limiter (coefficients) {}

    double process (double x)
    {
        const int n = limiter.windowLength;
        input.push_back (x + static_cast<double> (1.0e-20f));
        const double h = std::abs (input.back());
        // The predicted peak lifts h so that a window mean including it would reach h. The mean
        // used is the one from the previous sample. For example, at 44.1 kHz with a mean of 0 and
        // h = 2, this gives 2 / 0.834656 = 2.396.
        peaks.push_back (std::max (h, (h - limiter.meanCorrection * mean) / (1.0 - limiter.meanCorrection)));
        // Takes the maximum over the newest n predicted peaks, or over fewer while the history is
        // shorter than the window.
        const double m = *std::max_element (peaks.end() - std::min<long> (n, static_cast<long> (peaks.size())), peaks.end());
        // The envelope attacks while the window maximum lies above the current mean and releases
        // otherwise.
        const double u = m > mean ? limiter.attackCoefficient : limiter.releaseCoefficient;
        const double previous = envelope.empty() ? 0.0 : envelope.back();
        envelope.push_back (u * previous + (1.0 - u) * m);
        double sum = 0.0;
        for (size_t j = 0; j < static_cast<size_t> (n) && j < envelope.size(); ++j)
            sum += envelope[envelope.size() - 1 - j];
        // The sum is always divided by n, even while fewer than n envelope values exist. The early
        // means are therefore smaller.
        mean = sum / n;
        // The gain only ever reduces: it stays at 1 unless the mean exceeds 1.0.
        const double gain = mean > 1.0 ? 1.0 / mean : 1.0;
        // input.size() already counts the current sample, so the delay is n - 1 samples. The
        // output is 0 until that many samples have arrived.
        const long delayed = static_cast<long> (input.size()) - n;
        return delayed < 0 ? 0.0 : gain * input[static_cast<size_t> (delayed)] * limiter.ceiling;
    }

private:
    const SaltmeranLimiter& limiter;
    std::vector<double> input, peaks, envelope;
    double mean = 0.0;
};

TEST (SaltmeranLimiter, MatchesThePlainStepByStepDefinition)
{
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SaltmeranLimiter limiter;
        prepare (limiter, rate);
        PlainLimiter plain (limiter);
        std::mt19937 random (23);
        std::uniform_real_distribution<double> uniform (-1.0, 1.0);

        // Steady tones, decays, spikes and silence at levels from -40 to +30 dB.
        std::vector<double> signal (static_cast<size_t> (rate / 2));
        for (size_t k = 0; k < signal.size(); ++k)
        {
            const double t = static_cast<double> (k) / rate;
            const double level = std::pow (10.0, 1.5 * std::sin (9.0 * t) - 0.5);
            const double tone = std::sin (2.0 * 3.14159265358979 * 220.0 * t) * std::exp (-4.0 * std::fmod (t, 0.15));
            signal[k] = std::fmod (t, 0.1) > 0.08 ? 0.0 : level * (random() % 97 == 0 ? 6.0 * uniform (random) : tone);
        }
        auto output = signal;
        // The whole signal goes through the limiter in blocks of 100 first. The reference then
        // replays it sample by sample, so any state the limiter carries across block edges must
        // agree.
        for (size_t start = 0; start < output.size(); start += 100)
            limiter.processMono (output.data() + start, static_cast<int> (std::min<size_t> (100, output.size() - start)));

        for (size_t k = 0; k < signal.size(); ++k)
        {
            const double expected = plain.process (signal[k]);
            // The tolerance is relative to the expected value. The 1e-300 term lets exact zeros
            // (the output before the delay fills) compare equal.
            ASSERT_NEAR (output[k], expected, 1e-12 * std::abs (expected) + 1e-300) << rate << " " << k;
        }
    }
}

TEST (SaltmeranLimiter, EnvelopeMeanIsTheMeanOfTheNewestWindow)
{
    // Loud bursts between near-silence: the mean must follow the ring exactly enough
    // in both directions, also when the window wraps around the ring's end.
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 384000.0f })
    {
        SaltmeranLimiter limiter;
        prepare (limiter, rate);
        const int n = limiter.windowLength;
        std::mt19937 random (11);
        std::uniform_real_distribution<double> uniform (-1.0, 1.0);
        for (int k = 0; k < 5000; ++k)
        {
            // The left channel alternates every 300 samples between a level of 1000 and 1e-9. The
            // running mean must therefore lose and regain eleven orders of magnitude without
            // drift.
            double left = (k / 300) % 2 == 0 ? 1000.0 * uniform (random) : 1e-9 * uniform (random);
            double right = 0.5 * uniform (random);
            limiter.processStereo (&left, &right, 1);

            // writeIndex is the next slot to write, so the newest entry sits one before it.
            // Masking with ringSize - 1 wraps index -1 to the ring's last slot.
            const int newest = (limiter.writeIndex - 1) & (SaltmeranLimiter::ringSize - 1);
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += limiter.envelopeRing[static_cast<size_t> ((newest - j) & (SaltmeranLimiter::ringSize - 1))];
            const double mean = sum / n;
            ASSERT_NEAR (limiter.envelopeMean, mean, 1e-12 * mean + 1e-12) << rate << " " << k;
        }
    }
}

TEST (SaltmeranLimiter, ChannelsShareOneGain)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    auto left = pluckedTone (44100.0, 10.0, 0.5);
    // The right channel is a constant 0.25, so once the delay fills, each right output exposes the
    // gain applied to that sample.
    std::vector<double> right (left.size(), 0.25);
    const auto inLeft = left;
    runBlocks (limiter, left, right);

    double lowestGain = 1.0;
    for (size_t n = 21; n < left.size(); ++n)
    {
        const double gain = right[n] / (0.25 * ceiling);
        lowestGain = std::min (lowestGain, gain);
        ASSERT_NEAR (left[n], inLeft[n - 21] * gain * ceiling, 1e-12) << n;
    }
    // At a gain of 10, the tone forces the shared gain below 0.2 at some point. This shows the
    // left channel's limiting reached the right channel.
    EXPECT_LT (lowestGain, 0.2);
}

TEST (SaltmeranLimiter, MonoMatchesStereoWithASilentChannel)
{
    SaltmeranLimiter mono, stereo;
    prepare (mono, 48000.0f);
    prepare (stereo, 48000.0f);
    auto a = pluckedTone (48000.0, 5.0, 0.5);
    auto b = a;
    std::vector<double> silent (a.size(), 0.0);
    // The blocks are 300 samples long. The outputs must match bit for bit, so a silent second
    // channel must not change the result at all.
    for (size_t start = 0; start < a.size(); start += 300)
    {
        const auto count = static_cast<int> (std::min<size_t> (300, a.size() - start));
        mono.processMono (a.data() + start, count);
        stereo.processStereo (b.data() + start, silent.data() + start, count);
    }
    for (size_t n = 0; n < a.size(); ++n)
        ASSERT_EQ (a[n], b[n]) << n;
}

TEST (SaltmeranLimiter, FloatBlocksRoundTheDoubleResult)
{
    SaltmeranLimiter inFloat, inDouble;
    prepare (inFloat, 44100.0f);
    prepare (inDouble, 44100.0f);
    const auto tone = pluckedTone (44100.0, 4.0, 0.3);
    std::vector<float> fl (tone.size()), fr (tone.size());
    std::vector<double> dl (tone.size()), dr (tone.size());
    // Both limiters see the same values because the double inputs are made from the float samples.
    for (size_t n = 0; n < tone.size(); ++n)
    {
        fl[n] = static_cast<float> (tone[n]);
        fr[n] = static_cast<float> (-0.5 * tone[n]);
        dl[n] = static_cast<double> (fl[n]);
        dr[n] = static_cast<double> (fr[n]);
    }
    inFloat.processStereo (fl.data(), fr.data(), static_cast<int> (fl.size()));
    inDouble.processStereo (dl.data(), dr.data(), static_cast<int> (dl.size()));
    // Samples that are exactly 0.0 differ in the 1e-20 offset only.
    for (size_t n = 0; n < tone.size(); ++n)
    {
        ASSERT_NEAR (fl[n], static_cast<float> (dl[n]), 1e-19) << n;
        ASSERT_NEAR (fr[n], static_cast<float> (dr[n]), 1e-19) << n;
    }
}

TEST (SaltmeranLimiter, UpdateResponseLeavesTheRunningBlockAlone)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    // A first block of 64 samples runs on the already-on limiter, which leaves writeIndex at 64.
    std::vector<double> block (64, 0.3);
    limiter.processMono (block.data(), 64);
    const auto ringBefore = limiter.inputLeftRing;
    const int indexBefore = limiter.writeIndex;

    // A switch-on from the parameter thread is only recorded ...
    limiter.setParameter (0, 1.0f);
    limiter.updateResponse();
    EXPECT_EQ (limiter.inputLeftRing, ringBefore);
    EXPECT_EQ (limiter.writeIndex, indexBefore);
    EXPECT_FALSE (limiter.fading);

    // ... and the next block clears the rings before it runs: its first 21 outputs
    // come from a silent delay line.
    std::fill (block.begin(), block.end(), 0.3);
    limiter.processMono (block.data(), 64);
    for (size_t n = 0; n < 21; ++n)
        EXPECT_EQ (block[n], 0.0) << n;
    for (size_t n = 21; n < 64; ++n)
        EXPECT_NEAR (block[n], 0.3 * ceiling, 1e-14) << n;
    // writeIndex ends at 64 after one 64-sample block, which shows it restarted from slot 0 when
    // the rings were cleared.
    EXPECT_EQ (limiter.writeIndex, 64);
}

TEST (SaltmeranLimiter, SwitchingFromAnotherThreadEndsInTheLastRequestedState)
{
    for (bool finalOn : { true, false })
    {
        SaltmeranLimiter limiter;
        prepare (limiter, 44100.0f);
        std::atomic<bool> done { false };
        // The setter alternates off and on 3000 times, yielding now and then so that its updates
        // land between and during the processing thread's blocks.
        std::thread setter ([&limiter, &done, finalOn] {
            for (int k = 0; k < 3000; ++k)
            {
                limiter.setParameter (0, k % 2 == 0 ? 0.0f : 1.0f);
                limiter.updateResponse();
                if (k % 64 == 0)
                    std::this_thread::yield();
            }
            limiter.setParameter (0, finalOn ? 1.0f : 0.0f);
            limiter.updateResponse();
            done = true;
        });

        // Every output is a mix of the dry 0.5 and a wet value between 0 and 0.5.
        std::vector<float> block (64);
        while (! done)
        {
            std::fill (block.begin(), block.end(), 0.5f);
            limiter.processMono (block.data(), 64);
            for (float x : block)
                ASSERT_TRUE (x >= 0.0f && x <= 0.5f) << x;
        }
        setter.join();

        // The extra blocks give 30 * 64 = 1920 samples. That is more than the 1102-sample fade at
        // 44.1 kHz, so any crossfade started by the last request has finished.
        for (int b = 0; b < 30; ++b)
        {
            std::fill (block.begin(), block.end(), 0.5f);
            limiter.processMono (block.data(), 64);
        }
        EXPECT_EQ (limiter.on.load(), finalOn);
        EXPECT_EQ (limiter.fadeMix, finalOn ? 1.0 : 0.0);
        EXPECT_FALSE (limiter.fading);
        for (float x : block)
            EXPECT_EQ (x, finalOn ? static_cast<float> (0.5 * ceiling) : 0.5f);
    }
}

TEST (SaltmeranLimiter, SwitchingOffFadesToDryThenPassesUntouched)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    // Warms the limiter with 512 samples at 0.7, so the delay line is full and the wet output is
    // 0.7 * ceiling.
    std::vector<double> warm (512, 0.7);
    limiter.processMono (warm.data(), 512);

    limiter.setParameter (0, 0.0f);
    limiter.updateResponse();
    std::vector<double> block (1102 + 30, 0.7);
    limiter.processMono (block.data(), static_cast<int> (block.size()));
    // The first sample after switching off is one 1102nd of the way from wet to dry, so the fade
    // is linear over fadeLength samples.
    EXPECT_NEAR (block[0], 0.7 * ceiling + (0.7 - 0.7 * ceiling) / 1102.0, 1e-12);
    // From sample 1101 onward the output equals the dry input exactly.
    for (size_t n = 1101; n < block.size(); ++n)
        ASSERT_EQ (block[n], 0.7) << n;
    EXPECT_FALSE (limiter.on.load());

    const int indexBefore = limiter.writeIndex;
    std::vector<float> next { 3.0f, -2.5f, 0.125f };
    const auto before = next;
    limiter.processMono (next.data(), 3);
    // Once off, the block passes through bit for bit. writeIndex does not move, so nothing is
    // written to the rings.
    EXPECT_EQ (std::memcmp (next.data(), before.data(), sizeof (float) * 3), 0);
    EXPECT_EQ (limiter.writeIndex, indexBefore);
}

TEST (SaltmeranLimiter, SetOnParameterSwitchesWithoutStoring)
{
    SaltmeranLimiter limiter;
    // setOnParameter switches the limiter on and sets the fade target, but leaves the stored
    // parameter 0 at its default.
    limiter.setOnParameter (1.0f);
    EXPECT_TRUE (limiter.on.load());
    EXPECT_EQ (limiter.fadeTarget.load(), 1.0);
    EXPECT_EQ (limiter.getParameter (0), 0.0f);
    // An index other than 0 is ignored on set and reads back as 0.
    limiter.setParameter (3, 1.0f);  // no such parameter
    EXPECT_EQ (limiter.getParameter (3), 0.0f);
}

TEST (SaltmeranLimiter, SamplesThatAreNotNumbersDoNotJamTheEnvelope)
{
    SaltmeranLimiter limiter;
    prepare (limiter, 44100.0f);
    std::vector<double> left (400, 0.5), right (400, 0.5);
    // A first block of 400 samples runs at 0.5. The bad samples in the second block then meet a
    // settled limiter.
    limiter.processStereo (left.data(), right.data(), 400);  // past the first crossfade block
    std::fill (left.begin(), left.end(), 0.5);
    std::fill (right.begin(), right.end(), 0.5);
    left[10] = std::numeric_limits<double>::infinity();
    right[20] = std::numeric_limits<double>::quiet_NaN();
    left[30] = std::numeric_limits<double>::quiet_NaN();
    limiter.processStereo (left.data(), right.data(), 400);
    EXPECT_TRUE (std::isfinite (limiter.envelopeMean));

    // The bad values come out 21 samples late; everything else passes as before.
    for (size_t n = 0; n < left.size(); ++n)
    {
        // Infinity at left 10, NaN at right 20 and NaN at left 30 come out 21 samples later. Both
        // channels are skipped at those indices.
        if (n == 31 || n == 41 || n == 51)
            continue;
        ASSERT_NEAR (left[n], 0.5 * ceiling, 1e-14) << n;
        ASSERT_NEAR (right[n], 0.5 * ceiling, 1e-14) << n;
    }
}

TEST (SaltmeranLimiter, LongSilenceAfterSignalStaysFinite)
{
    for (float rate : { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
    {
        SaltmeranLimiter limiter;
        // The test covers rates from 22.05 kHz to 384 kHz, so every window band, from 11 to 96,
        // meets the same loud tone followed by silence.
        prepare (limiter, rate);
        auto left = pluckedTone (rate, 8.0, 0.25);
        auto right = left;
        runBlocks (limiter, left, right);

        // Three one-second float blocks of silence per rate follow the tone, giving the release
        // time to fall.
        std::vector<float> silentLeft (static_cast<size_t> (rate), 0.0f), silentRight (silentLeft.size(), 0.0f);
        for (int second = 0; second < 3; ++second)
        {
            std::fill (silentLeft.begin(), silentLeft.end(), 0.0f);
            std::fill (silentRight.begin(), silentRight.end(), 0.0f);
            limiter.processStereo (silentLeft.data(), silentRight.data(), static_cast<int> (silentLeft.size()));
            for (size_t n = 0; n < silentLeft.size(); ++n)
                ASSERT_TRUE (std::isfinite (silentLeft[n]) && std::isfinite (silentRight[n])) << rate;
        }
        EXPECT_TRUE (std::isfinite (limiter.envelopeMean)) << rate;
        EXPECT_GE (limiter.envelopeMean, 0.0) << rate;
        EXPECT_LT (limiter.envelopeMean, 1e-9) << rate;  // released far below the level where it limits
        // The bound allows the tiny offset the limiter adds to silent samples while requiring the
        // output to have decayed.
        EXPECT_LT (std::abs (silentLeft.back()), 1e-15f) << rate;
    }
}
} // namespace
