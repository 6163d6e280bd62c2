/*
 * Typed tests run each check once for MVAmpClean and once for MVAmpLead. The checks cover several
 * behaviours: bypass leaves buffers and later output untouched, reset and zero gain or master give
 * exact silence, DC dies out, and a rate change keeps filter histories. They also check that
 * stereo matches mono and that the small-signal gain equals a product of per-stage responses. The
 * last group checks that end-stop and random knob changes stay bounded and decay. Models are
 * always driven through the support helpers: prepare, then sustainedNote or noise buffers fed by
 * processInBlocks, then peak on the result.
 */
#include "MVTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
using namespace mvtest;

// Empty fixture; it exists only so TYPED_TEST_SUITE can instantiate every TYPED_TEST below once
// per type in TypeAModels.
template <class Model>
class MVModels : public ::testing::Test
{
};

using TypeAModels = ::testing::Types<MVAmpClean, MVAmpLead>;
TYPED_TEST_SUITE (MVModels, TypeAModels);

// Uniform values in [-amplitude, amplitude) from an mt19937 seeded with seed, so a given seed
// always yields the same block; tests pass different seeds where channels must be uncorrelated.
std::vector<float> noise (size_t numSamples, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> unit (-amplitude, amplitude);
    std::vector<float> samples (numSamples);
    for (float& x : samples)
        x = unit (rng);
    return samples;
}

TYPED_TEST (MVModels, OffLeavesTheBlockAndTheStateUntouched)
{
    // The reference gets the same preparation and warm-up but never sees the bypassed blocks, so
    // it shows what the model must produce once it is switched back on.
    TypeParam model;
    TypeParam reference;
    prepare (model, 44100.0f);
    prepare (reference, 44100.0f);
    auto warmUp = sustainedNote (3000, 44100.0);
    auto warmUpCopy = warmUp;
    processInBlocks (model, warmUp);
    processInBlocks (reference, warmUpCopy);

    // With on false, mono and stereo calls must hand back their buffers bit for bit; EXPECT_EQ on
    // float vectors compares exactly.
    model.on = false;
    const auto input = noise (1000, 1);
    auto mono = input;
    model.processMono (mono.data(), static_cast<int> (mono.size()));
    auto left = input;
    auto right = noise (1000, 2);
    // Kept because right is processed in place and must be compared with its value before the
    // call.
    const auto rightInput = right;
    model.processStereo (left.data(), right.data(), static_cast<int> (left.size()));
    EXPECT_EQ (mono, input);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, rightInput);

    // Switched on again, it continues exactly like a model that never saw those blocks.
    model.on = true;
    // The last argument starts the note at sample 3000, the length of the warm-up, and the same
    // block goes to both models.
    auto next = sustainedNote (2000, 44100.0, 0.3, 3000);
    auto nextReference = next;
    auto nextRight = next;
    auto nextReferenceRight = next;
    model.processStereo (next.data(), nextRight.data(), static_cast<int> (next.size()));
    reference.processStereo (nextReference.data(), nextReferenceRight.data(), static_cast<int> (next.size()));
    // Exact equality fails if anything in the model's state moved while it was off.
    EXPECT_EQ (next, nextReference);
    EXPECT_EQ (nextRight, nextReferenceRight);
}

TYPED_TEST (MVModels, SilenceAfterResetAndUpdateIsExactlyZero)
{
    TypeParam model;
    prepare (model, 48000.0f);
    auto loud = noise (20000, 3, 1.0f);
    processInBlocks (model, loud);
    // Proves the model passed signal before the reset, so the exact-zero checks below are not
    // trivially met.
    ASSERT_GT (peak (loud), 0.01f);

    // Reset is followed by updateAllStages; after that, zero input must give exactly 0.0 on both
    // channels, not just a small value.
    model.reset();
    model.updateAllStages();
    std::vector<float> silence (20000, 0.0f);
    std::vector<float> silenceRight (20000, 0.0f);
    processInBlocks (model, silence, silenceRight);
    EXPECT_EQ (peak (silence), 0.0f);
    EXPECT_EQ (peak (silenceRight), 0.0f);
}

