/*
 * Tests for the Spring reverb: the delays, decimation and glide settings it derives from the
 * sample rate, and the bypass it takes while stopped. They check its output against a step-by-step
 * model built from a second spring's sections, and check glides of the wet level. They also check
 * decay, subnormal state, the process-wide random generator and the SSE control register. Most
 * tests read the spring's internal fields, so they rely on those fields being visible to the test.
 */
#include "effects/spring/Spring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
// Sets the rate, switches the spring on, sets the mix, then resets. The model in
// SignalPathMatchesItsStepByStepDefinition starts at the mix with no glide pending, which this
// sequence must give.
std::unique_ptr<Spring> runningSpring (float rate, float mix = 0.5f)
{
    auto spring = std::make_unique<Spring>();
    spring->setSampleRate (rate);
    spring->setOn (1.0f);
    spring->setMix (mix);
    spring->reset();
    return spring;
}

// Deterministic noise from a linear congruential step. The top 24 bits of the state (state >> 8)
// divided by 2^24 give [0, 1), so each sample lies in [-0.5, 0.5).
std::vector<float> noiseBurst (int length, unsigned seed)
{
    std::vector<float> x (static_cast<size_t> (length));
    unsigned state = seed;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float> (static_cast<double> (state >> 8) / 16777216.0 - 0.5);
    }
    return x;
}

// Runs a mono buffer through in blocks of 256.
void processMonoInBlocks (Spring& spring, std::vector<float>& x)
{
    // The last block takes the remainder, e.g. 1000 samples run as 256, 256, 256 and 232.
    const int total = static_cast<int> (x.size());
    for (int start = 0; start < total; start += 256)
        spring.processMono (x.data() + start, std::min (256, total - start));
}

// Reads the length from left only, so right must be at least as long.
void processStereoInBlocks (Spring& spring, std::vector<float>& left, std::vector<float>& right)
{
    const int total = static_cast<int> (left.size());
    for (int start = 0; start < total; start += 256)
        spring.processStereo (left.data() + start, right.data() + start, std::min (256, total - start));
}

bool isSubnormal (double x) { return std::fpclassify (x) == FP_SUBNORMAL; }
} // namespace

TEST (SpringTest, SettingsAt44100Hz)
{
    // At 44100 Hz the taps are int(44100 * 0.035833) = 1580 and int(44100 * 0.042343) = 1867.
    auto spring = runningSpring (44100.0f);
    EXPECT_EQ (spring->tapDelay1, 1580);
    EXPECT_EQ (spring->tapDelay2, 1867);
    EXPECT_EQ (spring->rampLength, 2048);

    struct Expected
    {
        // Refers into the spring, so the table is only valid while spring lives.
        const ChirpLowDS& chirp;
        int stages, loop, echo, ripple, base, depth;
    };
    const Expected sections[] { { spring->chirp1, 50, 2576, 515, 4, 2057, 4 }, { spring->chirp2, 55, 2909, 581, 4, 2324, 5 } };
    for (const auto& e : sections)
    {
        EXPECT_EQ (e.chirp.stageCount, e.stages);
        EXPECT_EQ (e.chirp.decimation, 4);
        EXPECT_NEAR (e.chirp.stretch, 4.0091f, 1e-4f);
        EXPECT_EQ (e.chirp.loopDelay, e.loop);
        EXPECT_EQ (e.chirp.echoDelay, e.echo);
        EXPECT_EQ (e.chirp.rippleDelay, e.ripple);
        EXPECT_EQ (e.chirp.baseDelay, e.base);
        EXPECT_EQ (e.chirp.modulationDepth, e.depth);
        EXPECT_FLOAT_EQ (static_cast<float> (e.chirp.feedback), -0.71354f);
        EXPECT_FLOAT_EQ (static_cast<float> (e.chirp.allpassCoefficient), 0.7f);
    }
    // The loop delays are the delay times less the cascades' group delays g = 70 and 77.
    EXPECT_EQ (static_cast<int> (0.06f * 44100.0f) - spring->chirp1.loopDelay, 70);
    // 0.0677 * 44100 = 2985.57, and 2985.57 - 2909 = 76.57, which is within 0.5 of 77. The first
    // section's delay, 0.06 * 44100 = 2646, is exact, so it is checked with integers.
    EXPECT_NEAR (0.0677f * 44100.0f - static_cast<float> (spring->chirp2.loopDelay), 77.0f, 0.5f);

    EXPECT_FLOAT_EQ (static_cast<float> (spring->chirp1.rippleGain), 0.096875f);
    EXPECT_FLOAT_EQ (static_cast<float> (spring->chirp2.echoGain), 0.095833f);
    // At 44100 Hz the resonator is not in its one-pole form; only the lowest tabled rate, 22050,
    // selects it.
    EXPECT_FALSE (spring->chirpEq.onePole);
    EXPECT_EQ (spring->chirpEq.stretchInt, 3);
    EXPECT_EQ (spring->chirpEq.bandwidth, 2250.0f);
}

