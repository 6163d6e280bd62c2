#include "effects/BypassFadeFx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// An effect whose wet output is a fixed value, so that the output of a fading block
// shows the mix directly: out = (1 - mix) x dry + mix x wetValue. It records the
// order of its state and coefficient calls and can run a callback in the middle of
// a block, standing in for another thread.
class FixedWetFx : public BypassFadeFx
{
public:
    FixedWetFx() : BypassFadeFx ("Fixed wet")
    {
        allocateParameters (2);
    }

    void clearState() override { calls += "S"; }
    void initCoefficients() override { calls += "C"; }

    void processStereo (double* left, double* right, int numSamples) override { stereo (left, right, numSamples); }
    void processMono (double* samples, int numSamples) override { mono (samples, numSamples); }
    void processStereo (float* left, float* right, int numSamples) override { stereo (left, right, numSamples); }
    void processMono (float* samples, int numSamples) override { mono (samples, numSamples); }

    double wetValue = 0.0;
    std::string calls;
    int wetSamples = 0;  // samples that ran through the wet path
    int callbackAt = -1; // wet sample number at which `callback` runs
    std::function<void()> callback;

private:
    void tick()
    {
        if (wetSamples++ == callbackAt && callback)
            callback();
    }

    template <typename Sample>
    void stereo (Sample* left, Sample* right, int numSamples)
    {
        if (! beginBlock (left != nullptr && right != nullptr, numSamples))
            return;
        runStereo (left, right, numSamples, [this] (Sample, Sample) {
            tick();
            return StereoFrame { wetValue, wetValue };
        });
    }

    template <typename Sample>
    void mono (Sample* samples, int numSamples)
    {
        if (! beginBlock (samples != nullptr, numSamples))
            return;
        runMono (samples, numSamples, [this] (Sample) {
            tick();
            return wetValue;
        });
    }
};

std::vector<double> ones (int n) { return std::vector<double> (static_cast<size_t> (n), 1.0); }

// Switches on (or off) and takes the first crossfade, which jumps to its target.
void startAt (FixedWetFx& fx, float rate, bool on)
{
    fx.setSampleRate (rate);
    fx.setParameter (0, on ? 1.0f : 0.0f);
    fx.reset();
    fx.startBypassFade();
}

bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

TEST (BypassFadeFx, FadeLengthIsFloorOfRateTimes25Milliseconds)
{
    FixedWetFx fx;
    EXPECT_EQ (fx.fadeLength, 220);
    EXPECT_EQ (fx.fadeLengthDouble, 220.0);

    const struct { float rate; int length; } cases[] {
        { 16000.0f, 400 }, { 22050.0f, 551 }, { 32000.0f, 800 }, { 44100.0f, 1102 }, { 48000.0f, 1200 },
        { 88200.0f, 2205 }, { 96000.0f, 2400 }, { 192000.0f, 4800 }, { 352800.0f, 8820 }, { 384000.0f, 9600 },
    };
    for (const auto& c : cases)
    {
        fx.setSampleRate (c.rate);
        EXPECT_EQ (fx.fadeLength, c.length) << c.rate;
        EXPECT_EQ (fx.fadeLengthDouble, static_cast<double> (c.length)) << c.rate;
    }
}