TYPED_TEST (MVModels, ResetAloneSilencesEveryBlock)
{
    TypeParam model;
    prepare (model, 48000.0f);
    auto loud = noise (5000, 4, 1.0f);
    processInBlocks (model, loud);

    // Reset without updateAllStages: the test requires every sample of 20000 samples of full-scale
    // noise afterwards to come out exactly 0.
    model.reset();
    auto block = noise (20000, 5, 1.0f);
    processInBlocks (model, block);
    EXPECT_EQ (peak (block), 0.0f);
}

TYPED_TEST (MVModels, GainOrMasterAtZeroSilencesAtOnce)
{
    for (int knob = 0; knob < 2; ++knob)
    {
        // Each pass sets all knobs to 0.7 and then one of gain or master to 0; the ternary picks
        // which field is written.
        Knobs knobs = knobsAt (0.7f);
        (knob == 0 ? knobs.gain : knobs.master) = 0.0f;
        TypeParam model;
        prepare (model, 44100.0f, knobs);
        auto input = sustainedNote (20000, 44100.0, 1.0);
        processInBlocks (model, input);
        // Exact zero from the first sample when the knob is 0 at prepare, unlike the live change
        // below, where a glide is allowed.
        EXPECT_EQ (peak (input), 0.0f) << (knob == 0 ? "gain" : "master");
    }
}

// A live change to gain 0 or master 0 glides the numerator to nothing: once the glide
// is over the model stays silent while the note goes on.
TYPED_TEST (MVModels, GainOrMasterTurnedDownLiveEndsSilent)
{
    // Rates from 44.1 kHz up to 768 kHz, with gain and master each tried on their own.
    for (float rate : { 44100.0f, 192000.0f, 768000.0f })
        for (int knob = 0; knob < 2; ++knob)
        {
            TypeParam model;
            prepare (model, rate, knobsAt (0.8f));
            auto first = sustainedNote (samplesFor (0.2, rate), rate, 0.5);
            processInBlocks (model, first);
            ASSERT_GT (peak (first), 0.01f);

            Knobs knobs = knobsAt (0.8f);
            (knob == 0 ? knobs.gain : knobs.master) = 0.0f;
            writeKnobs (model, knobs);
            model.updateAllStages();
            // The note continues from first.size(); the peak is taken from 1 s into the rest,
            // leaving the first second for the glide, and must be under 1e-6.
            auto rest = sustainedNote (samplesFor (1.5, rate), rate, 0.5, first.size());
            processInBlocks (model, rest);
            EXPECT_LT (peak (rest, samplesFor (1.0, rate)), 1e-6f)
                << (knob == 0 ? "gain" : "master") << " at " << rate;
        }
}

TYPED_TEST (MVModels, DcInputDecaysToZero)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        TypeParam model;
        prepare (model, rate);
        // 3 s of constant 0.25: the output must show the step (peak above 1e-3), then fall below
        // 1e-6 from 2 s on.
        std::vector<float> dc (samplesFor (3.0, rate), 0.25f);
        processInBlocks (model, dc);
        EXPECT_GT (peak (dc), 1e-3f) << rate; // the step itself gets through
        EXPECT_LT (peak (dc, samplesFor (2.0, rate)), 1e-6f) << rate;
    }
}

// A rate change retunes the one-poles and the blocks: the filters keep their history,
// only the tube and power states restart from 0 (clearing is the task of reset).
TYPED_TEST (MVModels, RateChangeKeepsFilterHistoriesAndRestartsTheBlocks)
{
    TypeParam model;
    prepare (model, 44100.0f);
    auto input = sustainedNote (samplesFor (0.05, 44100.0f), 44100.0, 0.5);
    processInBlocks (model, input);
    // States are read straight from the members; the ASSERT_NE makes sure the lowpass history is
    // nonzero, so equality after the rate change shows it was kept and not cleared.
    const double powerLowpassState = model.power.feedbackLowpass.stateLeft;
    const double outputHighPassState = model.outputHighPass.stateLeft;
    const double masterPresenceHistory = model.masterPresence.stateLeft.y[0];
    ASSERT_NE (powerLowpassState, 0.0);

    model.setSampleRate (88200.0f);
    EXPECT_EQ (model.power.feedbackLowpass.stateLeft, powerLowpassState);
    EXPECT_EQ (model.outputHighPass.stateLeft, outputHighPassState);
    EXPECT_EQ (model.masterPresence.stateLeft.y[0], masterPresenceHistory);
    // The retuned pole for the new rate, a1 = -exp(-2π·cutoff/88200), where cutoff is the model's
    // powerLowpassCutoff.
    EXPECT_DOUBLE_EQ (model.power.feedbackLowpass.a1, -std::exp (-2.0 * pi * TypeParam::powerLowpassCutoff / 88200.0));
    EXPECT_EQ (model.power.feedbackLeft, 0.0);
    EXPECT_EQ (model.tube.stateLeft, 0.0);
    EXPECT_EQ (model.tube.biasLeft, 0.0);
}

