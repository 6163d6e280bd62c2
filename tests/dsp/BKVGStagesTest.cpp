/*
 * Checks the gain, tone-stack and presence stages through `Recording` wrappers, which expose each
 * stage's analog polynomials `den` and `num` next to its digital coefficients `current` and
 * `increment`. A test sets the knob fields, calls `setSampleRate` where the rate matters, and then
 * calls `updateCoefficients`. The tests compare analog magnitudes with tabulated figures and pin
 * fixed polynomial terms. They also check that the digital response tracks the analog prototype at
 * each rate, that end stops lower the filter order, and that `reset` leaves a stage silent.
 */
#include "StageTestSupport.h"

#include "dsp/BKVGGain.h"
#include "dsp/BKVGPresence.h"
#include "dsp/BKVGTS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace stagetest;

using Gain = Recording<BKVGGain, 2>;
using ToneStack = Recording<BKVGTS, 6>;
using Presence = Recording<BKVGPresence, 1>;

// One expected point of a magnitude curve: a frequency in Hz and the level in dB, checked to
// within 0.1 dB.
struct Figure
{
    double hz;
    double db;
};

// ---------------------------------------------------------------------------------
// Analog magnitudes against the printed figures (rounded to 0.1 dB).

struct GainCase
{
    float gain;
    std::vector<Figure> figures;
};

TEST (BKVGGain, AnalogMagnitudeMatchesPrintedFigures)
{
    // At gain 0 the curve is flat at -3.3 dB from 50 to 200 Hz, so several points pin that shelf.
    const GainCase cases[] {
        { 0.5f, { { 20.0, 0.9 }, { 10000.0, 24.1 } } },
        { 1.0f, { { 20.0, 5.3 }, { 10000.0, 39.8 } } },
        { 0.0f, { { 50.0, -3.3 }, { 100.0, -3.3 }, { 200.0, -3.3 }, { 10000.0, -17.9 } } },
    };
    for (const auto& c : cases)
    {
        Gain stage;
        stage.gain = c.gain;
        stage.updateCoefficients();
        for (const auto& f : c.figures)
            EXPECT_NEAR (stage.analogDecibels (f.hz), f.db, 0.1) << "gain " << c.gain << " at " << f.hz << " Hz";
    }
}

TEST (BKVGGain, FixedDenominatorConstantAndZeroAtDc)
{
    for (float gain : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        Gain stage;
        stage.gain = gain;
        stage.updateCoefficients();
        // `den[0]` and `num[1]` must be identical for every gain value, so the knob only reaches
        // the higher powers of s.
        EXPECT_DOUBLE_EQ (stage.den[0], 161560.0);
        EXPECT_DOUBLE_EQ (stage.num[1], 3334.32 + 0.022 * 10000.0);
        EXPECT_EQ (stage.num[0], 0.0);
        // The zero at s = 0 becomes a zero at z = 1: no digital DC gain either.
        const double scale = std::abs (stage.current.b[0]) + std::abs (stage.current.b[2]);
        // The sum b0 + b1 + b2 is H at z = 1. Since b1 nearly cancels b0 + b2, the leftover
        // rounding grows with their size, so the tolerance scales with |b0| + |b2|.
        EXPECT_NEAR (stage.current.b[0] + stage.current.b[1] + stage.current.b[2], 0.0, 1e-12 * scale);
    }
    // Gain 0 leaves the pot's upper part at 0: no s^2 term above the fixed one.
    Gain zero;
    zero.gain = 0.0f;
    zero.updateCoefficients();
    EXPECT_EQ (zero.num[2], 0.0);
    EXPECT_DOUBLE_EQ (zero.den[2], 0.039424 + 3.9424e-5 * 10000.0);
}

struct ToneCase
{
    float low, mid, high;
    std::vector<Figure> figures;
};

TEST (BKVGTS, AnalogMagnitudeMatchesPrintedFigures)
{
    const ToneCase cases[] {
        { 0.5f, 0.5f, 0.5f, { { 20.0, 4.9 }, { 200.0, -0.3 }, { 2000.0, 6.1 }, { 10000.0, -0.1 } } },
        { 1.0f, 1.0f, 1.0f, { { 20.0, 12.3 }, { 200.0, 8.8 }, { 10000.0, 19.0 } } },
        { 0.0f, 0.0f, 0.0f, { { 20.0, -0.3 }, { 10000.0, -29.1 } } },
    };
    for (const auto& c : cases)
    {
        ToneStack stage;
        stage.low = c.low;
        stage.mid = c.mid;
        stage.high = c.high;
        stage.updateCoefficients();
        for (const auto& f : c.figures)
            EXPECT_NEAR (stage.analogDecibels (f.hz), f.db, 0.1) << "knobs " << c.low << " at " << f.hz << " Hz";
    }
}

