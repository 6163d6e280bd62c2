#include "StageTestSupport.h"

#include "dsp/JCGain.h"
#include "dsp/JCInput.h"
#include "dsp/JCTSPresenceMaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using namespace stagetest;

using CapturedInput = Recording<JCInput, 4>;
using CapturedGain = Recording<JCGain, 2>;
using CapturedToneStack = Recording<JCTSPresenceMaster, 4>;

// The digital section must reproduce the analog prototype exactly on the warped
// frequency axis, and closely on the plain one well below Nyquist.
template <int N, class Stage>
void expectDigitalMatchesAnalog (const SZCoefficients<N>& digital, const Stage& stage, double sampleRate)
{
    for (double hz = 20.0; hz < 0.45 * sampleRate; hz *= 1.25)
    {
        const Complex d = directFormResponse (digital, hz, sampleRate);
        const Complex a = stage.analogResponse (warped (hz, sampleRate));
        EXPECT_NEAR (std::abs (d - a), 0.0, 1e-6 * std::abs (a) + 1e-12) << hz << " Hz at " << sampleRate;
        if (hz < sampleRate / 40.0)
        {
            EXPECT_NEAR (decibels (d), stage.analogDecibels (hz), 0.1) << hz << " Hz at " << sampleRate;
        }
    }
}

// Number of sign changes of p on the negative real axis from -1e-2 to -1e10 (a fine
// logarithmic grid): equals the degree exactly when every root is real and negative.
template <size_t M>
int negativeRealRoots (const double (&p)[M])
{
    int changes = 0;
    bool previous = p[0] > 0.0;
    for (int k = 1; k <= 12000; ++k)
    {
        const double s = -std::pow (10.0, -2.0 + k / 1000.0);
        const bool positive = evaluatePolynomial (p, static_cast<int> (M) - 1, Complex (s, 0.0)).real() > 0.0;
        changes += positive != previous ? 1 : 0;
        previous = positive;
    }
    return changes;
}

template <size_t M>
int degree (const double (&p)[M])
{
    int d = static_cast<int> (M) - 1;
    while (d > 0 && p[d] == 0.0)
        --d;
    return d;
}

struct ToneKnobs
{
    float low, mid, high, presence, master;
};

void setKnobs (JCTSPresenceMaster& stage, const ToneKnobs& k)
{
    stage.low = k.low;
    stage.mid = k.mid;
    stage.high = k.high;
    stage.presence = k.presence;
    stage.master = k.master;
}

// ---------------------------------------------------------------------------------
// JCInput

TEST (JCInput, AnalogResponseHasTheBandPassShape)
{
    CapturedInput stage;
    stage.setSampleRate (44100.0f);
    stage.updateCoefficients();

    EXPECT_DOUBLE_EQ (stage.den[0], 39000.0);
    EXPECT_EQ (stage.num[0], 0.0);
    EXPECT_EQ (stage.num[1], 0.0);
    EXPECT_EQ (stage.num[4], 0.0);

    EXPECT_NEAR (stage.analogDecibels (1.0), -2.5, 0.1);
    EXPECT_NEAR (stage.analogDecibels (20000.0), 9.8, 0.1);
    for (double hz : { 10.0, 30.0, 100.0, 300.0, 1000.0, 3000.0, 5000.0 })
        EXPECT_NEAR (stage.analogDecibels (hz), 11.0, 0.5) << hz;
    EXPECT_LT (stage.analogDecibels (0.1), -30.0); // no DC path
}

TEST (JCInput, DigitalSectionFollowsThePrototypeAndRepeatsAtOneRate)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        CapturedInput stage;
        stage.setSampleRate (rate);
        stage.updateCoefficients();
        const auto first = stage.coefficients;
        expectDigitalMatchesAnalog<4> (stage.coefficients, stage, rate);

        stage.updateCoefficients();
        for (int k = 0; k <= 4; ++k)
        {
            EXPECT_EQ (stage.coefficients.a[k], first.a[k]);
            EXPECT_EQ (stage.coefficients.b[k], first.b[k]);
        }
    }
}

TEST (JCInput, SilentUntilItsFirstUpdateAndAfterReset)
{
    JCInput stage;
    stage.setSampleRate (48000.0f);
    double x = 0.7;
    stage.process (&x);
    EXPECT_EQ (x, 0.0);

    stage.updateCoefficients();
    x = 0.7;
    stage.process (&x);
    EXPECT_NE (x, 0.0); // applies on the next sample, no ramp

    stage.reset();
    x = 0.7;
    stage.process (&x);
    EXPECT_EQ (x, 0.0);
}

// ---------------------------------------------------------------------------------
// JCGain

struct GainCase
{
    float gain;
    double centreHz;
    double peakDb;
};

