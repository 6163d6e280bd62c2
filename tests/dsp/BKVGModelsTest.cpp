#include "AmpTestSupport.h"

#include "dsp/BKVGAmpClean.h"
#include "dsp/BKVGAmpLead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace amptest
{
void writeKnobs (BKVGAmpBase& model, const Knobs& k)
{
    model.gainStage.gain = k.gain;
    model.toneStack.low = k.low;
    model.toneStack.mid = k.mid;
    model.toneStack.high = k.high;
    model.presenceStage.presence = k.presence;
    model.masterVolume.setTarget (k.master);
}
} // namespace amptest

namespace
{
using namespace amptest;
using stagetest::digitalResponse;

// What the processor does on reselecting a model: reset, write every knob, update all.
template <class Model>
void select (Model& model, const Knobs& k)
{
    model.reset();
    writeKnobs (model, k);
    model.updateAllStages();
    model.on = true;
}

// The knobs as the processor changes them one at a time during playback.
enum class Knob { gain, low, mid, high, presence, master };

template <class Model>
void turn (Model& model, Knob knob, float value)
{
    switch (knob)
    {
        case Knob::gain: model.gainStage.gain = value; model.gainStage.updateCoefficients(); break;
        case Knob::low: model.toneStack.low = value; model.toneStack.updateCoefficients(); break;
        case Knob::mid: model.toneStack.mid = value; model.toneStack.updateCoefficients(); break;
        case Knob::high: model.toneStack.high = value; model.toneStack.updateCoefficients(); break;
        case Knob::presence: model.presenceStage.presence = value; model.presenceStage.updateCoefficients(); break;
        case Knob::master: model.masterVolume.setTarget (value); model.masterVolume.startRamp(); break;
    }
}

constexpr Knob allKnobs[] { Knob::gain, Knob::low, Knob::mid, Knob::high, Knob::presence, Knob::master };

// Runs a float signal through the model in blocks of 256, mono or stereo (both
// channels the same); returns the (left) output.
template <class Model>
std::vector<float> run (Model& model, std::vector<float> signal, bool stereo = false)
{
    if (stereo)
    {
        std::vector<float> right = signal;
        processInBlocks (model, signal, right, 256);
    }
    else
    {
        processInBlocks (model, signal, 256);
    }
    return signal;
}

template <class Model>
class BKVGModel : public ::testing::Test
{
};
using Models = ::testing::Types<BKVGAmpClean, BKVGAmpLead>;
TYPED_TEST_SUITE (BKVGModel, Models);

TYPED_TEST (BKVGModel, OffLeavesBlockAndStateUntouched)
{
    TypeParam model;
    prepare (model, 44100.0f);
    run (model, pluckedNote (3000, 44100.0));
    TypeParam copy = model;

    model.on = false;
    const auto input = pluckedNote (512, 44100.0);
    auto left = input, right = input, mono = input;
    model.processStereo (left.data(), right.data(), 512);
    model.processMono (mono.data(), 512);
    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ (left[i], input[i]);
        ASSERT_EQ (right[i], input[i]);
        ASSERT_EQ (mono[i], input[i]);
    }