TEST (BKVGTS, InvertsWithDcGainOfItsResistors)
{
    ToneStack middle;
    middle.updateCoefficients();
    // `den[0]` is 18000 + r1 + r3, and 65000 fits low and high at 0.5 (18000 + 23500 + 23500). The
    // DC response is then -1e6 / 65000 ≈ -15.38: inverting, with a gain set by resistors.
    EXPECT_DOUBLE_EQ (middle.den[0], 65000.0);
    EXPECT_EQ (middle.num[0], -1000000.0);
    EXPECT_NEAR (middle.analogResponse (0.0).real(), -15.38, 0.005);

    struct Knobs { float low, mid, high; };
    for (const Knobs k : { Knobs { 0.0f, 0.2f, 1.0f }, Knobs { 1.0f, 0.7f, 0.0f }, Knobs { 0.3f, 0.9f, 0.6f } })
    {
        ToneStack stage;
        stage.low = k.low;
        stage.mid = k.mid;
        stage.high = k.high;
        stage.updateCoefficients();
        // r1 shrinks as low rises and r3 grows with high. For example, low 0 and high 1 give 18000
        // + 47000 + 47000 = 112000.
        const double r1 = 47000.0 * (1.0 - k.low);
        const double r3 = 47000.0 * k.high;
        EXPECT_NEAR (stage.den[0], 18000.0 + r1 + r3, 0.01);
        EXPECT_EQ (stage.num[6], 0.0);
        EXPECT_EQ (stage.num[0], -1000000.0);
        for (int i = 1; i <= 5; ++i)
            EXPECT_LE (stage.num[i], 0.0) << "numerator s^" << i;  // end stops zero some
        // The digital DC gain is the analog one.
        const double dcGain = -1.0e6 / (18000.0 + r1 + r3);
        // The bilinear transform maps s = 0 to z = 1, so the response at 0 Hz must equal the
        // analog DC gain up to a relative 1e-7.
        EXPECT_NEAR (digitalResponse (stage, 0.0).real(), dcGain, 1e-7 * std::abs (dcGain));
    }
}

TEST (BKVGPresence, AnalogMagnitudeMatchesPrintedFigures)
{
    // Each pair holds a presence knob value and the expected level in dB at 10 kHz.
    const std::pair<float, double> at10k[] { { 0.0f, 26.4 }, { 0.5f, 30.6 }, { 1.0f, 40.6 } };
    for (const auto& [presence, db] : at10k)
    {
        Presence stage;
        stage.presence = presence;
        stage.updateCoefficients();
        EXPECT_NEAR (stage.analogDecibels (10000.0), db, 0.1) << "presence " << presence;
        // Whatever the presence setting, the DC gain stays at 21.
        EXPECT_NEAR (stage.analogResponse (0.0).real(), 21.0, 1e-6) << "presence " << presence;
        EXPECT_NEAR (stage.den[0], 5000.0, 0.001);  // two single-precision pot parts
        EXPECT_EQ (stage.presence, presence);  // the 0.9 scaling stays inside the stage
    }

    Presence flat;
    flat.presence = 0.0f;
    flat.updateCoefficients();
    for (double hz : { 20.0, 1000.0, 10000.0, 20000.0 })
        EXPECT_NEAR (flat.analogDecibels (hz), 26.44, 0.01) << hz;
    EXPECT_EQ (flat.den[1], 0.0);
    EXPECT_EQ (flat.num[1], 0.0);
}

TEST (BKVGPresence, SecondUpdateWithUnchangedKnobKeepsCoefficients)
{
    Presence stage;
    stage.setSampleRate (48000.0f);
    stage.presence = 0.7f;
    stage.updateCoefficients();
    // The snapshot is compared after a second update and one processed sample. Equal coefficients
    // and a zero increment show that an unchanged knob starts no glide.
    const auto before = stage.current;
    stage.updateCoefficients();
    double x = 0.25;
    stage.process (&x);
    for (int k = 0; k <= 1; ++k)
    {
        EXPECT_EQ (stage.current.a[k], before.a[k]);
        EXPECT_EQ (stage.current.b[k], before.b[k]);
        EXPECT_EQ (stage.increment.b[k], 0.0);
    }
}

// ---------------------------------------------------------------------------------
// Digital against analog.

template <class Stage>
void expectDigitalMatchesAnalog (Stage& stage, float rate)
{
    // The rate is set before the update so that the coefficients are computed for it.
    stage.setSampleRate (rate);
    stage.updateCoefficients();
    for (double hz : { 10.0, 50.0, 200.0, 1000.0, 3000.0, 8000.0 })
    {
        // Through the frequency mapping the transform is exact up to rounding ...
        const Complex d = digitalResponse (stage, hz);
        const Complex a = stage.analogResponse (warped (hz, rate));
        // The relative complex error must stay under 2e-5 at the mapped frequency.
        EXPECT_LT (std::abs (d - a) / std::abs (a), 2e-5) << rate << " Hz, at " << hz;
        // ... and well below Nyquist the warping is negligible.
        if (hz <= rate / 40.0)
        {
            // At 22050 Hz the limit is 551 Hz, so only 10, 50 and 200 Hz take this plain-axis dB
            // check.
            EXPECT_NEAR (20.0 * std::log10 (std::abs (d)), stage.analogDecibels (hz), 0.05) << rate << " Hz, at " << hz;
        }
    }
}