TEST (BypassFadeFx, RefusesRatesThatAreNotPositiveFiniteNumbers)
{
    FixedWetFx fx;
    fx.setSampleRate (48000.0f);
    for (float bad : { 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        fx.setSampleRate (bad);
        EXPECT_EQ (fx.sampleRate, 48000.0f);
        EXPECT_EQ (fx.fadeLength, 1200);
    }
}

TEST (BypassFadeFx, FirstFadeAfterConstructionOrResetJumpsToTarget)
{
    FixedWetFx fx;
    fx.wetValue = 0.25;
    fx.setParameter (0, 1.0f);
    fx.startBypassFade();
    EXPECT_FALSE (fx.firstFade);
    EXPECT_TRUE (fx.on.load());
    auto block = ones (8);
    fx.processMono (block.data(), 8);
    for (double x : block)
        EXPECT_EQ (x, 0.25);

    // Half-way through a fade-out, a reset re-arms the jump.
    fx.setParameter (0, 0.0f);
    fx.startBypassFade();
    block = ones (fx.fadeLength / 2);
    fx.processMono (block.data(), static_cast<int> (block.size()));
    EXPECT_GT (fx.fadeMix, 0.4);
    fx.reset();
    EXPECT_TRUE (fx.firstFade);
    EXPECT_EQ (fx.fadeMix, 0.0);
    EXPECT_EQ (fx.fadeCounter, 0);
    EXPECT_EQ (fx.fadeIncrement, 0.0);
    EXPECT_TRUE (fx.on.load());
    EXPECT_EQ (fx.fadeTarget.load(), 0.0);

    fx.setParameter (0, 1.0f);
    fx.startBypassFade();
    EXPECT_EQ (fx.fadeMix, 1.0);
    block = ones (4);
    fx.processMono (block.data(), 4);
    EXPECT_EQ (block[0], 0.25);
}

TEST (BypassFadeFx, FirstFadeToOffLeavesTheEffectOff)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, false);
    EXPECT_FALSE (fx.on.load());
    EXPECT_EQ (fx.fadeMix, 0.0);
    auto block = ones (16);
    fx.processMono (block.data(), 16);
    EXPECT_EQ (fx.wetSamples, 0);
    for (double x : block)
        EXPECT_EQ (x, 1.0);
}

TEST (BypassFadeFx, FadeInFollowsTheLinearMixLawAndEndsExactlyWet)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, false);
    auto block = ones (1);
    fx.processMono (block.data(), 1);  // the jump to "off" ends
    ASSERT_FALSE (fx.on.load());

    fx.setParameter (0, 1.0f);
    fx.startBypassFade();
    EXPECT_EQ (fx.calls.substr (fx.calls.size() - 2), "CS");  // coefficients, then state

    const int length = fx.fadeLength;
    ASSERT_EQ (length, 1102);
    block = ones (length + 100);
    fx.processMono (block.data(), static_cast<int> (block.size()));
    // With wet 0 the output is 1 - mix: the mix after k steps is k / length.
    for (int k = 1; k < length; ++k)
        ASSERT_NEAR (1.0 - block[static_cast<size_t> (k - 1)], static_cast<double> (k) / length, 1e-12) << k;
    for (size_t k = static_cast<size_t> (length) - 1; k < block.size(); ++k)
        ASSERT_EQ (block[k], 0.0) << k;
    EXPECT_FALSE (fx.fading);
    EXPECT_TRUE (fx.on.load());
}

// Every rate whose repeated addition misses the end tests: the crossfade must still
// end after fadeLength samples and switch the effect off at the end of that block.
class FadeOutEnd : public testing::TestWithParam<float>
{
};

TEST_P (FadeOutEnd, SwitchesOffAndReturnsTheNextBlockUntouched)
{
    FixedWetFx fx;
    fx.wetValue = -3.0;
    startAt (fx, GetParam(), true);
    const int length = fx.fadeLength;

    fx.setParameter (0, 0.0f);
    EXPECT_TRUE (fx.on.load());  // switching off only lowers the target
    fx.startBypassFade();

    // The fade ends 10 samples before the end of a block.
    auto block = ones (length + 10);
    fx.processMono (block.data(), static_cast<int> (block.size()));
    EXPECT_NEAR (block[0], (1.0 - 1.0 / length) * -3.0 + 1.0 / length, 1e-12);
    for (size_t k = static_cast<size_t> (length) - 1; k < block.size(); ++k)
        ASSERT_EQ (block[k], 1.0) << k;
    EXPECT_EQ (fx.fadeMix, 0.0);
    EXPECT_FALSE (fx.fading);
    EXPECT_FALSE (fx.on.load());

    std::vector<double> next { 0.5, -0.25, std::numeric_limits<double>::quiet_NaN(), 1e-310, 7.0 };
    const auto before = next;
    const int wetBefore = fx.wetSamples;
    fx.processMono (next.data(), static_cast<int> (next.size()));
    EXPECT_TRUE (sameBits (next, before));
    EXPECT_EQ (fx.wetSamples, wetBefore);
}