TEST (SpringTest, RateBandsChooseRampDecimationAndModulationDepth)
{
    struct Case
    {
        float rate;
        int ramp, decimation, depth1, depth2;
        bool onePoleEq;
    };
    // Each band doubles ramp length, decimation and the first section's depth together. The second
    // section's depth is the first's times 2.5, rounded down (2 gives 5, which lands in the table
    // as 3 for 2 only through rounding up), as the table lists.
    const Case cases[] { { 22050, 1024, 2, 2, 3, true },    { 34050, 2048, 4, 4, 5, false },  { 48000, 2048, 4, 4, 5, false },
                         { 68000, 4096, 8, 8, 10, false },  { 96000, 4096, 8, 8, 10, false }, { 136000, 8192, 16, 16, 20, false },
                         { 384000, 8192, 16, 16, 20, false } };
    auto spring = std::make_unique<Spring>();
    for (const auto& c : cases)
    {
        spring->setSampleRate (c.rate);
        EXPECT_EQ (spring->rampLength, c.ramp) << c.rate;
        EXPECT_EQ (spring->chirp1.decimation, c.decimation) << c.rate;
        EXPECT_EQ (spring->chirp2.decimation, c.decimation) << c.rate;
        EXPECT_EQ (spring->chirp1.modulationDepth, c.depth1) << c.rate;
        EXPECT_EQ (spring->chirp2.modulationDepth, c.depth2) << c.rate;
        EXPECT_EQ (spring->chirpEq.onePole, c.onePoleEq) << c.rate;
        // Truncation, not rounding, e.g. 48000 * 0.035833 = 1719.98 gives 1719. The second tap
        // must also fit inside the input line at every rate up to 384000.
        EXPECT_EQ (spring->tapDelay1, static_cast<int> (c.rate * 0.035833f)) << c.rate;
        EXPECT_LT (spring->tapDelay2, Spring::inputLineSize) << c.rate;
    }
}

// Exact equality, not a tolerance: silent input must produce silent output at low, middle and high
// rates, through both paths.
TEST (SpringTest, ZeroInputGivesExactlyZeroOutput)
{
    for (float rate : { 22050.0f, 44100.0f, 192000.0f })
    {
        auto spring = runningSpring (rate, 1.0f);
        std::vector<float> left (20000, 0.0f), right (20000, 0.0f), mono (20000, 0.0f);
        processStereoInBlocks (*spring, left, right);
        // Returns the spring to rest so the mono run does not inherit the stereo run's state.
        spring->reset();
        processMonoInBlocks (*spring, mono);
        for (size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_EQ (left[n], 0.0f);
            ASSERT_EQ (right[n], 0.0f);
            ASSERT_EQ (mono[n], 0.0f);
        }
    }
}

TEST (SpringTest, BlockPassesUnchangedWhileStopped)
{
    struct Case
    {
        float on;
        float mix;
    };
    // Every case must leave the spring stopped: a zero mix with the spring on, or an on value
    // other than 1.0 (0, 0.99 and 2 are tried).
    const Case cases[] { { 1.0f, 0.0f }, { 0.0f, 0.5f }, { 0.99f, 0.5f }, { 2.0f, 1.0f } };
    const auto input = noiseBurst (1000, 7);
    for (const auto& c : cases)
    {
        auto spring = std::make_unique<Spring>();
        spring->setSampleRate (48000.0f);
        spring->setMix (c.mix);
        spring->setOn (c.on);
        spring->reset();
        EXPECT_FALSE (spring->running);
        auto left = input, right = input;
        spring->processStereo (left.data(), right.data(), 1000);
        spring->processMono (left.data(), 1000);
        EXPECT_EQ (left, input);
        EXPECT_EQ (right, input);
        // A stopped spring must not advance any write position, so restarting resumes from the
        // same state.
        EXPECT_EQ (spring->writeIndex, 0); // no state advanced
        EXPECT_EQ (spring->chirp1.writeIndex, 0);
    }
}

