/*
 * Checks that the spring's block processing (processMono and processStereo) gives output and
 * internal state bit for bit equal to SpringReference::process run on a second, identically built
 * spring. differingSamples feeds the same noise through both over a schedule of stretches that
 * vary block size and mono or stereo, and counts output samples that differ. expectSameSpring then
 * compares both sections, the filters, the input buffers and the random generators field by field.
 * The tests cover many rates and schedules, parameter changes between runs, settings the spring
 * never makes itself, and the block length that ChirpLanes::blockLimit allows.
 */
#include "effects/ScopedFlushDenormals.h"
#include "effects/spring/ChirpLanes.h"
#include "effects/spring/Spring.h"

#include "SpringReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The spring's sections run side by side over blocks must give exactly, bit for bit, what
// the plain sample-by-sample computation gives, and leave the same state behind.
namespace
{
std::unique_ptr<Spring> makeSpring (float rate)
{
    // The setters come before reset, so each pair of springs built here starts from cleared state
    // with identical settings.
    auto spring = std::make_unique<Spring>();
    spring->setSampleRate (rate);
    spring->setOn (1.0f);
    spring->setMix (0.6f);
    spring->reset();
    return spring;
}

// A noise burst with a pluck, then silence (the tail), per channel.
std::vector<float> testSignal (int length, unsigned seed)
{
    std::vector<float> x (static_cast<size_t> (length), 0.0f);
    unsigned state = seed;
    // Only the first two thirds of the signal get noise. The last third stays zero, so every run
    // ends with the tail on silence. For example, a length of 30720 gives 20480 noise samples.
    for (int n = 0; n < length * 2 / 3; ++n)
    {
        // This linear congruential step is deterministic, so the same seed always gives the same
        // signal for the spring and for the reference.
        state = state * 1664525u + 1013904223u;
        // state >> 8 keeps the top 24 bits, and dividing by 2^24 gives 0..1. Subtracting 0.5
        // centres the noise on zero. The first 4000 samples are the loud pluck at 0.8, and the
        // rest of the burst is at 0.05.
        const float noise = static_cast<float> (static_cast<double> (state >> 8) / 16777216.0 - 0.5);
        x[static_cast<size_t> (n)] = noise * (n < 4000 ? 0.8f : 0.05f);
    }
    return x;
}

// Compares bit patterns rather than values, so 0.0 and -0.0 count as different and two identical
// NaNs count as equal.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

template <typename Array>
bool sameArray (const Array& a, const Array& b)
{
    // sizeof a is the whole object only when Array is an array type, so this is for the fixed
    // arrays of the state. A pointer would compare only its own bytes.
    return std::memcmp (&a, &b, sizeof a) == 0;
}

void expectSameFilter (const TenthOrderLowpass& a, const TenthOrderLowpass& b, const char* what)
{
    // The right channel's history may stand rotated after mono stretches; what counts is
    // the same values in the same places and the same ring position and lag.
    EXPECT_TRUE (sameArray (a.history.x, b.history.x)) << what;
    EXPECT_TRUE (sameArray (a.history.y, b.history.y)) << what;
    EXPECT_EQ (a.position, b.position) << what;
    EXPECT_EQ (a.rightChannelLag, b.rightChannelLag) << what;
}

void expectSameSection (const ChirpLowDS& a, const ChirpLowDS& b)
{
    // Covers every part of a section's state: the cascade's two slots, the counters, the feedback,
    // the noise, the high-pass memories, both delay lines and both tenth-order filters.
    EXPECT_TRUE (sameArray (a.allpassState.w, b.allpassState.w));
    EXPECT_TRUE (sameArray (a.allpassState.v, b.allpassState.v));
    EXPECT_EQ (a.allpassSlot, b.allpassSlot);
    EXPECT_EQ (a.decimationCounter, b.decimationCounter);
    EXPECT_EQ (a.writeIndex, b.writeIndex);
    EXPECT_TRUE (sameBits (a.feedbackLeft, b.feedbackLeft));
    EXPECT_TRUE (sameBits (a.feedbackRight, b.feedbackRight));
    EXPECT_TRUE (sameBits (a.noiseLeft, b.noiseLeft));
    EXPECT_TRUE (sameBits (a.noiseRight, b.noiseRight));
    EXPECT_TRUE (sameBits (a.highPass.left.x1, b.highPass.left.x1) && sameBits (a.highPass.left.y1, b.highPass.left.y1));
    EXPECT_TRUE (sameBits (a.highPass.right.x1, b.highPass.right.x1) && sameBits (a.highPass.right.y1, b.highPass.right.y1));
    EXPECT_TRUE (sameArray (a.delayLeft, b.delayLeft));
    EXPECT_TRUE (sameArray (a.delayRight, b.delayRight));
    expectSameFilter (a.decimationFilter, b.decimationFilter, "decimation");
    expectSameFilter (a.interpolationFilter, b.interpolationFilter, "interpolation");
}

void expectSameSpring (Spring& a, Spring& b)
{
    expectSameSection (a.chirp1, b.chirp1);
    expectSameSection (a.chirp2, b.chirp2);
    expectSameFilter (a.lowpass, b.lowpass, "output lowpass");
    EXPECT_TRUE (sameArray (a.inputLeft, b.inputLeft));
    EXPECT_TRUE (sameArray (a.inputRight, b.inputRight));
    EXPECT_EQ (a.writeIndex, b.writeIndex);
    // Draws one value from each generator. That advances both, but they stay in step with each
    // other.
    EXPECT_EQ (a.random.next(), b.random.next());
}

// One stretch of the schedule: a block size and mono or stereo.
struct Stretch
{
    int blockSize;
    bool stereo;
    // The number of consecutive blocks of blockSize, so { 64, false, 100 } is 6400 mono samples.
    int blocks;
};

// Runs the same signal through the spring and through the reference in the given
// stretches and counts the output samples that differ in any bit.
int differingSamples (Spring& spring, Spring& reference, const std::vector<Stretch>& schedule, unsigned seed)
{
    // The signal is exactly as long as the schedule. For example, monoLong is 512 x 60 = 30720
    // samples.
    int total = 0;
    for (const auto& s : schedule)
        total += s.blockSize * s.blocks;
    auto left = testSignal (total, seed);
    // The right channel gets the next seed so that the two channels differ. In mono stretches
    // neither side touches it: the reference receives nullptr. So those right samples stay equal
    // to the input on both sides.
    auto right = testSignal (total, seed + 1);
    // The copies give the reference the same input. Both sides then process their own buffers in
    // place.
    auto referenceLeft = left, referenceRight = right;

    int position = 0;
    for (const auto& s : schedule)
        for (int block = 0; block < s.blocks; ++block, position += s.blockSize)
        {
            float* l = left.data() + position;
            float* r = right.data() + position;
            if (s.stereo)
                spring.processStereo (l, r, s.blockSize);
            else
                spring.processMono (l, s.blockSize);
            // The guard is built after the spring's call. Its scope therefore covers only the
            // reference's processing in this iteration.
            const ScopedFlushDenormals flush;
            SpringReference::process (reference, referenceLeft.data() + position,
                                      s.stereo ? referenceRight.data() + position : nullptr, s.blockSize);
        }

    int differing = 0;
    // A sample is counted once if either channel differs in any bit.
    for (size_t n = 0; n < left.size(); ++n)
        if (std::memcmp (&left[n], &referenceLeft[n], sizeof (float)) != 0
            || std::memcmp (&right[n], &referenceRight[n], sizeof (float)) != 0)
            ++differing;
    return differing;
}

struct LanesCase
{
    float rate;
    std::vector<Stretch> schedule;
};
} // namespace