TYPED_TEST (MVModels, StereoWithIdenticalChannelsEqualsMono)
{
    // Identical left and right input must give exactly the mono result on both channels, at the
    // lowest and the highest rate tried.
    for (float rate : { 44100.0f, 768000.0f })
    {
        TypeParam mono;
        TypeParam stereo;
        prepare (mono, rate, knobsAt (0.6f));
        prepare (stereo, rate, knobsAt (0.6f));
        auto input = sustainedNote (samplesFor (0.1, rate), rate, 0.8);
        auto left = input;
        auto right = input;
        processInBlocks (mono, input);
        processInBlocks (stereo, left, right);
        EXPECT_EQ (left, input) << rate;
        EXPECT_EQ (right, input) << rate;
    }
}

// Each channel of a stereo block runs through its own state: the left is the mono
// result of the left input, the right that of the right input.
TYPED_TEST (MVModels, StereoChannelsAreIndependent)
{
    TypeParam stereo;
    TypeParam monoLeft;
    TypeParam monoRight;
    // All three models get the same rate and knobs, so any difference can only come from channels
    // sharing state.
    for (TypeParam* m : { &stereo, &monoLeft, &monoRight })
        prepare (*m, 48000.0f, knobsAt (0.4f));
    auto left = sustainedNote (20000, 48000.0, 0.8);
    auto right = noise (20000, 6, 0.3f);
    auto expectedLeft = left;
    auto expectedRight = right;
    processInBlocks (stereo, left, right);
    processInBlocks (monoLeft, expectedLeft);
    processInBlocks (monoRight, expectedRight);
    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

// ---------------------------------------------------------------------------------------
// Small-signal gain: the whole chain, linearised, against the product of its parts.

template <class Recording>
Complex stageAt (const Knobs& knobs, double hz, float rate)
{
    // Evaluates the stage's analog prototype at warped (hz, rate), which the stage tests check
    // equals the digital response at hz.
    const Recording stage = updatedStage<Recording> (knobs);
    return stage.analogResponse (warped (hz, rate));
}

// Linearised MVAmpClean as one product of stage responses, one-pole high-passes and plain gains;
// the unused model argument only picks this overload.
Complex expectedSmallSignal (const MVAmpClean&, const Knobs& k, double hz, float rate)
{
    return onePoleHighPass (50.0, hz, rate) * stageAt<RecordingCleanGainTS> (k, hz, rate)
           * tubeBlock (0.25, 15000.0, hz, rate) * onePoleHighPass (20.0, hz, rate) * 4.0
           * stageAt<RecordingMasterPresence> (k, hz, rate) * powerBlock (5.0, 0.2, 0.3, 380.0, hz, rate)
           * onePoleHighPass (20.0, hz, rate) * 1.25;
}

// The same product for MVAmpLead; every factor must match the model's chain, because the test
// allows only 2e-3 of error in magnitude and phase.
Complex expectedSmallSignal (const MVAmpLead&, const Knobs& k, double hz, float rate)
{
    return stageAt<RecordingLeadGain> (k, hz, rate) * 1.585 * powerBlock (20.0, 2.0, 1.0, 60.0, hz, rate)
           * 5.0 * onePoleHighPass (250.0, hz, rate) * tubeBlock (1.0, 10000.0, hz, rate)
           * stageAt<RecordingLeadTS> (k, hz, rate) * 4.0 * stageAt<RecordingMasterPresence> (k, hz, rate)
           * powerBlock (1.0, 0.2, 0.5, 600.0, hz, rate) * onePoleHighPass (20.0, hz, rate) * 2.0;
}

// powerSlope at 0.2 and 2.0, the second arguments given to powerBlock above, checked to about four
// decimals.
TEST (MVModelBlocks, PowerSlopesMatchThePrintedValues)
{
    EXPECT_NEAR (powerSlope (0.2), 0.4667, 5e-5);
    EXPECT_NEAR (powerSlope (2.0), 0.2055, 5e-5);
}

TYPED_TEST (MVModels, SmallSignalGainIsTheProductOfTheChain)
{
    // Half-way knobs plus one mixed setting, each tried at two rates and three tone frequencies.
    const Knobs settings[] { knobsAt (0.5f), { 0.8f, 0.2f, 0.9f, 0.3f, 0.7f, 0.6f } };
    for (float rate : { 44100.0f, 96000.0f })
        for (const Knobs& knobs : settings)
            for (int periodSamples : { 256, 64, 16 })
            {
                // A whole number of samples per period puts the tone exactly on one DFT bin; at
                // 44100 Hz the periods 256, 64 and 16 give about 172.3, 689.1 and 2756.3 Hz.
                const double hz = static_cast<double> (rate) / periodSamples;
                TypeParam model;
                prepare (model, rate, knobs);
                // At 1e-6 the measured ratio is meant to be the gain of the linearised chain,
                // which is what expectedSmallSignal models.
                const double amplitude = 1e-6;
                std::vector<float> signal (samplesFor (1.0, rate));
                for (size_t n = 0; n < signal.size(); ++n)
                    signal[n] = static_cast<float> (amplitude * std::sin (2.0 * pi * static_cast<double> (n) / periodSamples));
                auto input = signal;
                processInBlocks (model, signal);

                // Fundamental of input and output over the last half second (whole periods).
                Complex in = 0.0;
                Complex out = 0.0;
                // Start and end are both rounded down to whole periods; for a 44100-sample signal
                // and period 256, from is 22050 - 34 = 22016 and the loop ends before 44032, which
                // is exactly 86 periods.
                const size_t from = signal.size() / 2 - (signal.size() / 2) % static_cast<size_t> (periodSamples);
                for (size_t n = from; n < signal.size() - signal.size() % static_cast<size_t> (periodSamples); ++n)
                {
                    // Correlating with e^{-jωn} over whole periods picks out the fundamental
                    // without leakage from the window edges.
                    const Complex w = std::polar (1.0, -2.0 * pi * static_cast<double> (n) / periodSamples);
                    in += static_cast<double> (input[n]) * w;
                    out += static_cast<double> (signal[n]) * w;
                }
                // Dividing the output bin by the input bin cancels the tone's own phase and
                // amplitude, leaving the complex gain.
                const Complex measured = out / in;
                const Complex expected = expectedSmallSignal (model, knobs, hz, rate);
                EXPECT_NEAR (std::abs (measured / expected), 1.0, 2e-3)
                    << "at " << hz << " Hz, rate " << rate << ", gain " << knobs.gain << ": " << decibels (measured)
                    << " dB, expected " << decibels (expected) << " dB";
                // The phase of measured over expected must be within 2e-3 rad of 0, just as the
                // magnitude ratio must be within 2e-3 of 1.
                EXPECT_NEAR (std::arg (measured / expected), 0.0, 2e-3) << "at " << hz << " Hz, rate " << rate;
            }
}

// ---------------------------------------------------------------------------------------
// End stops and stability

// Plays a note at `rate`, applies the knob settings in turn while it rings (each as the
// processor would: knob fields, then the stages' updates), then feeds silence. Returns
// the peak of the output over the last `checkSeconds` of `silenceSeconds` of silence;
// fails the test if anything is not finite.
template <class Model>
float tailAfterLiveChanges (Model& model, float rate, const std::vector<Knobs>& changes,
                            double silenceSeconds = 2.0, double checkSeconds = 1.5)
{
    size_t position = 0;
    // position grows by each block's length, so every block continues the same note.
    auto play = [&] (double seconds) {
        auto block = sustainedNote (samplesFor (seconds, rate), rate, 0.5, position);
        position += block.size();
        processInBlocks (model, block);
        EXPECT_TRUE (allFinite (block));
        // Each played block must be finite and peak below 8.
        EXPECT_LT (peak (block), 8.0f);
    };
    play (0.3);
    for (const Knobs& knobs : changes)
    {
        writeKnobs (model, knobs);
        model.updateAllStages();
        play (0.15);
    }
    std::vector<float> silence (samplesFor (silenceSeconds, rate), 0.0f);
    processInBlocks (model, silence);
    EXPECT_TRUE (allFinite (silence));
    // For example, with the defaults of 2 s of silence and a 1.5 s check, the first 0.5 s of
    // silence is ignored.
    return peak (silence, silence.size() - samplesFor (checkSeconds, rate));
}

// Maps 0 to 5 onto the fields in the same order as knobNames; any other index reads past the
// array.
float& knobField (Knobs& k, int index)
{
    float* fields[] { &k.gain, &k.low, &k.mid, &k.high, &k.presence, &k.master };
    return *fields[index];
}

const char* knobNames[] { "gain", "low", "mid", "high", "presence", "master" };

// Every knob to each end stop (and a hair short of it) on its own, all knobs at 1, bass
// 1 with treble 0, and all knobs to their end stops one after the other: after 1 s of
// silence the output has fallen below 1e-6, and it stays there.
TYPED_TEST (MVModels, EndStopsWhileANoteRingsEndInSilence)
{
    struct Scenario
    {
        std::string name;
        std::vector<Knobs> changes;
    };
    std::vector<Scenario> scenarios;
    // Six knobs times four values give 24 single-knob scenarios; three more follow, for 27 in all.
    for (int knob = 0; knob < 6; ++knob)
        for (float end : { 0.0f, 1.0f, 0.001f, 0.999f })
        {
            Knobs k = knobsAt (0.5f);
            knobField (k, knob) = end;
            scenarios.push_back ({ std::string (knobNames[knob]) + " " + std::to_string (end), { k } });
        }
    scenarios.push_back ({ "all 1", { knobsAt (1.0f) } });
    Knobs bassUpTrebleDown = knobsAt (0.5f);
    bassUpTrebleDown.low = 1.0f;
    bassUpTrebleDown.high = 0.0f;
    scenarios.push_back ({ "low 1 high 0", { bassUpTrebleDown } });
    Scenario inTurn { "each in turn", {} };
    // k is not reset between steps, so each knob keeps its last value of 1 while the next one
    // moves; the 12 changes end with every knob at 1.
    Knobs k = knobsAt (0.5f);
    for (int knob = 0; knob < 6; ++knob)
        for (float end : { 0.0f, 1.0f })
        {
            knobField (k, knob) = end;
            inTurn.changes.push_back (k);
        }
    scenarios.push_back (inTurn);

    // Each scenario at three rates on a freshly prepared model, using the default 2 s of silence
    // with the last 1.5 s checked.
    for (float rate : { 44100.0f, 96000.0f, 768000.0f })
        for (const Scenario& scenario : scenarios)
        {
            TypeParam model;
            prepare (model, rate);
            EXPECT_LT (tailAfterLiveChanges (model, rate, scenario.changes), 1e-6f)
                << scenario.name << " at " << rate;
        }
}

// Random knob settings and live changes at every model rate the processor can produce
// (host rates up to 384 kHz, doubled by oversampling): bounded output, and silence dies out.
TYPED_TEST (MVModels, StableAtEveryModelRateAndKnobSetting)
{
    std::mt19937 rng (21);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // A 10 % chance of 0 and a 10 % chance of 1; otherwise a second uniform draw, so end stops
    // turn up often.
    auto knobValue = [&] {
        const float r = unit (rng);
        return r < 0.1f ? 0.0f : (r > 0.9f ? 1.0f : unit (rng));
    };
    auto randomKnobs = [&] {
        return Knobs { knobValue(), knobValue(), knobValue(), knobValue(), knobValue(), knobValue() };
    };
    // 13 rates from 22.05 kHz to 768 kHz, with three trials each from the fixed seed 21.
    for (float rate : { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f,
                        352800.0f, 384000.0f, 576000.0f, 705600.0f, 768000.0f })
        for (int trial = 0; trial < 3; ++trial)
        {
            const Knobs start = randomKnobs();
            const Knobs change = randomKnobs();
            TypeParam model;
            prepare (model, rate, start);
            // A shorter tail, 1.5 s of silence with only the last 0.5 s checked, keeps 39 runs per
            // model affordable.
            EXPECT_LT (tailAfterLiveChanges (model, rate, { change }, 1.5, 0.5), 1e-6f)
                << "rate " << rate << " trial " << trial;
        }
}
} // namespace