TEST (SpringTest, AddsTheWetSignalScaledByTheWetLevel)
{
    // The wet path does not depend on the level: at 0.5 the output minus the dry input is
    // half of what it is at 1.
    const auto input = noiseBurst (30000, 3);
    auto full = runningSpring (44100.0f, 1.0f);
    auto half = runningSpring (44100.0f, 0.5f);
    auto a = input, b = input;
    processMonoInBlocks (*full, a);
    processMonoInBlocks (*half, b);
    double wetEnergy = 0.0;
    for (size_t n = 0; n < input.size(); ++n)
    {
        const double wetFull = static_cast<double> (a[n]) - input[n];
        const double wetHalf = static_cast<double> (b[n]) - input[n];
        // The 1e-6 tolerance allows for float rounding of the dry-plus-wet sum.
        ASSERT_NEAR (wetHalf, 0.5 * wetFull, 1e-6) << n;
        wetEnergy += wetFull * wetFull;
    }
    EXPECT_GT (wetEnergy, 1.0); // there is a wet signal to compare

    // Nothing arrives before the first input tap (1580 samples back).
    for (size_t n = 0; n < 1580; ++n)
        ASSERT_EQ (a[n], input[n]) << n;
}

TEST (SpringTest, SignalPathMatchesItsStepByStepDefinition)
{
    // A second spring lends its configured sections; the taps, tap gains, the average of
    // the two sections, the resonator, the lowpass and the float wet-level sum are
    // written out here as the algorithm reads, including a wet-level glide.
    for (float rate : { 44100.0f, 96000.0f })
    {
        // The two springs share settings and seed, so parts supplies identically configured
        // sections and a random sequence in step with spring's.
        auto spring = runningSpring (rate, 0.5f);
        auto parts = runningSpring (rate, 0.5f);
        const int tap1 = static_cast<int> (rate * 0.035833f);
        const int tap2 = static_cast<int> (rate * 0.042343f);
        std::vector<double> lineLeft (16384, 0.0), lineRight (16384, 0.0);
        float level = 0.5f, step = 0.0f;
        // counter starts at rampLength, so level holds at 0.5 until the mix change resets the
        // counter.
        int counter = parts->rampLength;

        const auto left = noiseBurst (2000, 21);
        const auto right = noiseBurst (2000, 22);
        // 0.15 s is 6615 samples at 44100 Hz and 14400 at 96000. Both run past the glide that
        // starts at 4096 and lasts rampLength (2048 and 4096).
        const int length = static_cast<int> (rate * 0.15f);
        const int blockSize = 128;
        for (int start = 0; start < length; start += blockSize)
        {
            if (start == 4096)
            {
                spring->setMix (0.8f);
                // At 44100 Hz, step = (0.8 - 0.5) / 2048 = 0.000146 per sample.
                step = (0.8f - level) * (1.0f / static_cast<float> (parts->rampLength));
                counter = 0;
            }
            std::vector<float> l (blockSize, 0.0f), r (blockSize, 0.0f);
            for (int n = 0; n < blockSize; ++n)
                if (start + n < 2000)
                {
                    l[static_cast<size_t> (n)] = left[static_cast<size_t> (start + n)];
                    r[static_cast<size_t> (n)] = right[static_cast<size_t> (start + n)];
                }
            auto expectedL = l, expectedR = r;
            spring->processStereo (l.data(), r.data(), blockSize);

            for (size_t n = 0; n < static_cast<size_t> (blockSize); ++n)
            {
                // Masks into a 16384-sample ring, the input line length this model assumes.
                const int w = (start + static_cast<int> (n)) & 16383;
                lineLeft[static_cast<size_t> (w)] = expectedL[n];
                lineRight[static_cast<size_t> (w)] = expectedR[n];
                const auto a = static_cast<size_t> ((w - tap1) & 16383);
                const auto b = static_cast<size_t> ((w - tap2) & 16383);
                double l1 = 1.0 * lineLeft[a], r1 = 1.0 * lineRight[a];
                // The first tap passes at unit gain; the second is scaled by 0.927083 before its
                // section.
                double l2 = static_cast<double> (0.927083f) * lineLeft[b], r2 = static_cast<double> (0.927083f) * lineRight[b];
                // Both sections draw from one generator, chirp1 first. Swapping these calls would
                // give different modulation and break the exact match.
                parts->chirp1.processStereo (&l1, &r1, parts->random);
                parts->chirp2.processStereo (&l2, &r2, parts->random);
                double wetL = (l2 + l1) * 0.5, wetR = (r2 + r1) * 0.5;
                parts->chirpEq.processStereo (&wetL, &wetR);
                parts->lowpass.processStereo (&wetL, &wetR);
                if (counter < parts->rampLength)
                {
                    ++counter;
                    level += step;
                }
                // The wet value is narrowed to float before the level multiply, so the float
                // arithmetic matches the spring's bit for bit.
                expectedL[n] = static_cast<float> (wetL) * level + expectedL[n];
                expectedR[n] = static_cast<float> (wetR) * level + expectedR[n];
            }
            ASSERT_EQ (l, expectedL) << rate << " Hz, block at " << start;
            ASSERT_EQ (r, expectedR) << rate << " Hz, block at " << start;
        }
        // Summing 2048 or 4096 float steps drifts slightly, hence the tolerance.
        EXPECT_NEAR (level, 0.8f, 1e-4f); // the glide has run (float steps, summed)
    }
}