TEST (BKVGStages, DigitalResponseFollowsAnalogPrototype)
{
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f, 768000.0f })
        for (float knob : { 0.0f, 0.25f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (knob);
            Gain gain;
            gain.gain = knob;
            expectDigitalMatchesAnalog (gain, rate);

            Presence presence;
            presence.presence = knob;
            expectDigitalMatchesAnalog (presence, rate);

            ToneStack tone;
            tone.low = knob;
            // Mid runs opposite to the other knobs, so low and high at the end stops meet mid at
            // the other end.
            tone.mid = 1.0f - knob;
            tone.high = knob;
            expectDigitalMatchesAnalog (tone, rate);
        }
}

TEST (BKVGTS, DirectFormUpTo192kHzDeltaFormAbove)
{
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        ToneStack stage;
        stage.setSampleRate (rate);
        stage.updateCoefficients();
        // At 192 kHz and below the stage stays in direct form.
        EXPECT_FALSE (stage.deltaActive) << rate;
        // The direct form holds the bilinear transform of the prototype at the full order.
        double a[7], b[7];
        // Recomputing the order-6 transform must reproduce the stage's coefficients bit for bit,
        // so the stage has to use the same routine on the same polynomials. `a[0]` is left out of
        // the comparison.
        analogToDigital (stage.den, stage.num, 6, rate, a, b);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ (stage.current.a[k], a[k]);
        for (int k = 0; k <= 6; ++k)
            EXPECT_EQ (stage.current.b[k], b[k]);
    }
    for (float rate : { 352800.0f, 384000.0f, 705600.0f, 768000.0f })
    {
        ToneStack stage;
        stage.setSampleRate (rate);
        // The flag is already set by `setSampleRate` alone, with no coefficient update.
        EXPECT_TRUE (stage.deltaActive) << rate;
    }
}

// A knob at an end stop lowers the prototype's degree; the transform runs at the lower
// order, so no pole sits at z = -1.
TEST (BKVGTS, EndStopsLowerTheOrder)
{
    struct Case { float low, high; int order; };
    for (const Case c : { Case { 1.0f, 0.5f, 5 }, Case { 0.5f, 0.0f, 5 }, Case { 1.0f, 0.0f, 4 } })
    {
        ToneStack stage;
        stage.setSampleRate (44100.0f);
        stage.low = c.low;
        stage.high = c.high;
        stage.updateCoefficients();
        // A zero at `den[order + 1]` and a nonzero `den[order]` make the degree exactly `order`.
        // For example, low 1 with high 0 drops two degrees, to 4.
        EXPECT_EQ (stage.den[c.order + 1], 0.0);
        EXPECT_NE (stage.den[c.order], 0.0);
        for (int k = c.order + 1; k <= 6; ++k)
            EXPECT_EQ (stage.current.a[k], 0.0) << "low " << c.low << " high " << c.high;

        // No pole at z = -1: the denominator does not vanish there.
        double atNyquist = 0.0;
        for (int k = 0; k <= 6; ++k)
            atNyquist += (k % 2 == 0 ? 1.0 : -1.0) * stage.current.a[k];
        EXPECT_GT (std::abs (atNyquist), 0.1) << "low " << c.low << " high " << c.high;

        // The impulse response dies away (its slowest pole lies near 1 Hz).
        double x = 1.0;
        stage.process (&x);
        double late = 0.0;
        // Four seconds at 44100 Hz are run, and only the peak of the last second, after 3·44100
        // samples, counts.
        for (int n = 1; n < 44100 * 4; ++n)
        {
            double y = 0.0;
            stage.process (&y);
            if (n > 44100 * 3)
                late = std::max (late, std::abs (y));
        }
        EXPECT_LT (late, 1e-7) << "low " << c.low << " high " << c.high;
    }
}

TEST (BKVGPresence, PresenceZeroIsAPureGain)
{
    Presence stage;
    stage.setSampleRate (44100.0f);
    stage.presence = 0.0f;
    stage.updateCoefficients();
    // With presence at 0 both first-order terms vanish, leaving only b0 = 21.
    EXPECT_EQ (stage.current.a[1], 0.0);
    EXPECT_EQ (stage.current.b[1], 0.0);
    EXPECT_DOUBLE_EQ (stage.current.b[0], 21.0);
}

TEST (BKVGStages, ResetStageIsSilentUntilUpdated)
{
    // These are plain stages, not recordings, and the same objects are reused at both rates.
    BKVGTS tone;
    BKVGGain gain;
    BKVGPresence presence;
    for (float rate : { 44100.0f, 768000.0f })
    {
        tone.setSampleRate (rate);
        tone.updateCoefficients();
        gain.updateCoefficients();
        presence.updateCoefficients();
        // Resetting right after an update must silence the output for 100 samples, even with input
        // 1.0 on every sample.
        tone.reset();
        gain.reset();
        presence.reset();
        for (int n = 0; n < 100; ++n)
        {
            double a = 1.0, b = 1.0, c = 1.0;
            tone.process (&a);
            gain.process (&b);
            presence.process (&c);
            EXPECT_EQ (a, 0.0);
            EXPECT_EQ (b, 0.0);
            EXPECT_EQ (c, 0.0);
        }
    }
}
} // namespace