TEST (JCGain, BandBoostFollowsTheGainKnob)
{
    const GainCase cases[] { { 0.0f, 103.0, 5.7 }, { 0.5f, 144.0, 9.0 }, { 1.0f, 734.0, 33.6 } };
    for (const auto& c : cases)
    {
        CapturedGain stage;
        stage.gain = c.gain;
        stage.updateCoefficients();
        const auto& den = stage.den;
        const auto& num = stage.num;

        EXPECT_EQ (den[0], 1.0);
        EXPECT_EQ (num[0], 1.0);
        EXPECT_EQ (num[2], den[2]);
        EXPECT_NEAR (num[1] - den[1], 0.47, 1e-15);

        const double centre = 1.0 / (2.0 * pi * std::sqrt (den[2]));
        EXPECT_NEAR (centre, c.centreHz, 0.5) << c.gain;
        EXPECT_NEAR (stage.analogDecibels (centre), c.peakDb, 0.1) << c.gain;
        EXPECT_NEAR (stage.analogDecibels (centre), 20.0 * std::log10 (num[1] / den[1]), 1e-9);
        // The centre is the peak; far away the stage is flat at unity.
        EXPECT_LT (stage.analogDecibels (centre * 1.1), stage.analogDecibels (centre));
        EXPECT_LT (stage.analogDecibels (centre / 1.1), stage.analogDecibels (centre));
        EXPECT_NEAR (stage.analogDecibels (1.0e-4), 0.0, 0.01);
        EXPECT_NEAR (stage.analogDecibels (1.0e10), 0.0, 0.01);
    }
}

TEST (JCGain, FullGainLeavesOnlyTheFixedParts)
{
    CapturedGain stage;
    stage.gain = 1.0f;
    stage.updateCoefficients();
    EXPECT_DOUBLE_EQ (stage.den[1], 0.0100047);
    EXPECT_DOUBLE_EQ (stage.den[2], 4.7e-8);
    EXPECT_DOUBLE_EQ (stage.num[1], 0.4800047);
}

TEST (JCGain, DigitalSectionFollowsThePrototype)
{
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 768000.0f })
        for (float gain : { 0.0f, 0.3f, 1.0f })
        {
            CapturedGain stage;
            stage.setSampleRate (rate);
            stage.gain = gain;
            stage.updateCoefficients();
            EXPECT_EQ (stage.target.a[0], bilinearCoefficient (stage.den, 2, 0, rate));
            expectDigitalMatchesAnalog<2> (stage.current, stage, rate);
        }
}

// ---------------------------------------------------------------------------------
// JCTSPresenceMaster

TEST (JCTSPresenceMaster, AllKnobsAtZeroLeaveNoNumerator)
{
    CapturedToneStack stage;
    setKnobs (stage, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });
    stage.updateCoefficients();
    EXPECT_EQ (stage.den[0], 1101000.0);
    EXPECT_EQ (stage.target.a[0], bilinearCoefficient (stage.den, 4, 0, stage.sampleRate));
    for (double b : stage.num)
        EXPECT_EQ (b, 0.0);
}

TEST (JCTSPresenceMaster, MidPositionsGiveTheMidDip)
{
    CapturedToneStack stage;
    stage.updateCoefficients(); // every knob at 0.5 after construction
    const auto& den = stage.den;
    const auto& num = stage.num;
    EXPECT_EQ (den[0], 1356000.0);
    EXPECT_NEAR (num[1], 5507.7, 1e-9);
    EXPECT_NEAR (stage.analogDecibels (20.0), -15.0, 0.1);
    EXPECT_NEAR (stage.analogDecibels (500.0), -29.9, 0.1);
    EXPECT_NEAR (stage.analogDecibels (10000.0), -10.8, 0.1);
}

TEST (JCTSPresenceMaster, MasterAtZeroSilencesWhateverTheOtherKnobs)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    for (int trial = 0; trial < 20; ++trial)
    {
        CapturedToneStack stage;
        setKnobs (stage, { knob (random), knob (random), knob (random), knob (random), 0.0f });
        stage.updateCoefficients();
        for (double b : stage.num)
            EXPECT_EQ (b, 0.0);
        EXPECT_GE (stage.den[0], 1101000.0);

        double x = 1.0;
        for (int n = 0; n < 100; ++n, x = 0.3)
        {
            stage.process (&x);
            EXPECT_EQ (x, 0.0);
        }
    }
}