TEST (SpringTest, WetLevelGlidesOverTheRampLength)
{
    // The ramp is 2048 samples at 44100 Hz, so each 512-sample block covers a quarter of it and
    // adds 0.4 / 4 = 0.1.
    auto spring = runningSpring (44100.0f, 0.2f);
    spring->setMix (0.6f);
    std::vector<float> block (512, 0.0f);
    for (int quarter = 1; quarter <= 4; ++quarter)
    {
        spring->processMono (block.data(), 512);
        EXPECT_NEAR (spring->currentMix, 0.2f + 0.4f * static_cast<float> (quarter) / 4.0f, 1e-4f);
    }
    const float reached = spring->currentMix;
    spring->processMono (block.data(), 512);
    // Once the ramp is spent, the level stays put.
    EXPECT_EQ (spring->currentMix, reached);

    // Switching off and on again starts at the level without a glide.
    spring->setMix (0.9f);
    // Switching off and back on discards the pending glide, so the next block runs at 0.9 at once.
    spring->setOn (0.0f);
    spring->setOn (1.0f);
    spring->processMono (block.data(), 16);
    EXPECT_FLOAT_EQ (spring->currentMix, 0.9f);
}

TEST (SpringTest, SetSampleRateEmptiesTheChirpDelayLines)
{
    auto spring = runningSpring (44100.0f);
    auto x = noiseBurst (8000, 11);
    processMonoInBlocks (*spring, x);
    // Confirms the line holds signal first, otherwise the emptiness check below would prove
    // nothing.
    ASSERT_TRUE (std::any_of (std::begin (spring->chirp1.delayLeft), std::end (spring->chirp1.delayLeft), [] (double v) { return v != 0.0; }));
    spring->setSampleRate (44100.0f);
    for (const auto* chirp : { &spring->chirp1, &spring->chirp2 })
        EXPECT_TRUE (std::all_of (std::begin (chirp->delayLeft), std::end (chirp->delayLeft), [] (double v) { return v == 0.0; }));
}