TEST (ChirpLanes, EqualsSampleBySampleBitForBit)
{
    const std::vector<Stretch> monoLong { { 512, false, 60 } };
    const std::vector<Stretch> stereoLong { { 512, true, 60 } };
    // Mixes single samples, odd sizes, sizes above 512 such as 1000 and 4096, and switches between
    // mono and stereo, so that block edges fall at many points in the sections' cycles.
    const std::vector<Stretch> mixed { { 64, false, 100 },  { 64, true, 100 },  { 1, false, 37 }, { 1, true, 13 },
                                       { 1000, false, 8 },  { 7, true, 300 },   { 333, true, 9 }, { 255, false, 21 },
                                       { 4096, true, 3 },   { 3, false, 401 } };
    const LanesCase cases[] {
        { 44100.0f, monoLong }, { 44100.0f, stereoLong }, { 48000.0f, mixed },  { 22050.0f, mixed },
        { 32000.0f, mixed },    { 96000.0f, mixed },      { 192000.0f, mixed }, { 384000.0f, mixed },
    };
    for (const auto& c : cases)
    {
        // Each rate gets a fresh pair of springs, so one case's state never carries into the next.
        auto spring = makeSpring (c.rate);
        auto reference = makeSpring (c.rate);
        EXPECT_EQ (differingSamples (*spring, *reference, c.schedule, 11), 0) << c.rate;
        expectSameSpring (*spring, *reference);
    }
}