INSTANTIATE_TEST_SUITE_P (Rates, FadeOutEnd, testing::Values (44100.0f, 16000.0f, 32000.0f, 48000.0f, 96000.0f, 352800.0f));

TEST (BypassFadeFx, FadeOutEndingInOneBlockKeepsRunningToTheBlockEnd)
{
    FixedWetFx fx;
    fx.wetValue = 2.0;
    startAt (fx, 48000.0f, true);
    fx.setParameter (0, 0.0f);
    fx.startBypassFade();

    // Blocks of 500: the 1200-sample fade ends in the third block, at its 200th sample.
    for (int b = 0; b < 3; ++b)
    {
        auto block = ones (500);
        fx.processMono (block.data(), 500);
        EXPECT_EQ (fx.on.load(), b < 2) << b;
        if (b == 2)
        {
            for (size_t k = 199; k < 500; ++k)
                ASSERT_EQ (block[k], 1.0);
        }
    }
    EXPECT_EQ (fx.wetSamples, 1500);
}

TEST (BypassFadeFx, SwitchingOnDuringFadeOutClearsStateAndRisesWithoutJump)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, true);
    fx.setParameter (0, 0.0f);
    fx.startBypassFade();
    auto block = ones (300);
    fx.processMono (block.data(), 300);
    const double mixBefore = fx.fadeMix;
    ASSERT_NEAR (mixBefore, 1.0 - 300.0 / 1102.0, 1e-12);

    fx.calls.clear();
    fx.setParameter (0, 1.0f);
    fx.startBypassFade();
    EXPECT_EQ (fx.calls, "CS");
    EXPECT_EQ (fx.fadeMix, mixBefore);
    EXPECT_NEAR (fx.fadeIncrement, (1.0 - mixBefore) / 1102.0, 1e-15);

    block = ones (1102);
    fx.processMono (block.data(), 1102);
    EXPECT_NEAR (1.0 - block[0], mixBefore + (1.0 - mixBefore) / 1102.0, 1e-12);
    EXPECT_EQ (block.back(), 0.0);
    EXPECT_EQ (fx.fadeMix, 1.0);

    // Switching off does not clear the state.
    fx.calls.clear();
    fx.setParameter (0, 0.0f);
    fx.startBypassFade();
    EXPECT_EQ (fx.calls, "");
}

TEST (BypassFadeFx, StereoMixesBothChannelsAndFloatBlocksMixInDouble)
{
    FixedWetFx fx;
    fx.wetValue = 0.5;
    startAt (fx, 44100.0f, true);
    fx.setParameter (0, 0.0f);
    fx.startBypassFade();

    std::vector<float> left (4, 1.0f), right (4, -1.0f);
    fx.processStereo (left.data(), right.data(), 4);
    double mix = 1.0;
    for (size_t k = 0; k < 4; ++k)
    {
        mix += -1.0 * (1.0 / 1102.0);
        EXPECT_EQ (left[k], static_cast<float> ((1.0 - mix) * 1.0 + mix * 0.5));
        EXPECT_EQ (right[k], static_cast<float> ((1.0 - mix) * -1.0 + mix * 0.5));
    }
}