TEST (SpringTest, StaysFiniteAndDecaysAtEverySupportedRate)
{
    for (float rate : { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
    {
        auto spring = runningSpring (rate, 1.0f);
        // Half a second of noise followed by 2.5 s of silence.
        const int second = static_cast<int> (rate);
        auto left = noiseBurst (second / 2, 5);
        left.resize (static_cast<size_t> (3 * second), 0.0f);
        auto right = left;
        processStereoInBlocks (*spring, left, right);

        double early = 0.0, late = 0.0;
        for (size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (left[n]) && std::isfinite (right[n])) << rate << " Hz, sample " << n;
            ASSERT_LT (std::abs (left[n]), 4.0f) << rate;
            const auto t = static_cast<int> (n);
            // Compares energy between 0.5 s and 1 s with energy between 2.5 s and 3 s.
            if (t >= second / 2 && t < second)
                early += static_cast<double> (left[n]) * left[n];
            if (t >= 5 * second / 2)
                late += static_cast<double> (left[n]) * left[n];
        }
        EXPECT_GT (early, 0.0) << rate;
        // A ratio of 1e-3 in energy is 30 dB.
        EXPECT_LT (late, early * 1e-3) << rate; // the tail has died away by 30 dB or more
    }
}

TEST (SpringTest, UsesItsOwnGeneratorAndLeavesTheProcessWideOneAlone)
{
    std::srand (1);
    // Records the first value std::rand gives after std::srand(1).
    const int expected = std::rand();

    std::srand (1);
    auto first = runningSpring (48000.0f);
    auto second = runningSpring (48000.0f);
    auto a = noiseBurst (20000, 9);
    auto b = a;
    processMonoInBlocks (*first, a);
    // Consumes one value of the process-wide generator between the two runs. Equal outputs show
    // the spring does not read it.
    std::rand();
    processMonoInBlocks (*second, b);
    EXPECT_EQ (a, b); // each spring's own sequence, seeded at construction

    std::srand (1);
    auto third = runningSpring (48000.0f);
    auto c = noiseBurst (20000, 9);
    processMonoInBlocks (*third, c);
    // After a full run, the process-wide generator still yields its first post-seed value, so the
    // spring never called it.
    EXPECT_EQ (std::rand(), expected);
}

TEST (SpringTest, LongSilenceLeavesNoSubnormalState)
{
    // The states that decay without an offset (the loop high-pass, the resonator) are
    // set to the edge of the normal range, as after a long silence, with all else at
    // rest; processing more silence must not leave them resting on subnormal numbers.
    auto spring = runningSpring (48000.0f);
    // 1e-300 and 1e-307 are normal doubles, just above the smallest normal value (about 2.2e-308).
    for (auto* chirp : { &spring->chirp1, &spring->chirp2 })
        chirp->highPass.left.y1 = 1e-300;
    for (auto& v : spring->chirpEq.left.outputRing)
        v = 1e-307;
    for (auto& v : spring->chirpEq.left.outputDelayRing)
        v = 1e-307;

    // Ten seconds of silence at 48000 Hz.
    std::vector<float> silence (480000, 0.0f);
    processMonoInBlocks (*spring, silence);
    for (const auto* chirp : { &spring->chirp1, &spring->chirp2 })
        EXPECT_FALSE (isSubnormal (chirp->highPass.left.y1)) << chirp->highPass.left.y1;
    const auto& eq = spring->chirpEq.left;
    for (const auto* ring : { eq.inputRing, eq.delayRing, eq.outputRing, eq.outputDelayRing })
        for (int k = 0; k < ChirpEq::ringSize; ++k)
            ASSERT_FALSE (isSubnormal (ring[k])) << ring[k];
    for (double v : eq.allpassState)
        ASSERT_FALSE (isSubnormal (v)) << v;
    for (float v : silence)
        ASSERT_EQ (v, 0.0f);
}

#if defined(__SSE2__)
TEST (SpringTest, LeavesTheCallersFloatingPointModeAsItWas)
{
    auto spring = runningSpring (48000.0f);
    // MXCSR holds the SSE rounding and flush-to-zero/denormals-are-zero bits. Processing may alter
    // them internally but must leave them as found.
    const unsigned int before = _mm_getcsr();
    std::vector<float> x (512, 0.1f);
    spring->processMono (x.data(), 512);
    spring->processStereo (x.data(), x.data(), 256);
    EXPECT_EQ (_mm_getcsr(), before);
}
#endif

TEST (SpringTest, RefusesOddRatesAndLevels)
{
    auto spring = runningSpring (48000.0f, 0.5f);
    // NaN, negative and zero rates are each ignored, so the rate stays 48000.
    spring->setSampleRate (std::nanf (""));
    spring->setSampleRate (-1.0f);
    spring->setSampleRate (0.0f);
    EXPECT_EQ (spring->sampleRate, 48000.0f);
    spring->setMix (std::nanf (""));
    EXPECT_EQ (spring->mix, 0.5f);
    // An out-of-range level is clamped to 1 rather than ignored, unlike NaN.
    spring->setMix (7.0f);
    EXPECT_EQ (spring->mix, 1.0f);
    // Null buffers must not advance the spring's state.
    spring->processStereo (nullptr, nullptr, 64);
    spring->processMono (nullptr, 64);
    EXPECT_EQ (spring->writeIndex, 0);
}

TEST (SpringTest, DefaultObjectBehavesAsAt44100Hz)
{
    // Without any call to setSampleRate, the object already holds the 44100 Hz settings.
    auto spring = std::make_unique<Spring>();
    EXPECT_EQ (spring->rampLength, 2048);
    EXPECT_EQ (spring->tapDelay1, 1580);
    EXPECT_EQ (spring->chirp1.loopDelay, 2576);
    EXPECT_EQ (spring->chirp2.loopDelay, 2909);
}
