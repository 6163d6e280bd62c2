#include "AmpTestSupport.h"

#include "dsp/JCAmpClean.h"
#include "dsp/JCAmpLead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace amptest
{
void writeKnobs (JCAmpBase& model, const Knobs& k)
{
    model.gainStage.gain = k.gain;
    model.toneStack.low = k.low;
    model.toneStack.mid = k.mid;
    model.toneStack.high = k.high;
    model.toneStack.presence = k.presence;
    model.toneStack.master = k.master;
}
} // namespace amptest

namespace
{
using namespace amptest;
using stagetest::directFormResponse;
using stagetest::polesInsideUnitCircle;

// A plucked note `seconds` long.
std::vector<float> note (double seconds, double rate, double amplitude = 0.5)
{
    return pluckedNote (static_cast<size_t> (seconds * rate), rate, amplitude);
}

// ---------------------------------------------------------------------------------
// Small-signal reference: the product of the blocks' responses, with the stage
// filters' digital responses.

Complex smallSignalResponse (const JCAmpClean& m, double hz, double rate)
{
    return directFormResponse (m.inputStage.coefficients, hz, rate)
           * directFormResponse (m.gainStage.current, hz, rate) * directFormResponse (m.toneStack.current, hz, rate)
           * tubeBlock (0.038, 22000.0, hz, rate) * onePoleHighPass (20.0, hz, rate)
           * powerBlock (5.0, 0.2, 0.7, 500.0, hz, rate) * onePoleHighPass (20.0, hz, rate) * 0.75;
}

Complex smallSignalResponse (const JCAmpLead& m, double hz, double rate)
{
    return onePoleHighPass (130.0, hz, rate) * onePoleHighPass (130.0, hz, rate)
           * directFormResponse (m.inputStage.coefficients, hz, rate)
           * directFormResponse (m.gainStage.current, hz, rate) * tubeBlock (0.25, 10000.0, hz, rate)
           * directFormResponse (m.toneStack.current, hz, rate) * tubeBlock (0.014, 7560.0, hz, rate)
           * onePoleHighPass (20.0, hz, rate) * powerBlock (5.0, 0.2, 0.5, 50.0, hz, rate)
           * onePoleHighPass (20.0, hz, rate) * 1.2;
}

// The model's stage sections, once their ramps are over, have every pole inside
// the unit circle (an unstable section could hide behind the saturating blocks that
// follow it).
template <class Model>
void expectStagesStable (const Model& m, const std::string& what)
{
    EXPECT_EQ (m.gainStage.rampCounter, m.gainStage.rampLength) << what;
    EXPECT_EQ (m.toneStack.rampCounter, m.toneStack.rampLength) << what;
    EXPECT_TRUE (polesInsideUnitCircle<4> (m.inputStage.coefficients)) << what;
    EXPECT_TRUE (polesInsideUnitCircle<2> (m.gainStage.current)) << what;
    EXPECT_TRUE (polesInsideUnitCircle<4> (m.toneStack.current)) << what;
}

// Feeds one second of silence (stereo or mono) and returns the output's peak over
// the last `tailFraction` of it.
template <class Model>
float silenceTailPeak (Model& model, float rate, bool stereo = true, double tailFraction = 0.1)
{
    std::vector<float> left (static_cast<size_t> (rate), 0.0f);
    std::vector<float> right (left.size(), 0.0f);
    if (stereo)
        processInBlocks (model, left, right, 4096);
    else
        processInBlocks (model, left, 4096);
    const auto tail = left.size() - static_cast<size_t> (tailFraction * static_cast<double> (left.size()));
    return std::max (peak (left, tail), peak (right, tail));
}

template <class Model>
class JCModel : public ::testing::Test
{
};

using JCModels = ::testing::Types<JCAmpClean, JCAmpLead>;
TYPED_TEST_SUITE (JCModel, JCModels);

TEST (JCModels, PowerSlopeMatchesTheBlockDescription)
{
    EXPECT_NEAR (powerSlope (0.2), 0.4667, 1e-4);
}

TYPED_TEST (JCModel, OffLeavesTheBlockAndTheStateAlone)
{
    TypeParam model;
    prepare (model, 48000.0f);
    auto warmUp = note (0.1, 48000.0);
    processInBlocks (model, warmUp);

    TypeParam untouched = model;
    auto block = note (0.05, 48000.0);
    auto left = block;
    auto right = block;
    model.on = false;
    model.processMono (block.data(), static_cast<int> (block.size()));
    model.processStereo (left.data(), right.data(), static_cast<int> (left.size()));
    EXPECT_EQ (block, note (0.05, 48000.0));
    EXPECT_EQ (left, block);
    EXPECT_EQ (right, block);

    // Both copies continue identically: nothing moved while the model was off.
    model.on = true;
    auto a = note (0.05, 48000.0);
    auto b = a;
    model.processMono (a.data(), static_cast<int> (a.size()));
    untouched.processMono (b.data(), static_cast<int> (b.size()));
    EXPECT_EQ (a, b);
    EXPECT_GT (peak (a), 0.0f);
}

TYPED_TEST (JCModel, ResetSilencesUntilTheStagesAreUpdated)
{
    TypeParam model;
    prepare (model, 44100.0f);
    auto played = note (0.2, 44100.0);
    processInBlocks (model, played);
    ASSERT_GT (peak (played), 0.01f);

    TypeParam updated = model;
    model.reset();
    auto afterReset = note (0.2, 44100.0);
    processInBlocks (model, afterReset);
    EXPECT_EQ (peak (afterReset), 0.0f);

    updated.reset();
    updated.updateAllStages();
    std::vector<float> silence (4410, 0.0f);
    std::vector<float> silenceRight (4410, 0.0f);
    processInBlocks (updated, silence, silenceRight);
    EXPECT_EQ (peak (silence), 0.0f);
    EXPECT_EQ (peak (silenceRight), 0.0f);

    auto sound = note (0.1, 44100.0);
    processInBlocks (updated, sound);
    EXPECT_GT (peak (sound), 0.01f);
}

TYPED_TEST (JCModel, MasterAtZeroSilences)
{
    for (float gain : { 0.0f, 0.5f, 1.0f })
    {
        TypeParam model;
        prepare (model, 48000.0f, { gain, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f });
        auto left = note (0.3, 48000.0, 1.0);
        auto right = note (0.3, 48000.0, 0.7);
        processInBlocks (model, left, right);
        EXPECT_EQ (peak (left), 0.0f);
        EXPECT_EQ (peak (right), 0.0f);
    }
}

TYPED_TEST (JCModel, ConstantInputDecaysToZero)
{
    TypeParam model;
    prepare (model, 48000.0f, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    std::vector<float> dc (3 * 48000, 0.25f);
    processInBlocks (model, dc);
    EXPECT_GT (peak (dc), 0.001f);                      // the step does pass
    EXPECT_LT (peak (dc, 2 * 48000), 1e-6f);            // the steady level does not
}

TYPED_TEST (JCModel, StereoRunsEachChannelAsMono)
{
    TypeParam mono;
    TypeParam stereo;
    TypeParam otherMono;
    prepare (mono, 44100.0f, { 0.8f, 0.3f, 0.6f, 0.9f, 0.2f, 0.7f });
    prepare (stereo, 44100.0f, { 0.8f, 0.3f, 0.6f, 0.9f, 0.2f, 0.7f });
    prepare (otherMono, 44100.0f, { 0.8f, 0.3f, 0.6f, 0.9f, 0.2f, 0.7f });

    auto m = note (0.3, 44100.0);
    auto l = m;
    auto r = m;
    processInBlocks (mono, m);
    processInBlocks (stereo, l, r);
    EXPECT_EQ (l, m);
    EXPECT_EQ (r, m);

    // Different channels do not leak into each other.
    auto left = note (0.3, 44100.0, 0.9);
    auto right = note (0.3, 44100.0, 0.1);
    auto leftAlone = left;
    auto rightAlone = right;
    mono.reset();
    mono.updateAllStages();
    otherMono.reset();
    otherMono.updateAllStages();
    stereo.reset();
    stereo.updateAllStages();
    processInBlocks (stereo, left, right);
    processInBlocks (mono, leftAlone);
    processInBlocks (otherMono, rightAlone);
    EXPECT_EQ (left, leftAlone);
    EXPECT_EQ (right, rightAlone);
}

TYPED_TEST (JCModel, MonoTouchesOnlyTheLeftState)
{
    TypeParam model;
    prepare (model, 44100.0f);
    auto played = note (0.2, 44100.0);
    processInBlocks (model, played);
    ASSERT_GT (peak (played), 0.01f);

    auto cleared = [] (const auto& history) {
        return std::all_of (std::begin (history.x), std::end (history.x), [] (double v) { return v == 0.0; })
               && std::all_of (std::begin (history.y), std::end (history.y), [] (double v) { return v == 0.0; });
    };
    EXPECT_TRUE (cleared (model.inputStage.stateRight));
    EXPECT_TRUE (cleared (model.gainStage.stateRight));
    EXPECT_TRUE (cleared (model.toneStack.stateRight));
    EXPECT_EQ (model.tubeHighPass.stateRight, 0.0);
    EXPECT_EQ (model.power.feedbackRight, 0.0);
    EXPECT_EQ (model.power.feedbackLowpass.stateRight, 0.0);
    EXPECT_EQ (model.outputHighPass.stateRight, 0.0);
    EXPECT_NE (model.outputHighPass.stateLeft, 0.0);
}

// A drive value exactly at (or within rounding of) the power stage's threshold takes
// the limit of the transfer instead of dividing by zero.
TYPED_TEST (JCModel, PowerStageHasNoSingularityAtItsThreshold)
{
    TypeParam model;
    prepare (model, 48000.0f);
    const double threshold = 0.2;
    for (double v : { threshold, std::nextafter (threshold, 1.0), std::nextafter (threshold, 0.0), threshold + 1e-12 })
    {
        model.power.clear();
        const double y = model.power.processLeft (v);
        EXPECT_TRUE (std::isfinite (y)) << v;
        EXPECT_NEAR (y, 0.0921434, 1e-6) << v;
        EXPECT_TRUE (std::isfinite (model.power.feedbackLeft)) << v;
    }
}

// The whole chain, its block constants and the output factor, against the
// small-signal model built from the block descriptions.
TYPED_TEST (JCModel, SmallSignalResponseMatchesTheChain)
{
    const Knobs settings[] { Knobs {}, { 1.0f, 0.2f, 0.9f, 0.1f, 0.8f, 1.0f } };
    for (float rate : { 44100.0f, 96000.0f })
        for (const auto& knobs : settings)
            for (double hz : { 100.0, 1000.0, 5000.0 })
            {
                TypeParam model;
                prepare (model, rate, knobs);
                const double amplitude = 1e-7;
                const auto settle = static_cast<size_t> (3 * rate);
                const auto length = static_cast<size_t> (rate); // a whole number of cycles
                std::vector<float> signal (settle + length);
                for (size_t n = 0; n < signal.size(); ++n)
                    signal[n] = static_cast<float> (amplitude * std::cos (2.0 * pi * hz * static_cast<double> (n) / rate));
                processInBlocks (model, signal);

                Complex measured = 0.0;
                for (size_t n = settle; n < signal.size(); ++n)
                    measured += static_cast<double> (signal[n]) * std::polar (1.0, -2.0 * pi * hz * static_cast<double> (n) / rate);
                measured *= 2.0 / (amplitude * static_cast<double> (length));

                const Complex expected = smallSignalResponse (model, hz, rate);
                EXPECT_NEAR (std::abs (measured - expected), 0.0, 1e-4 * std::abs (expected))
                    << hz << " Hz at " << rate << ": " << measured << " vs " << expected;
            }
}

TYPED_TEST (JCModel, RateChangeRetunesBlocksAndRampsTheStages)
{
    TypeParam model;
    prepare (model, 44100.0f);
    auto played = note (0.1, 44100.0);
    processInBlocks (model, played);
    const double tubeHighPassState = model.tubeHighPass.stateLeft;
    const double powerLowpassState = model.power.feedbackLowpass.stateLeft;
    const double outputHighPassState = model.outputHighPass.stateLeft;
    const double toneStackHistory = model.toneStack.stateLeft.y[0];
    ASSERT_NE (powerLowpassState, 0.0);

    model.setSampleRate (88200.0f);
    // Retuned, but the filters keep their history; only the blocks' states restart.
    EXPECT_EQ (model.tubeHighPass.stateLeft, tubeHighPassState);
    EXPECT_EQ (model.power.feedbackLowpass.stateLeft, powerLowpassState);
    EXPECT_EQ (model.outputHighPass.stateLeft, outputHighPassState);
    EXPECT_EQ (model.toneStack.stateLeft.y[0], toneStackHistory);
    EXPECT_DOUBLE_EQ (model.tubeHighPass.a1, -std::exp (-2.0 * pi * 20.0 / 88200.0));
    EXPECT_DOUBLE_EQ (model.outputHighPass.a1, -std::exp (-2.0 * pi * 20.0 / 88200.0));
    const double lowpassHz = TypeParam::powerLowpassHz;
    EXPECT_DOUBLE_EQ (model.power.feedbackLowpass.a1, -std::exp (-2.0 * pi * lowpassHz / 88200.0));
    EXPECT_EQ (model.toneStack.rampLength, 4096);
    EXPECT_EQ (model.gainStage.rampLength, 4096);
    EXPECT_EQ (model.toneStack.rampCounter, 0); // gliding to the new rate's coefficients
    EXPECT_NE (model.toneStack.current.a[1], model.toneStack.target.a[1]);
    EXPECT_EQ (model.power.feedbackLeft, 0.0);
}

// Acceptance for end stops: knobs moved to 0 and 1 while a note rings must leave no
// tone behind, in particular none at half the sample rate.
struct EndStopCase
{
    const char* name;
    Knobs knobs;
};

template <class Model>
void expectSilenceAfterMove (float rate, const Knobs& moved, bool stereo, const char* name)
{
    Model model;
    prepare (model, rate);
    auto left = note (0.5, rate, 0.8);
    auto right = note (0.5, rate, 0.6);
    const int half = static_cast<int> (left.size() / 2);
    auto play = [&] (int offset) {
        if (stereo)
            model.processStereo (left.data() + offset, right.data() + offset, half);
        else
            model.processMono (left.data() + offset, half);
    };
    play (0);
    writeKnobs (model, moved);
    model.gainStage.updateCoefficients();
    model.toneStack.updateCoefficients();
    play (half);

    // Below 1e-6 by the end of one second of silence, and through the next second.
    const std::string what = std::string (name) + " at " + std::to_string (rate) + (stereo ? " stereo" : " mono");
    EXPECT_LT (silenceTailPeak (model, rate, stereo), 1e-6f) << what;
    EXPECT_LT (silenceTailPeak (model, rate, stereo, 1.0), 1e-6f) << what;
    expectStagesStable (model, what);
}

TYPED_TEST (JCModel, KnobsMovedToEndStopsWhileRingingLeaveSilence)
{
    std::vector<EndStopCase> cases;
    const char* names[] { "gain", "low", "mid", "high", "presence", "master" };
    for (int k = 0; k < 6; ++k)
        for (float value : { 0.0f, 1.0f, 0.001f, 0.999f })
        {
            Knobs knobs = Knobs {};
            float* fields[] { &knobs.gain, &knobs.low, &knobs.mid, &knobs.high, &knobs.presence, &knobs.master };
            *fields[k] = value;
            cases.push_back ({ names[k], knobs });
        }
    cases.push_back ({ "all at 1", { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } });
    cases.push_back ({ "all at 0", { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } });
    cases.push_back ({ "bass 1, treble 0", { 0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.5f } });
    cases.push_back ({ "treble 1, presence 1, master 0", { 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f } });
    cases.push_back ({ "treble 0, mid 0, presence 1, master 0", { 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f } });

    for (const auto& c : cases)
    {
        expectSilenceAfterMove<TypeParam> (44100.0f, c.knobs, false, c.name);
        expectSilenceAfterMove<TypeParam> (44100.0f, c.knobs, true, c.name);
        expectSilenceAfterMove<TypeParam> (96000.0f, c.knobs, true, c.name);
    }
}

// Every model rate the processor can produce (host rates up to 384 kHz, doubled with
// oversampling), random knob settings moved while a note rings: the output stays
// finite and within what the power stage can deliver, decays on silence, and the
// sections end stable.
TYPED_TEST (JCModel, StableAtEveryModelRateForRandomKnobs)
{
    std::mt19937 random (5778);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 4);
    auto draw = [&] {
        const int p = pick (random);
        return p == 0 ? 0.0f : p == 1 ? 1.0f : uniform (random);
    };
    auto drawKnobs = [&] { return Knobs { draw(), draw(), draw(), draw(), draw(), draw() }; };

    // The power stage's output lies in [1 - exp(-offset), 1]; a high-pass of it cannot
    // leave the span of that interval.
    const double bound = TypeParam::outputGain * (1.0 + 1.4678099890406453) * 1.0001;

    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f,
                        352800.0f, 384000.0f, 576000.0f, 705600.0f, 768000.0f })
        for (int trial = 0; trial < 2; ++trial)
        {
            TypeParam model;
            prepare (model, rate, drawKnobs());
            auto left = note (0.3, rate, 0.5);
            auto right = note (0.3, rate, 0.2);
            const auto half = left.size() / 2;
            model.processStereo (left.data(), right.data(), static_cast<int> (half));
            writeKnobs (model, drawKnobs());
            model.gainStage.updateCoefficients();
            model.toneStack.updateCoefficients();
            model.processStereo (left.data() + half, right.data() + half, static_cast<int> (left.size() - half));

            for (float v : left)
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= bound) << v << " at " << rate;
            for (float v : right)
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= bound) << v << " at " << rate;

            // Below 1e-6 within a few seconds of silence, and staying there. The slowest
            // tails come from the gain moved towards 0 while the note rings: the gain
            // network's lowest pole then lies near 0.3 Hz (a factor of about 7 per
            // second), and the Drive channel's first tube stage can hold its swing
            // until that tail has fallen.
            float tail = 1.0f;
            for (int second = 0; second < 5 && tail >= 1e-6f; ++second)
                tail = silenceTailPeak (model, rate);
            EXPECT_LT (tail, 1e-6f) << rate;
            EXPECT_LT (silenceTailPeak (model, rate, true, 1.0), 1e-6f) << rate;
            expectStagesStable (model, std::to_string (rate));
        }
}
} // namespace