TEST (ChirpLanes, WetLevelGlideAndRestartEqualSampleBySample)
{
    auto spring = makeSpring (48000.0f);
    auto reference = makeSpring (48000.0f);
    const std::vector<Stretch> schedule { { 100, false, 20 } };
    // The springs are not reset between the calls below. State runs on across each change of mix
    // and on level, and each call gets a new seed and so a new signal.
    EXPECT_EQ (differingSamples (*spring, *reference, schedule, 3), 0);
    spring->setMix (0.2f);
    reference->setMix (0.2f);
    EXPECT_EQ (differingSamples (*spring, *reference, schedule, 4), 0);
    spring->setOn (0.0f);
    reference->setOn (0.0f);
    EXPECT_EQ (differingSamples (*spring, *reference, schedule, 5), 0);
    spring->setOn (1.0f);
    reference->setOn (1.0f);
    EXPECT_EQ (differingSamples (*spring, *reference, { { 256, true, 20 } }, 6), 0);
    expectSameSpring (*spring, *reference);
}

// Settings the spring itself never makes: block lengths cut short by short loops, sections
// out of step, and sections that must run sample by sample.
TEST (ChirpLanes, UnusualSettingsEqualSampleBySample)
{
    struct Setting
    {
        const char* name;
        void (*apply) (Spring&);
        // -1 checks only that the limit is positive. 0 is the limit these settings must produce.
        int expectedLimit; // -1: any positive limit
    };
    const Setting settings[] {
        { "short loop", [] (Spring& s) { s.chirp1.setDelayTime (0.0035f); }, -1 },
        { "no loop", [] (Spring& s) { s.chirp2.setDelayTime (0.0f); }, 0 },
        { "different stage counts and coefficients",
          [] (Spring& s)
          {
              s.chirp1.stageCount = 7;
              s.chirp1.allpassCoefficient = 0.55;
              // Calling setDelayTime again with the current delay time recomputes the delays that
              // depend on the stage count and the coefficient.
              s.chirp1.setDelayTime (s.chirp1.delayTime);
              s.chirp2.stageCount = 0;
              s.chirp2.setDelayTime (s.chirp2.delayTime);
          },
          -1 },
        { "sections out of step", [] (Spring& s) { s.chirp2.decimationCounter = 1; }, 0 },
        { "negative modulation depth", [] (Spring& s) { s.chirp1.modulationDepth = -3; }, 0 },
    };
    for (const auto& setting : settings)
    {
        auto spring = makeSpring (48000.0f);
        auto reference = makeSpring (48000.0f);
        const std::vector<Stretch> warmUp { { 128, false, 10 } };
        // The warm-up leaves non-zero state behind, so that each setting is applied in the middle
        // of a running signal.
        EXPECT_EQ (differingSamples (*spring, *reference, warmUp, 7), 0);
        setting.apply (*spring);
        setting.apply (*reference);
        // Read from the spring under test. The reference received the same setting, so its limit
        // would match.
        const int limit = ChirpLanes::blockLimit (spring->chirp1, spring->chirp2);
        if (setting.expectedLimit >= 0)
            EXPECT_EQ (limit, setting.expectedLimit) << setting.name;
        else
            EXPECT_GT (limit, 0) << setting.name;
        // Block sizes of 256 and 5 test both the long stretches and the short stretches under the
        // new limit.
        const std::vector<Stretch> schedule { { 256, false, 20 }, { 256, true, 20 }, { 5, false, 50 } };
        EXPECT_EQ (differingSamples (*spring, *reference, schedule, 8), 0) << setting.name;
        expectSameSpring (*spring, *reference);
    }
}

TEST (ChirpLanes, BlockLimitKeepsReadsOlderThanTheBlock)
{
    auto spring = makeSpring (44100.0f);
    // baseDelay 2057 and 2324 at 44100 Hz: the limit is the block length cap.
    EXPECT_EQ (ChirpLanes::blockLimit (spring->chirp1, spring->chirp2), ChirpLanes::maxBlock);
    // 0.004 s at 44100 Hz shortens the loop enough that baseDelay falls below maxBlock. baseDelay
    // then becomes the limit.
    spring->chirp1.setDelayTime (0.004f);
    EXPECT_EQ (ChirpLanes::blockLimit (spring->chirp1, spring->chirp2), spring->chirp1.baseDelay);
    // Shows that this case really lies below the cap, so the equality above is not the cap case
    // again.
    EXPECT_LT (spring->chirp1.baseDelay, ChirpLanes::maxBlock);
}
