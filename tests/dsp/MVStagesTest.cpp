/*
 * Tests of the four MV stages on their own. The analog prototypes, read through the Recording
 * wrappers' den and num arrays, are checked against printed magnitudes and a0 values. They are
 * also checked for structure: a zero at DC, no numerator at zero gain or master, and a lead gain
 * that only scales. The digital responses must be the bilinear image of the prototype across rates
 * and knob sets. MVCleanGainTS gets further tests of its form switch above 192 kHz, impulse decay,
 * glides, settings next to an end stop and stereo against mono. StageKind lets data tables name a
 * stage, which nameOf and analogOf turn into a label and a prototype.
 */
#include "MVTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
using namespace mvtest;

enum class StageKind
{
    cleanGainTS,
    leadGain,
    leadTS,
    masterPresence
};

const char* nameOf (StageKind kind)
{
    switch (kind)
    {
        case StageKind::cleanGainTS: return "MVCleanGainTS";
        case StageKind::leadGain: return "MVLeadGain";
        case StageKind::leadTS: return "MVLeadTS";
        case StageKind::masterPresence: return "MVMasterPresence";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

// The analog prototype a stage hands over for the given knobs.
struct Analog
{
    // Index 0 is the constant term: den[0] is the a0 checked below and num[0] == 0 is the zero at
    // DC.
    std::vector<double> den;
    std::vector<double> num;

    Complex response (double hz) const
    {
        const Complex s (0.0, 2.0 * pi * hz);
        // The order comes from den alone; num has the same length because analogFrom copies order
        // + 1 values of each.
        const int order = static_cast<int> (den.size()) - 1;
        return evaluatePolynomial (num.data(), order, s) / evaluatePolynomial (den.data(), order, s);
    }
};

template <class Stage>
Analog analogFrom (const Knobs& knobs)
{
    const Stage stage = updatedStage<Stage> (knobs);
    // Copies order + 1 raw coefficients of den and num out of a stage updated for the knobs.
    return { { stage.den, stage.den + Stage::order + 1 }, { stage.num, stage.num + Stage::order + 1 } };
}

Analog analogOf (StageKind kind, const Knobs& knobs)
{
    switch (kind)
    {
        case StageKind::cleanGainTS: return analogFrom<RecordingCleanGainTS> (knobs);
        case StageKind::leadGain: return analogFrom<RecordingLeadGain> (knobs);
        case StageKind::leadTS: return analogFrom<RecordingLeadTS> (knobs);
        case StageKind::masterPresence: return analogFrom<RecordingMasterPresence> (knobs);
    }
    return {};
}

const StageKind allStages[] { StageKind::cleanGainTS, StageKind::leadGain, StageKind::leadTS,
                              StageKind::masterPresence };

// Six uniform draws in [0, 1), so no knob is ever exactly 1.
Knobs randomKnobs (std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    return { unit (rng), unit (rng), unit (rng), unit (rng), unit (rng), unit (rng) };
}

// ---------------------------------------------------------------------------------------

struct PrintedFigure
{
    StageKind stage;
    float knobs; // every knob at this value
    // Frequency at which the analog prototype is evaluated.
    double hz;
    // Expected magnitude, compared within 0.1 dB to allow for the rounding.
    double decibels;
};

// Magnitudes of the analog prototypes, rounded to 0.1 dB.
const PrintedFigure printedFigures[] {
    { StageKind::cleanGainTS, 0.5f, 20.0, -21.7 },     { StageKind::cleanGainTS, 0.5f, 500.0, -24.8 },
    { StageKind::cleanGainTS, 0.5f, 10000.0, -16.6 },  { StageKind::leadTS, 0.5f, 20.0, -8.7 },
    { StageKind::leadTS, 0.5f, 100.0, -4.0 },          { StageKind::leadTS, 0.5f, 500.0, -8.1 },
    { StageKind::leadTS, 0.5f, 10000.0, -3.6 },        { StageKind::masterPresence, 0.5f, 100.0, -12.8 },
    { StageKind::masterPresence, 0.5f, 10000.0, -15.3 }, { StageKind::leadGain, 0.5f, 200.0, -12.4 },
    { StageKind::leadGain, 0.5f, 10000.0, -8.5 },

    { StageKind::cleanGainTS, 1.0f, 20.0, -7.8 },      { StageKind::cleanGainTS, 1.0f, 200.0, -16.7 },
    { StageKind::cleanGainTS, 1.0f, 10000.0, -6.1 },   { StageKind::leadTS, 1.0f, 20.0, -0.8 },
    { StageKind::leadTS, 1.0f, 500.0, -6.0 },          { StageKind::leadTS, 1.0f, 10000.0, -0.1 },
    { StageKind::masterPresence, 1.0f, 200.0, -6.3 },  { StageKind::masterPresence, 1.0f, 1000.0, -6.3 },
    { StageKind::masterPresence, 1.0f, 5000.0, -6.3 }, { StageKind::masterPresence, 1.0f, 20000.0, -6.3 },
    { StageKind::leadGain, 1.0f, 200.0, -6.4 },        { StageKind::leadGain, 1.0f, 10000.0, -2.5 },

    { StageKind::leadTS, 0.0f, 200.0, -13.6 },         { StageKind::leadTS, 0.0f, 10000.0, -18.4 },
};

TEST (MVStages, AnalogMagnitudesMatchThePrintedFigures)
{
    for (const auto& figure : printedFigures)
    {
        SCOPED_TRACE (std::string (nameOf (figure.stage)) + " knobs " + std::to_string (figure.knobs) + " at "
                      + std::to_string (figure.hz) + " Hz");
        const Analog analog = analogOf (figure.stage, knobsAt (figure.knobs));
        // Every table row is checked with 0.1 dB tolerance, labelled by stage, knob value and
        // frequency.
        EXPECT_NEAR (decibels (analog.response (figure.hz)), figure.decibels, 0.1);
    }
}

struct PrintedA0
{
    StageKind stage;
    float knobs;
    // Expected den[0], compared with EXPECT_DOUBLE_EQ, so only a few ulps of difference pass.
    double a0;
};

// Lead gain keeps a0 at 1177000 for knobs 0, 0.5 and 1, and lead TS has a0 of 1.
const PrintedA0 printedA0s[] {
    { StageKind::cleanGainTS, 0.5f, 1168750.0 }, { StageKind::cleanGainTS, 1.0f, 1525000.0 },
    { StageKind::masterPresence, 0.5f, 275000.0 }, { StageKind::masterPresence, 1.0f, 400000.0 },
    { StageKind::leadGain, 0.5f, 1177000.0 },    { StageKind::leadGain, 1.0f, 1177000.0 },
    { StageKind::leadGain, 0.0f, 1177000.0 },    { StageKind::leadTS, 0.5f, 1.0 },
    { StageKind::leadTS, 0.0f, 1.0 },
};

TEST (MVStages, A0MatchesThePrintedValues)
{
    for (const auto& printed : printedA0s)
    {
        SCOPED_TRACE (std::string (nameOf (printed.stage)) + " knobs " + std::to_string (printed.knobs));
        EXPECT_DOUBLE_EQ (analogOf (printed.stage, knobsAt (printed.knobs)).den[0], printed.a0);
    }
}

TEST (MVStages, A0StaysAboveItsFloorForAnyKnobs)
{
    std::mt19937 rng (11);
    for (int trial = 0; trial < 200; ++trial)
    {
        const Knobs k = randomKnobs (rng);
        // The gain pot's two parts always add up to 1M; the rest adds the pot parts in front.
        const double cleanFloor = 1000000.0 + 250000.0 * k.high + 250000.0 * k.low * k.low * k.low + 25000.0 * k.mid;
        EXPECT_NEAR (analogOf (StageKind::cleanGainTS, k).den[0], cleanFloor, 1e-6 * cleanFloor);
        // Only a lower bound for master/presence; its printed a0 values are 275000 and 400000.
        EXPECT_GE (analogOf (StageKind::masterPresence, k).den[0], 150000.0);
        // 1177000 up to the single-precision rounding of the two pot parts.
        EXPECT_NEAR (analogOf (StageKind::leadGain, k).den[0], 1177000.0, 1e-7 * 1177000.0);
    }
}

// With gain and master both 0, every numerator coefficient must be exactly 0 while den[0] stays
// positive.
TEST (MVStages, GainOrMasterAtZeroLeavesNoNumerator)
{
    std::mt19937 rng (12);
    for (int trial = 0; trial < 50; ++trial)
    {
        Knobs k = randomKnobs (rng);
        k.gain = 0.0f;
        k.master = 0.0f;
        for (StageKind stage : { StageKind::cleanGainTS, StageKind::leadGain, StageKind::masterPresence })
        {
            SCOPED_TRACE (nameOf (stage));
            const Analog analog = analogOf (stage, k);
            for (double coefficient : analog.num)
                EXPECT_EQ (coefficient, 0.0);
            EXPECT_GT (analog.den[0], 0.0);
        }
    }
}

// Lead gain's denominator must not depend on gain (to 1e-7 relative), and its numerator must be
// the full-gain numerator times gain.
TEST (MVStages, LeadGainScalesAFixedFilter)
{
    const Analog full = analogOf (StageKind::leadGain, knobsAt (1.0f));
    for (float gain : { 0.1f, 0.3f, 0.5f, 0.77f })
    {
        SCOPED_TRACE (gain);
        const Analog analog = analogOf (StageKind::leadGain, knobsAt (gain));
        for (size_t i = 0; i < full.den.size(); ++i)
        {
            EXPECT_NEAR (analog.den[i], full.den[i], 1e-7 * full.den[i]);
            EXPECT_NEAR (analog.num[i], gain * full.num[i], 1e-6 * full.num[i]);
        }
    }
}

TEST (MVStages, NumeratorsHaveAZeroAtDc)
{
    std::mt19937 rng (13);
    for (int trial = 0; trial < 20; ++trial)
        for (StageKind stage : allStages)
        {
            SCOPED_TRACE (nameOf (stage));
            const Analog analog = analogOf (stage, randomKnobs (rng));
            // Exactly 0 for every stage and random knobs, not just small.
            EXPECT_EQ (analog.num[0], 0.0);
        }
}

// ---------------------------------------------------------------------------------------
// Digital responses

const float digitalRates[] { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f,
                             384000.0f, 576000.0f, 768000.0f };

// Nine sets: all 0.5, all 1, all 0, two mixed extremes, and four random ones from seed 14, which
// are the same on every call.
std::vector<Knobs> digitalKnobSets()
{
    std::vector<Knobs> sets { knobsAt (0.5f), knobsAt (1.0f), knobsAt (0.0f),
                              { 1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.2f, 0.0f, 0.0f, 0.3f } };
    std::mt19937 rng (14);
    for (int i = 0; i < 4; ++i)
        sets.push_back (randomKnobs (rng));
    return sets;
}

template <class Stage>
void expectDigitalFollowsAnalog (const Knobs& knobs, float rate)
{
    // The stage is built at rate, so digitalResponse reflects that rate's coefficients.
    const Stage stage = updatedStage<Stage> (knobs, rate);
    const double nyquist = 0.5 * static_cast<double> (rate);
    // Steps by a factor of 1.25 from 20 Hz up to 0.9 of Nyquist; at 44.1 kHz the sweep stops below
    // 19845 Hz.
    for (double hz = 20.0; hz < 0.9 * nyquist; hz *= 1.25)
    {
        SCOPED_TRACE (std::to_string (hz) + " Hz");
        const Complex digital = digitalResponse (stage, hz);
        // The analog response at the warped frequency, up to rounding (which the
        // sixth-order direct form makes reach 5e-4 at 20 Hz at 192 kHz)...
        const Complex atWarped = stage.analogResponse (warped (hz, rate));
        // The ratio is checked only where the analog value is above 1e-6; near a deep null an
        // absolute bound of 2e-6 is used instead.
        if (std::abs (atWarped) > 1e-6)
        {
            EXPECT_LT (std::abs (digital / atWarped - 1.0), 1e-3);
        }
        else
        {
            EXPECT_LT (std::abs (digital), 2e-6);
        }
        // ...and close to the analog response itself well below Nyquist.
        if (hz < nyquist / 20.0 && std::abs (atWarped) > 1e-6)
        {
            EXPECT_NEAR (decibels (digital), decibels (stage.analogResponse (hz)), 0.1);
        }
    }
}

TEST (MVStages, DigitalResponseIsTheBilinearImageOfTheAnalog)
{
    // Eight rates times nine knob sets, each running all four stages under its own trace label.
    for (float rate : digitalRates)
        for (const Knobs& knobs : digitalKnobSets())
        {
            SCOPED_TRACE ("rate " + std::to_string (rate) + " knobs " + std::to_string (knobs.gain) + " "
                          + std::to_string (knobs.low) + " " + std::to_string (knobs.mid) + " "
                          + std::to_string (knobs.high) + " " + std::to_string (knobs.presence) + " "
                          + std::to_string (knobs.master));
            {
                SCOPED_TRACE ("MVCleanGainTS");
                expectDigitalFollowsAnalog<RecordingCleanGainTS> (knobs, rate);
            }
            {
                SCOPED_TRACE ("MVLeadGain");
                expectDigitalFollowsAnalog<RecordingLeadGain> (knobs, rate);
            }
            {
                SCOPED_TRACE ("MVLeadTS");
                expectDigitalFollowsAnalog<RecordingLeadTS> (knobs, rate);
            }
            {
                SCOPED_TRACE ("MVMasterPresence");
                expectDigitalFollowsAnalog<RecordingMasterPresence> (knobs, rate);
            }
        }
}

// ---------------------------------------------------------------------------------------
// The sixth-order stage at every model rate

TEST (MVCleanGainTS, RunsTheTransposedDirectFormUpTo192kHzAndTheDeltaFormAbove)
{
    // deltaActive must be false at every rate up to 192 kHz and true from 352.8 kHz on.
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        const auto stage = updatedStage<MVCleanGainTS> (knobsAt (0.5f), rate);
        EXPECT_FALSE (stage.deltaActive) << rate;
    }
    for (float rate : { 352800.0f, 384000.0f, 768000.0f })
    {
        const auto stage = updatedStage<MVCleanGainTS> (knobsAt (0.5f), rate);
        EXPECT_TRUE (stage.deltaActive) << rate;
    }
}

// Peak of the impulse response over its last 10 % when run for `seconds`, relative to
// its overall peak.
template <class Stage>
double relativeTail (Stage& stage, double seconds)
{
    // Needs the stage's rate; for example, 1.5 s at 44.1 kHz gives 66150 samples, with the tail
    // starting at sample 59535.
    const auto length = samplesFor (seconds, stage.sampleRate);
    double overall = 0.0;
    double tail = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        // A unit impulse at n = 0, then zeros, run through process in place.
        double x = n == 0 ? 1.0 : 0.0;
        stage.process (&x);
        overall = std::max (overall, std::abs (x));
        if (n >= length - length / 10)
            tail = std::max (tail, std::abs (x));
    }
    // An all-zero response counts as decayed, since no ratio can be formed.
    return overall > 0.0 ? tail / overall : 0.0;
}