TEST (BypassFadeFx, OffEffectLeavesEveryVariantBitForBitUnchanged)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, false);
    auto flush = ones (1);
    fx.processMono (flush.data(), 1);
    ASSERT_FALSE (fx.on.load());
    const int wetBefore = fx.wetSamples;

    std::vector<double> dl { 0.1, -0.2, std::numeric_limits<double>::infinity() }, dr { 3.0, -0.0, 1e-320 };
    std::vector<float> fl { 0.1f, -0.2f, std::numeric_limits<float>::quiet_NaN() }, fr { 3.0f, -0.0f, 1e-40f };
    const auto dl0 = dl, dr0 = dr;
    const auto fl0 = fl, fr0 = fr;
    fx.processStereo (dl.data(), dr.data(), 3);
    fx.processMono (dl.data(), 3);
    fx.processStereo (fl.data(), fr.data(), 3);
    fx.processMono (fl.data(), 3);
    EXPECT_TRUE (sameBits (dl, dl0));
    EXPECT_TRUE (sameBits (dr, dr0));
    EXPECT_EQ (std::memcmp (fl.data(), fl0.data(), 3 * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (fr.data(), fr0.data(), 3 * sizeof (float)), 0);
    EXPECT_EQ (fx.wetSamples, wetBefore);
}

TEST (BypassFadeFx, EmptyOrMissingBlocksChangeNothing)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, true);
    fx.setParameter (0, 0.0f);
    fx.requestBypassFade();
    fx.processMono (static_cast<double*> (nullptr), 16);
    fx.processStereo (static_cast<float*> (nullptr), nullptr, 16);
    double x = 1.0;
    fx.processMono (&x, 0);
    fx.processMono (&x, -5);
    EXPECT_EQ (fx.fadeMix, 1.0);
    EXPECT_EQ (fx.wetSamples, 0);

    // The request is still pending and is taken over by the next real block.
    fx.processMono (&x, 1);
    EXPECT_LT (fx.fadeMix, 1.0);
    EXPECT_TRUE (fx.fading);
}

TEST (BypassFadeFx, RequestedFadeStartsAtTheNextBlock)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, true);
    auto block = ones (64);
    fx.processMono (block.data(), 64);

    // Switched off from another thread in the middle of a block: the block keeps its
    // full wet mix; the next one starts the fade.
    fx.callbackAt = fx.wetSamples + 10;
    fx.callback = [&fx] {
        fx.setOnValue (0.0f);
        fx.requestBypassFade();
    };
    fx.processMono (block.data(), 64);
    EXPECT_EQ (fx.fadeMix, 1.0);
    EXPECT_FALSE (fx.fading);

    fx.processMono (block.data(), 64);
    EXPECT_TRUE (fx.fading);
    EXPECT_NEAR (fx.fadeMix, 1.0 - 64.0 / 1102.0, 1e-12);

    // Switched on from another thread mid-block: state is cleared only at the next block.
    fx.calls.clear();
    fx.callbackAt = fx.wetSamples + 5;
    fx.callback = [&fx] {
        fx.setOnValue (1.0f);
        fx.requestBypassFade();
        EXPECT_EQ (fx.calls, "");
    };
    fx.processMono (block.data(), 64);
    EXPECT_EQ (fx.calls, "");
    fx.processMono (block.data(), 64);
    EXPECT_EQ (fx.calls, "CS");
}

TEST (BypassFadeFx, SwitchOnRequestedWhileFadeOutEndsIsNotLost)
{
    FixedWetFx fx;
    fx.wetValue = 0.0;
    startAt (fx, 44100.0f, true);
    fx.setOnValue (0.0f);
    fx.startBypassFade();

    // The setter switches on after the fade has reached 0.0 but before the block ends,
    // where the crossfade clears `on`.
    fx.callbackAt = 1102 + 20;
    fx.callback = [&fx] {
        fx.setOnValue (1.0f);
        fx.requestBypassFade();
    };
    auto block = ones (1200);
    fx.processMono (block.data(), 1200);
    EXPECT_FALSE (fx.on.load());

    block = ones (1102);
    fx.processMono (block.data(), 1102);
    EXPECT_TRUE (fx.on.load());
    EXPECT_NEAR (block[0], 1.0 - 1.0 / 1102.0, 1e-12);
    EXPECT_EQ (block.back(), 0.0);
    EXPECT_EQ (fx.fadeMix, 1.0);
}