// A network of resistors and capacitors driven from a common ground has all its
// poles on the negative real axis, and no numerator coefficient of its voltage
// ratio is negative or exceeds the denominator coefficient of the same power. A slip
// in any of the long products shows up as a breach of these rules somewhere in the
// knob space.
TEST (JCTSPresenceMaster, BehavesAsAPassiveNetworkEverywhere)
{
    std::mt19937 random (2024);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 3);
    auto draw = [&] {
        const int p = pick (random);
        return p == 0 ? 0.0f : p == 1 ? 1.0f : knob (random);
    };
    for (int trial = 0; trial < 300; ++trial)
    {
        const ToneKnobs k { draw(), draw(), draw(), draw(), draw() };
        CapturedToneStack stage;
        setKnobs (stage, k);
        stage.updateCoefficients();
        const auto& den = stage.den;
        const auto& num = stage.num;

        const double expectedA0 = 1000.0 + 250000.0 * k.high + 250000.0 * k.low + 10000.0 * k.mid + 1100000.0;
        EXPECT_NEAR (den[0], expectedA0, 0.1);
        EXPECT_EQ (num[0], 0.0);
        EXPECT_EQ (negativeRealRoots (den), degree (den))
            << k.low << ' ' << k.mid << ' ' << k.high << ' ' << k.presence << ' ' << k.master;
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_GE (num[i], 0.0) << i;
            EXPECT_LE (num[i], den[i] * (1.0 + 1e-12)) << i;
        }
    }
}

TEST (JCTSPresenceMaster, DigitalSectionFollowsThePrototype)
{
    const ToneKnobs settings[] { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
                                 { 0.0f, 1.0f, 0.2f, 0.8f, 0.3f }, { 1.0f, 0.0f, 0.0f, 0.0f, 0.7f } };
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const auto& k : settings)
        {
            CapturedToneStack stage;
            stage.setSampleRate (rate);
            setKnobs (stage, k);
            stage.updateCoefficients();
            expectDigitalMatchesAnalog<4> (stage.current, stage, rate);
        }
}

// Every section stays stable at every model rate the processor can produce (host
// rates up to 384 kHz, doubled with oversampling), for any knob setting.
TEST (JCStages, SettledSectionsAreStableAtEveryModelRate)
{
    std::mt19937 random (99);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 3);
    auto draw = [&] {
        const int p = pick (random);
        return p == 0 ? 0.0f : p == 1 ? 1.0f : uniform (random);
    };
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f,
                        352800.0f, 384000.0f, 576000.0f, 705600.0f, 768000.0f })
    {
        JCInput input;
        input.setSampleRate (rate);
        input.updateCoefficients();
        EXPECT_TRUE (polesInsideUnitCircle<4> (input.coefficients)) << rate;

        for (int trial = 0; trial < 50; ++trial)
        {
            JCGain gain;
            gain.setSampleRate (rate);
            gain.gain = draw();
            gain.updateCoefficients();
            EXPECT_TRUE (polesInsideUnitCircle<2> (gain.current)) << rate << " gain " << gain.gain;

            JCTSPresenceMaster tone;
            tone.setSampleRate (rate);
            setKnobs (tone, { draw(), draw(), draw(), draw(), draw() });
            tone.updateCoefficients();
            EXPECT_TRUE (polesInsideUnitCircle<4> (tone.current))
                << rate << ": " << tone.low << ' ' << tone.mid << ' ' << tone.high << ' ' << tone.presence << ' ' << tone.master;
        }
    }
}

// The stability check itself: a section with a pole on or outside the circle fails.
TEST (JCStages, StabilityCheckRejectsPolesOnOrOutsideTheCircle)
{
    SZCoefficients<2> c;
    c.clear();
    c.a[1] = -1.8;
    c.a[2] = 0.81; // double pole at 0.9
    EXPECT_TRUE (polesInsideUnitCircle<2> (c));
    c.a[1] = -2.0;
    c.a[2] = 1.0; // double pole at 1
    EXPECT_FALSE (polesInsideUnitCircle<2> (c));
    c.a[1] = 0.0;
    c.a[2] = -1.0; // poles at +1 and -1
    EXPECT_FALSE (polesInsideUnitCircle<2> (c));
    c.a[1] = -(1.00001 + 0.5);
    c.a[2] = 1.00001 * 0.5; // poles at 1.00001 and 0.5
    EXPECT_FALSE (polesInsideUnitCircle<2> (c));
}

// With master at 0, presence at 1 and treble at 1 the fourth-order terms vanish: the
// section must drop to third order instead of keeping a pole at z = -1, so that what
// still rings in it dies away.
TEST (JCTSPresenceMaster, EndStopsThatLoseDegreeLeaveNoPoleAtNyquist)
{
    CapturedToneStack stage;
    stage.setSampleRate (44100.0f);
    stage.updateCoefficients();
    double x = 0.0;
    for (int n = 0; n < 4410; ++n)
    {
        x = (n % 2 == 0 ? 0.5 : -0.5);
        stage.process (&x);
    }

    setKnobs (stage, { 0.5f, 0.5f, 1.0f, 1.0f, 0.0f });
    stage.updateCoefficients();
    EXPECT_EQ (stage.den[4], 0.0);
    EXPECT_EQ (stage.target.a[4], 0.0);
    EXPECT_EQ (stage.target.b[4], 0.0);

    double peak = 0.0;
    for (int n = 0; n < 44100; ++n)
    {
        x = 0.0;
        stage.process (&x);
        if (n >= 22050)
            peak = std::max (peak, std::abs (x));
    }
    EXPECT_LT (peak, 1e-9);
}
} // namespace