TEST (MVCleanGainTS, ImpulseResponseDecaysAtEveryModelRate)
{
    std::vector<Knobs> sets = digitalKnobSets();
    // Two more near-extreme sets: gain and high at their ends, and low, gain and high a hair from
    // theirs.
    sets.push_back ({ 1.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f });
    sets.push_back ({ 0.001f, 0.999f, 0.5f, 0.001f, 0.5f, 0.5f });
    for (float rate : { 44100.0f, 96000.0f, 192000.0f, 352800.0f, 384000.0f, 576000.0f, 705600.0f, 768000.0f })
        for (const Knobs& knobs : sets)
        {
            auto stage = updatedStage<MVCleanGainTS> (knobs, rate);
            const double tail = relativeTail (stage, 1.5);
            EXPECT_LT (tail, 1e-6) << "rate " << rate << " gain " << knobs.gain << " low " << knobs.low
                                   << " mid " << knobs.mid << " high " << knobs.high;
        }
}

// Glides between extreme settings at the highest model rate keep the stage stable, and
// a finished glide lands on the new setting's filter.
TEST (MVCleanGainTS, GlidesStayStableAndLandOnTheTarget)
{
    const float rate = 768000.0f;
    const Knobs settings[] { knobsAt (0.0f), knobsAt (1.0f), { 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f },
                             knobsAt (0.5f), { 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f }, knobsAt (1.0f) };
    // The stage starts at all knobs 0, and each later setting is reached by a glide from the one
    // before.
    MVCleanGainTS stage = updatedStage<MVCleanGainTS> (settings[0], rate);
    std::mt19937 rng (15);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (size_t i = 1; i < std::size (settings); ++i)
    {
        writeKnobs (stage, settings[i]);
        stage.updateCoefficients();
        // Exactly rampLength samples of noise per glide; every output must be finite and under
        // 100.
        for (int n = 0; n < stage.rampLength; ++n)
        {
            double x = noise (rng);
            stage.process (&x);
            ASSERT_TRUE (std::isfinite (x));
            ASSERT_LT (std::abs (x), 100.0);
        }
        // A stage built directly at the target; after the glide the two responses must agree to
        // 1e-7 relative at four frequencies.
        const auto fresh = updatedStage<MVCleanGainTS> (settings[i], rate);
        for (double hz : { 20.0, 200.0, 2000.0, 20000.0 })
            EXPECT_LE (std::abs (digitalResponse (stage, hz) - digitalResponse (fresh, hz)),
                       1e-7 * std::abs (digitalResponse (fresh, hz)))
                << "setting " << i << " at " << hz << " Hz";
    }
    // The last glide ended at every knob 1, a setting that loses degree: it must still die out.
    double tail = 0.0;
    // tail keeps only the last sample's magnitude, so after 1 s of zeros the final output must be
    // under 1e-9.
    for (size_t n = 0; n < samplesFor (1.0, rate); ++n)
    {
        double x = 0.0;
        stage.process (&x);
        tail = std::abs (x);
    }
    EXPECT_LT (tail, 1e-9);
}