    // The model goes on exactly where it stood.
    model.on = true;
    const auto a = run (model, input, true);
    const auto b = run (copy, input, true);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

TYPED_TEST (BKVGModel, SilenceAfterResetAndUpdateIsExactlyZero)
{
    for (float rate : { 44100.0f, 768000.0f })
    {
        TypeParam model;
        prepare (model, rate);
        for (bool stereo : { false, true })
            for (float x : run (model, std::vector<float> (4096, 0.0f), stereo))
                ASSERT_EQ (x, 0.0f);

        // Again after playing: reselection clears every history.
        run (model, pluckedNote (4096, rate));
        select (model, Knobs {});
        for (bool stereo : { false, true })
            for (float x : run (model, std::vector<float> (4096, 0.0f), stereo))
                ASSERT_EQ (x, 0.0f);
    }
}

TYPED_TEST (BKVGModel, MasterAtZeroSilencesAfterOneRampLength)
{
    for (float rate : { 32000.0f, 44100.0f })
    {
        TypeParam model;
        prepare (model, rate, Knobs { 0.8f, 0.5f, 0.5f, 0.5f, 0.8f, 1.0f });
        const int rampLength = model.masterVolume.rampLength;
        EXPECT_EQ (rampLength, rate < 34050.0f ? 1024 : 2048);
        auto signal = pluckedNote (rampLength * 4, rate, 0.5);
        std::vector<float> first (signal.begin(), signal.begin() + rampLength);
        EXPECT_GT (peak (run (model, first)), 0.01f);

        turn (model, Knob::master, 0.0f);
        std::vector<float> rest (signal.begin() + rampLength, signal.end());
        const auto out = run (model, rest);
        EXPECT_GT (peak (std::vector<float> (out.begin(), out.begin() + rampLength / 2)), 0.001f);
        EXPECT_LT (peak (out, static_cast<size_t> (rampLength)), 1e-9f) << rate;
        EXPECT_LT (std::abs (model.masterVolume.current), 1e-12);
    }
}

TYPED_TEST (BKVGModel, ConstantInputDecaysToZero)
{
    for (float level : { -0.5f, 0.05f, 1.0f })
    {
        TypeParam model;
        prepare (model, 44100.0f, Knobs { 1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f });
        const auto out = run (model, std::vector<float> (44100 * 4, level));
        EXPECT_GT (peak (out), 0.001f);
        EXPECT_LT (peak (out, out.size() - 4410), 1e-4f) << level;
    }
}

// A rate change retunes the one-poles and the blocks: the filters keep their history,
// only the tube and power states restart from 0 (clearing is the task of reset).
TYPED_TEST (BKVGModel, RateChangeKeepsFilterHistoriesAndRestartsTheBlocks)
{
    TypeParam model;
    prepare (model, 44100.0f);
    run (model, sustainedNote (2205, 44100.0, 0.5));
    const double tubeHighPassState = model.tubeHighPass.stateLeft;
    const double powerLowpassState = model.power.feedbackLowpass.stateLeft;
    const double outputHighPassState = model.outputHighPass.stateLeft;
    const double presenceHistory = model.presenceStage.stateLeft.y[0];
    ASSERT_NE (powerLowpassState, 0.0);

    model.setSampleRate (88200.0f);
    EXPECT_EQ (model.tubeHighPass.stateLeft, tubeHighPassState);
    EXPECT_EQ (model.power.feedbackLowpass.stateLeft, powerLowpassState);
    EXPECT_EQ (model.outputHighPass.stateLeft, outputHighPassState);
    EXPECT_EQ (model.presenceStage.stateLeft.y[0], presenceHistory);
    EXPECT_DOUBLE_EQ (model.power.feedbackLowpass.a1, -std::exp (-2.0 * pi * 20.0 / 88200.0));
    EXPECT_EQ (model.power.feedbackLeft, 0.0);
    EXPECT_EQ (model.tube.stateLeft, 0.0);
    EXPECT_EQ (model.tube.biasLeft, 0.0);
    EXPECT_EQ (model.masterVolume.rampLength, 4096);
}

TYPED_TEST (BKVGModel, StereoWithIdenticalChannelsEqualsMono)
{
    for (float rate : { 44100.0f, 96000.0f, 768000.0f })
    {
        TypeParam mono, stereo;
        prepare (mono, rate);
        prepare (stereo, rate);
        const auto signal = pluckedNote (static_cast<int> (rate / 4), rate, 0.8);
        std::vector<float> left = signal, right = signal, single = signal;
        const int half = static_cast<int> (signal.size() / 2);
        mono.processMono (single.data(), half);
        stereo.processStereo (left.data(), right.data(), half);
        for (TypeParam* m : { &mono, &stereo })
        {
            turn (*m, Knob::low, 0.9f);
            turn (*m, Knob::presence, 0.1f);
            turn (*m, Knob::master, 0.7f);
        }
        const int rest = static_cast<int> (signal.size()) - half;
        mono.processMono (single.data() + half, rest);
        stereo.processStereo (left.data() + half, right.data() + half, rest);
        for (size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_EQ (left[i], single[i]) << rate << " sample " << i;
            ASSERT_EQ (right[i], single[i]) << rate << " sample " << i;
        }
    }
}

// The master gain multiplies the output: the first value jumps, a change glides over
// the ramp length, and a change during a glide restarts from the gain reached.
TYPED_TEST (BKVGModel, MasterGainJumpsFirstThenGlides)
{
    constexpr float rate = 48000.0f;
    TypeParam reference, model;
    prepare (reference, rate, Knobs { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f });
    prepare (model, rate, Knobs { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f });
    const int length = model.masterVolume.rampLength;
    ASSERT_EQ (length, 2048);

    const auto signal = pluckedNote (length * 4, rate, 0.4);
    auto a = signal, b = signal;
    auto expectGain = [&] (int from, int to, auto gainAt) {
        reference.processMono (a.data() + from, to - from);
        model.processMono (b.data() + from, to - from);
        for (int n = from; n < to; ++n)
        {
            if (std::abs (a[static_cast<size_t> (n)]) > 1e-4f)
            {
                ASSERT_NEAR (b[static_cast<size_t> (n)] / a[static_cast<size_t> (n)], gainAt (n), 1e-5) << n;
            }
        }
    };

    // The clean channel's first gain jumps; the drive channel's glides up from 0 in both
    // models alike, which leaves the ratio at 0.25 as well.
    expectGain (0, length, [] (int) { return 0.25; });
    const int t1 = length, t2 = length + 512;
    turn (model, Knob::master, 0.75f);  // glide 0.25 -> 0.75 over 2048
    expectGain (t1, t2, [&] (int n) { return 0.25 + 0.5 * (n - t1 + 1) / length; });
    turn (model, Knob::master, 0.0f);   // from 0.375: glide to 0 over 2048
    expectGain (t2, t2 + length, [&] (int n) { return 0.375 * (1.0 - double (n - t2 + 1) / length); });
    EXPECT_NEAR (model.masterVolume.current, 0.0, 1e-12);
}

// Small signals pass the chain linearly: the model's gain and phase at 1 kHz are the
// product of its blocks' responses as each is defined on its own.
template <class Model>
Complex measuredGain (Model& model, double rate, double hz)
{
    const int settle = static_cast<int> (rate);
    const int measure = static_cast<int> (rate / 2);
    std::vector<float> signal (static_cast<size_t> (settle + measure));
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = static_cast<float> (1e-5 * std::sin (2.0 * pi * hz * static_cast<double> (n) / rate));
    const auto out = run (model, signal);
    Complex in = 0.0, result = 0.0;
    for (int n = settle; n < settle + measure; ++n)
    {
        const Complex phasor = std::exp (Complex (0.0, -2.0 * pi * hz * n / rate));
        in += double (signal[static_cast<size_t> (n)]) * phasor;
        result += double (out[static_cast<size_t> (n)]) * phasor;
    }
    return result / in;
}

TEST (BKVGAmpLead, SmallSignalGainIsTheProductOfItsBlocks)
{
    EXPECT_NEAR (powerSlope (0.2), 0.4667, 0.0001);
    constexpr double rate = 48000.0, hz = 1000.0;
    const Knobs knobs { 0.7f, 0.3f, 0.6f, 0.8f, 0.4f, 0.9f };
    BKVGAmpLead model;
    prepare (model, static_cast<float> (rate), knobs);

    const Complex expected = digitalResponse (model.gainStage, hz) * digitalResponse (model.toneStack, hz)
                             * tubeBlock (0.05, 10000.0, hz, rate) * onePoleHighPass (20.0, hz, rate)
                             * powerBlock (1.0, 0.2, 0.2, 20.0, hz, rate) * onePoleHighPass (20.0, hz, rate)
                             * digitalResponse (model.presenceStage, hz) * -0.1 * double (knobs.master);
    const Complex measured = measuredGain (model, rate, hz);
    EXPECT_LT (std::abs (measured / expected - 1.0), 1e-3) << measured << " vs " << expected;
}

TEST (BKVGAmpClean, SmallSignalGainIsTheProductOfItsBlocks)
{
    constexpr double rate = 48000.0, hz = 1000.0;
    const Knobs knobs { 0.7f, 0.3f, 0.6f, 0.8f, 0.4f, 0.9f };
    BKVGAmpClean model;
    prepare (model, static_cast<float> (rate), knobs);

    const Complex forward = 6.0 * digitalResponse (model.presenceStage, hz) * 0.175 * powerSlope (0.2);
    const Complex expected = digitalResponse (model.gainStage, hz) * digitalResponse (model.toneStack, hz)
                             * tubeBlock (0.0003, 22050.0, hz, rate) * onePoleHighPass (20.0, hz, rate)
                             * feedbackLoop (forward, 0.2, 20.0, hz, rate) * onePoleHighPass (20.0, hz, rate) * -1.6
                             * double (knobs.master);
    const Complex measured = measuredGain (model, rate, hz);
    EXPECT_LT (std::abs (measured / expected - 1.0), 1e-3) << measured << " vs " << expected;
}

// On reselection the processor resets the model and updates every stage: the clean
// channel's master jumps to its value, the drive channel's glides from the gain it had.
TEST (BKVGModels, ReselectionJumpsCleanAndGlidesLead)
{
    constexpr float rate = 44100.0f;
    BKVGAmpClean clean;
    BKVGAmpLead lead;
    prepare (clean, rate, Knobs { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f });
    prepare (lead, rate, Knobs { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f });
    run (clean, pluckedNote (4096, rate));
    run (lead, pluckedNote (4096, rate));

    const Knobs louder { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f };
    select (clean, louder);
    select (lead, louder);
    run (clean, std::vector<float> (1, 0.0f));
    run (lead, std::vector<float> (1, 0.0f));
    EXPECT_NEAR (clean.masterVolume.current, 0.9, 1e-7);
    const int length = lead.masterVolume.rampLength;
    EXPECT_NEAR (lead.masterVolume.current, 0.2 + 0.7 / length, 1e-7);
    run (lead, std::vector<float> (static_cast<size_t> (length), 0.0f));
    EXPECT_NEAR (lead.masterVolume.current, 0.9, 1e-7);
}

// Every knob moved to an end stop while a note rings, then a second of silence: the
// output falls below 1e-6 and stays there.
//
// The tail that remains is the tone stack's pole near 1 Hz (an e-fold every 0.16 s),
// excited by the knob's glide. Above 192 kHz the glide lasts only 8192 samples (11 ms
// at 768 kHz) and excites it more: there the drive channel needs up to about 1.3 s
// after a loud note, so the silence runs 1.5 s at those rates.
struct EndStopCase
{
    std::vector<std::pair<Knob, float>> moves;
};

std::vector<EndStopCase> endStopCases()
{
    std::vector<EndStopCase> cases;
    for (Knob k : allKnobs)
        for (float v : { 0.0f, 1.0f, 0.001f, 0.999f })
            cases.push_back ({ { { k, v } } });
    EndStopCase allUp;
    for (Knob k : allKnobs)
        allUp.moves.push_back ({ k, 1.0f });
    cases.push_back (allUp);
    cases.push_back ({ { { Knob::low, 1.0f }, { Knob::high, 0.0f } } });
    cases.push_back ({ { { Knob::low, 1.0f }, { Knob::high, 0.0f }, { Knob::presence, 0.0f }, { Knob::gain, 1.0f } } });
    return cases;
}

template <class Model>
void expectSilenceAfterEndStops (float rate)
{
    for (const auto& c : endStopCases())
    {
        Model model;
        prepare (model, rate);
        const int quarter = static_cast<int> (rate / 4);
        auto signal = pluckedNote (quarter * 2, rate, 0.25);
        std::vector<float> head (signal.begin(), signal.begin() + quarter);
        std::vector<float> tail (signal.begin() + quarter, signal.end());
        run (model, head);
        for (const auto& [knob, value] : c.moves)
            turn (model, knob, value);
        const auto ringing = run (model, tail);
        ASSERT_TRUE (std::isfinite (peak (ringing)));

        // Below 1e-6 by the end of the second, and from then on.
        const float seconds = rate <= 192000.0f ? 1.0f : 1.5f;
        const auto silence = run (model, std::vector<float> (static_cast<size_t> (rate * seconds), 0.0f));
        const auto after = run (model, std::vector<float> (static_cast<size_t> (rate / 2), 0.0f));
        const float end = std::max (peak (silence, silence.size() - silence.size() / 100), peak (after));
        EXPECT_LT (end, 1e-6f) << rate << " Hz, knob " << static_cast<int> (c.moves[0].first) << " -> "
                               << c.moves[0].second << " (" << c.moves.size() << " moves)";
    }
}

TYPED_TEST (BKVGModel, EndStopsWhileRingingEndInSilence)
{
    for (float rate : { 44100.0f, 96000.0f, 768000.0f })
        expectSilenceAfterEndStops<TypeParam> (rate);
}

// Random knob settings at every model rate the processor can produce: the output stays
// bounded and dies away in silence.
TYPED_TEST (BKVGModel, StableAtEveryRateWithRandomKnobs)
{
    std::mt19937 random (5778);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    const float rates[] { 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f,
                          352800.0f, 384000.0f, 705600.0f, 768000.0f };
    for (float rate : rates)
        for (int trial = 0; trial < 4; ++trial)
        {
            TypeParam model;
            prepare (model, rate, Knobs { knob (random), knob (random), knob (random), knob (random), knob (random), knob (random) });
            const int quarter = static_cast<int> (rate / 4);
            const auto signal = pluckedNote (quarter * 2, rate, 0.5);
            std::vector<float> head (signal.begin(), signal.begin() + quarter);
            std::vector<float> tail (signal.begin() + quarter, signal.end());
            const auto a = run (model, head, trial % 2 == 1);
            for (Knob k : allKnobs)
                turn (model, k, knob (random));
            const auto b = run (model, tail, trial % 2 == 1);
            for (const auto* part : { &a, &b })
                for (float x : *part)
                    ASSERT_TRUE (std::isfinite (x) && std::abs (x) < 50.0f) << rate << ": " << x;

            // The tail is the tone stack's pole near 1 Hz (an e-fold every 0.16 s).
            const auto silence = run (model, std::vector<float> (static_cast<size_t> (rate * 2), 0.0f), trial % 2 == 1);
            EXPECT_LT (peak (silence, silence.size() * 7 / 8), 1e-6f) << rate << " trial " << trial;
        }
}
} // namespace