TEST (BypassFadeFx, OnRaisedWithoutFadeKeepsAnIdleEffectDry)
{
    FixedWetFx fx;
    startAt (fx, 44100.0f, true);
    fx.setParameter (0, 0.0f);
    fx.startBypassFade();
    auto block = ones (1102);
    fx.processMono (block.data(), 1102);
    ASSERT_FALSE (fx.on.load());
    const int wetBefore = fx.wetSamples;

    // The owner's setter raises `on` first and asks for the fade just after.
    fx.on = true;
    fx.fadeTarget = 1.0;
    block = ones (4);
    fx.processMono (block.data(), 4);
    for (double x : block)
        EXPECT_EQ (x, 1.0);
    EXPECT_EQ (fx.wetSamples, wetBefore);

    fx.requestBypassFade();
    fx.processMono (block.data(), 4);
    EXPECT_TRUE (fx.fading);
    EXPECT_NEAR (block[0], 1.0 - 1.0 / 1102.0, 1e-12);
}

// However a switch-off reaches an effect that is already off, its next block is
// skipped and leaves no crossfade pending: `on` raised again without a crossfade then
// keeps the effect dry, computing nothing, until the crossfade is asked for.
TEST (BypassFadeFx, SwitchOffTakenWhileOffLeavesNoFadePending)
{
    const struct { const char* how; void (*switchOff) (FixedWetFx&); } cases[] {
        { "first fade after a reset", [] (FixedWetFx& fx) { fx.reset(); fx.startBypassFade(); } },
        { "fade started on the audio thread", [] (FixedWetFx& fx) { fx.startBypassFade(); } },
        { "fade requested from another thread", [] (FixedWetFx& fx) { fx.requestBypassFade(); } },
    };
    for (const auto& c : cases)
    {
        FixedWetFx fx;
        fx.wetValue = 0.5;
        startAt (fx, 44100.0f, true);
        fx.setParameter (0, 0.0f);
        fx.startBypassFade();
        auto block = ones (1102);
        fx.processMono (block.data(), 1102);
        ASSERT_FALSE (fx.on.load()) << c.how;
        const int wetBefore = fx.wetSamples;

        c.switchOff (fx);
        block = ones (4);
        fx.processMono (block.data(), 4);
        EXPECT_TRUE (sameBits (block, ones (4))) << c.how;
        EXPECT_FALSE (fx.fading) << c.how;
        EXPECT_FALSE (fx.on.load()) << c.how;
        EXPECT_EQ (fx.fadeMix, 0.0) << c.how;

        fx.setOnValue (1.0f);
        fx.processMono (block.data(), 4);
        EXPECT_TRUE (sameBits (block, ones (4))) << c.how;
        EXPECT_EQ (fx.wetSamples, wetBefore) << c.how;
        EXPECT_TRUE (fx.on.load()) << c.how;

        fx.requestBypassFade();
        fx.processMono (block.data(), 4);
        EXPECT_NEAR (block[0], 1.0 - 0.5 / 1102.0, 1e-12) << c.how;
    }
}

TEST (BypassFadeFx, ParameterIndexZeroSwitchesAndOtherIndexesOnlyStore)
{
    FixedWetFx fx;
    fx.setParameter (1, 0.75f);
    EXPECT_EQ (fx.getParameter (1), 0.75f);
    EXPECT_FALSE (fx.on.load());
    EXPECT_EQ (fx.fadeTarget.load(), 0.0);

    const struct { float value; bool on; double target; } cases[] {
        { 1.0f, true, 1.0 }, { 0.0f, true, 0.0 }, { 0.3f, true, 1.0 }, { -1.0f, true, 0.0 },
    };
    for (const auto& c : cases)
    {
        fx.setParameter (0, c.value);
        EXPECT_EQ (fx.getParameter (0), c.value);
        EXPECT_EQ (fx.on.load(), c.on) << c.value;
        EXPECT_EQ (fx.fadeTarget.load(), c.target) << c.value;
    }

    fx.setParameter (0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (fx.getParameter (0), -1.0f);
}
} // namespace