// Knobs a hair away from an end stop give the prototype a pole far out on the s axis.
// Above 192 kHz such a pole is kept away from z = -1, so that a glide into the setting
// leaves no lasting tone at half the sample rate.
TEST (MVCleanGainTS, KnobsNextToAnEndStopLeaveNoNyquistToneAbove192kHz)
{
    // Knobs between 6e-8 and 1e-4 away from an end stop, alone or combined.
    const Knobs settings[] { { 0.5f, 1e-4f, 0.5f, 0.5f, 0.5f, 0.5f }, { 0.5f, 1e-6f, 0.5f, 0.5f, 0.5f, 0.5f },
                             { 0.5f, 0.5f, 0.5f, 1.0f - 1e-5f, 0.5f, 0.5f }, { 1e-7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f },
                             { 1.0f - 6e-8f, 1e-5f, 0.5f, 1.0f - 6e-8f, 0.5f, 0.5f } };
    for (float rate : { 352800.0f, 768000.0f })
        for (const Knobs& knobs : settings)
        {
            // The stage starts at 0.5 and glides into the near-end setting through writeKnobs and
            // then updateCoefficients.
            MVCleanGainTS stage = updatedStage<MVCleanGainTS> (knobsAt (0.5f), rate);
            writeKnobs (stage, knobs);
            stage.updateCoefficients();
            // The note runs for twice rampLength, so the glide finishes and the new filter rings;
            // loudest records its peak.
            const auto input = sustainedNote (static_cast<size_t> (stage.rampLength) * 2, rate, 0.5);
            double loudest = 0.0;
            for (float in : input)
            {
                double x = in;
                stage.process (&x);
                loudest = std::max (loudest, std::abs (x));
            }
            double tail = 0.0;
            for (size_t n = 0; n < samplesFor (0.5, rate); ++n)
            {
                double x = 0.0;
                stage.process (&x);
                tail = std::abs (x);
            }
            // After 0.5 s of zeros the last output must be below 1e-9 of the loudest, which a
            // lasting tone at half the sample rate would not be.
            EXPECT_LT (tail, 1e-9 * loudest) << "rate " << rate << " gain " << knobs.gain << " low " << knobs.low
                                             << " high " << knobs.high;
        }
}

TEST (MVCleanGainTS, StereoMatchesMonoAtEveryForm)
{
    for (float rate : { 48000.0f, 768000.0f })
    {
        auto mono = updatedStage<MVCleanGainTS> (knobsAt (0.3f), rate);
        auto stereo = updatedStage<MVCleanGainTS> (knobsAt (0.3f), rate);
        const auto input = sustainedNote (2000, rate);
        for (size_t n = 0; n < input.size(); ++n)
        {
            // At sample 500 both stages get the same change, so the comparison also covers a glide
            // at each rate's form.
            if (n == 500)
                for (MVCleanGainTS* s : { &mono, &stereo })
                {
                    writeKnobs (*s, knobsAt (0.9f));
                    s->updateCoefficients();
                }
            double m = input[n];
            double l = input[n];
            double r = input[n];
            mono.process (&m);
            stereo.processStereo (&l, &r);
            // processStereo must match mono exactly on both channels at every sample.
            ASSERT_EQ (l, m) << rate;
            ASSERT_EQ (r, m) << rate;
        }
    }
}
} // namespace
