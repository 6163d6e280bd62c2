#include "StageTestSupport.h"

#include "dsp/BKVGTS.h"
#include "dsp/SZBase6yDelta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace
{
using namespace stagetest;

// A stage that hands over whatever prototype the test sets.
struct FixedStage : SZBase6yDelta
{
    double den[7] {};
    double num[7] {};
    void updateCoefficients() override
    {
        preUpdate();
        setAnalogCoefficients (den, num);
    }
};

// The analog response at the frequency the bilinear transform maps to digital hz.
Complex analogAtDigital (const double* den, const double* num, double hz, double rate)
{
    const Complex s (0.0, 2.0 * pi * warped (hz, rate));
    return evaluatePolynomial (num, 6, s) / evaluatePolynomial (den, 6, s);
}

using Quadratic = std::array<double, 3>;

void multiplyBy (double* p, const Quadratic& q)
{
    double result[7] {};
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 2 && i + j <= 6; ++j)
            result[i + j] += p[i] * q[static_cast<size_t> (j)];
    std::copy (result, result + 7, p);
}

Quadratic resonance (double hz, double q)
{
    const double w = 2.0 * pi * hz;
    return { w * w, w / q, 1.0 };
}

Quadratic realPair (double hz1, double hz2)
{
    const double w1 = 2.0 * pi * hz1, w2 = 2.0 * pi * hz2;
    return { w1 * w2, w1 + w2, 1.0 };
}

Quadratic realRoot (double hz) { return { 2.0 * pi * hz, 1.0, 0.0 }; }

// Prototypes with complex poles, real poles far apart, complex zeros, zeros at s = 0
// and degrees below six.
struct Prototype
{
    const char* name;
    double den[7];
    double num[7];
};

Prototype makePrototype (const char* name, std::initializer_list<Quadratic> poles,
                         std::initializer_list<Quadratic> zeros, double gain)
{
    Prototype p { name, { 1.0 }, { gain } };
    for (const auto& q : poles)
        multiplyBy (p.den, q);
    for (const auto& q : zeros)
        multiplyBy (p.num, q);
    return p;
}

const Prototype prototypes[] {
    makePrototype ("resonant lowpass", { resonance (300.0, 0.52), resonance (300.0, 0.71), resonance (300.0, 1.93) }, {},
                   std::pow (2.0 * pi * 300.0, 6.0)),
    makePrototype ("spread real poles, complex zeros", { realPair (1.0, 70000.0), realPair (80.0, 1400.0), realPair (1250.0, 1600.0) },
                   { resonance (500.0, 2.0), realPair (30.0, 9000.0), realRoot (4000.0) }, -20.0),
    makePrototype ("band-pass with zeros at DC", { resonance (50.0, 0.7), resonance (2000.0, 3.0) }, { { 0.0, 1.0, 0.0 }, { 0.0, 1.0, 0.0 } }, 1.0e6),
    makePrototype ("fifth order", { realPair (5.0, 900.0), resonance (3000.0, 0.8), realRoot (20000.0) },
                   { realPair (10.0, 100.0), resonance (700.0, 0.3) }, 3.0),
};

// At ordinary rates the delta coefficients describe exactly the direct form's filter:
// multiplied through by (1 - z^-1)^6 they give analogToDigital's coefficients.
TEST (AnalogToDelta, SameFilterAsTheDirectForm)
{
    for (const auto& p : prototypes)
        for (float rate : { 44100.0f, 96000.0f })
        {
            double a[7], b[7], da[7], db[7];
            analogToDigital (p.den, p.num, 6, rate, a, b);
            EXPECT_DOUBLE_EQ (analogToDelta (p.den, p.num, rate, da, db), a[0]) << p.name;

            // sum over k of c_k z^-k (1 - z^-1)^(6 - k), c_0 = 1 for the denominator.
            double za[7] {}, zb[7] {};
            for (int k = 0; k <= 6; ++k)
            {
                double binomial = 1.0;
                for (int j = 0; j <= 6 - k; ++j)
                {
                    const double sign = j % 2 == 0 ? 1.0 : -1.0;
                    za[k + j] += (k == 0 ? 1.0 : da[k]) * sign * binomial;
                    zb[k + j] += db[k] * sign * binomial;
                    binomial = binomial * (6 - k - j) / (j + 1);
                }
            }
            double scale = 0.0;
            for (int k = 0; k <= 6; ++k)
                scale = std::max (scale, std::abs (b[k]));
            EXPECT_NEAR (za[0], 1.0, 1e-12) << p.name;
            for (int k = 1; k <= 6; ++k)
                EXPECT_NEAR (za[k], a[k], 1e-9 * std::abs (a[k]) + 1e-11) << p.name << " a" << k;
            for (int k = 0; k <= 6; ++k)
                EXPECT_NEAR (zb[k], b[k], 1e-9 * scale) << p.name << " b" << k;
        }
}

TEST (SZBase6yDelta, RealisesPrototypesAtHighRates)
{
    for (const auto& p : prototypes)
        for (float rate : { 200000.0f, 384000.0f, 768000.0f, 1536000.0f })
        {
            FixedStage stage;
            std::copy (p.den, p.den + 7, stage.den);
            std::copy (p.num, p.num + 7, stage.num);
            stage.setSampleRate (rate);
            stage.updateCoefficients();
            ASSERT_TRUE (stage.deltaActive);
            double peak = 0.0;
            for (double hz : { 0.5, 20.0, 300.0, 1000.0, 5000.0, 20000.0 })
                peak = std::max (peak, std::abs (analogAtDigital (p.den, p.num, hz, rate)));
            for (double hz : { 0.5, 20.0, 300.0, 1000.0, 5000.0, 20000.0 })
            {
                const Complex a = analogAtDigital (p.den, p.num, hz, rate);
                const Complex d = deltaFormResponse (stage.deltaCurrent, hz, rate);
                EXPECT_LT (std::abs (d - a), 1e-9 * std::abs (a) + 1e-12 * peak) << p.name << " at " << rate << " Hz, " << hz;
            }

            // The impulse response dies away.
            double x = 1.0;
            stage.process (&x);
            double late = 0.0;
            const int length = static_cast<int> (rate);
            for (int n = 1; n < length; ++n)
            {
                x = 0.0;
                stage.process (&x);
                if (n > length - length / 10)
                    late = std::max (late, std::abs (x));
            }
            EXPECT_LT (late, 1e-6 * peak) << p.name << " at " << rate;
        }
}

void setKnobs (BKVGTS& stage, float low, float mid, float high)
{
    stage.low = low;
    stage.mid = mid;
    stage.high = high;
    stage.updateCoefficients();
}

// The tone stack at the model rates the processor can produce: the direct form up to
// 192 kHz, the delta form from 200 kHz, both following the prototype.
TEST (SZBase6yDelta, ToneStackFollowsItsPrototypeAtEveryRate)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    for (float rate : { 22050.0f, 44100.0f, 96000.0f, 192000.0f, 352800.0f, 384000.0f, 576000.0f, 705600.0f, 768000.0f })
        for (int trial = 0; trial < 40; ++trial)
        {
            Recording<BKVGTS, 6> stage;
            stage.setSampleRate (rate);
            EXPECT_EQ (stage.deltaActive, rate >= 200000.0f);
            setKnobs (stage, knob (random), knob (random), knob (random));
            for (double hz : { 2.0, 20.0, 200.0, 2000.0, 10000.0 })
            {
                const Complex a = stage.analogResponse (warped (hz, rate));
                const Complex d = digitalResponse (stage, hz);
                // The direct form keeps 0.01 dB up to 192 kHz (its error grows with the
                // sixth power of the rate); the delta form holds rounding accuracy.
                const double tolerance = stage.deltaActive ? 1e-9 : 1e-3;
                EXPECT_LT (std::abs (d - a) / std::abs (a), tolerance) << rate << " Hz at " << hz;
            }
        }
}

// First update jumps; later ones glide linearly over the ramp length from wherever the
// coefficients stand and arrive at the new target.
TEST (SZBase6yDelta, RampsLikeTheDirectForm)
{
    constexpr float rate = 768000.0f;
    BKVGTS stage, first, second;
    for (BKVGTS* s : { &stage, &first, &second })
        s->setSampleRate (rate);
    ASSERT_EQ (stage.rampLength, 8192);
    setKnobs (stage, 0.2f, 0.3f, 0.4f);
    setKnobs (first, 0.2f, 0.3f, 0.4f);
    setKnobs (second, 0.9f, 0.1f, 0.8f);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ (stage.deltaCurrent.a[k], first.deltaCurrent.a[k]);  // jumped

    setKnobs (stage, 0.9f, 0.1f, 0.8f);
    double x = 0.0;
    for (int n = 0; n < 4096; ++n)
        stage.process (&x);
    for (int k = 1; k <= 6; ++k)
    {
        const double from = first.deltaCurrent.a[k], to = second.deltaCurrent.a[k];
        EXPECT_NEAR (stage.deltaCurrent.a[k], 0.5 * (from + to), 1e-12 * std::abs (from - to) + 1e-300) << k;
    }

    // A new update half-way restarts a full ramp from the coefficients reached.
    const auto reached = stage.deltaCurrent;
    setKnobs (stage, 0.2f, 0.3f, 0.4f);
    for (int n = 0; n < 8191; ++n)
        stage.process (&x);
    EXPECT_NE (stage.deltaCurrent.b[0], first.deltaCurrent.b[0]);
    EXPECT_NE (stage.deltaCurrent.b[0], reached.b[0]);
    stage.process (&x);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR (stage.deltaCurrent.a[k], first.deltaCurrent.a[k], 1e-12 * std::abs (first.deltaCurrent.a[k])) << k;
    for (int k = 0; k <= 6; ++k)
        EXPECT_NEAR (stage.deltaCurrent.b[k], first.deltaCurrent.b[k], 1e-12 * std::abs (first.deltaCurrent.b[k])) << k;
    const auto settled = stage.deltaCurrent;
    stage.process (&x);
    EXPECT_EQ (stage.deltaCurrent.a[3], settled.a[3]);
}

// Knob jumps between end stops while noise plays, then silence: the delta form stays
// as tame through every glide as the direct form is at ordinary rates, and dies away.
TEST (SZBase6yDelta, StableThroughRampsBetweenEndStops)
{
    for (float rate : { 44100.0f, 384000.0f, 705600.0f, 768000.0f })
    {
        BKVGTS stage;
        stage.setSampleRate (rate);
        setKnobs (stage, 0.5f, 0.5f, 0.5f);
        std::mt19937 random (7);
        std::uniform_real_distribution<double> noise (-0.5, 0.5);
        const float settings[][3] { { 1, 0, 0 }, { 0, 1, 1 }, { 1, 1, 0 }, { 0, 0, 1 }, { 1, 1, 1 }, { 0, 0, 0 } };
        double peak = 0.0;
        const int length = static_cast<int> (rate / 10.0f);
        for (const auto& s : settings)
        {
            setKnobs (stage, s[0], s[1], s[2]);
            for (int n = 0; n < length; ++n)
            {
                double x = noise (random);
                stage.process (&x);
                ASSERT_TRUE (std::isfinite (x));
                peak = std::max (peak, std::abs (x));
            }
        }
        EXPECT_LT (peak, 10.0) << rate;
        double late = 0.0;
        const int silence = static_cast<int> (rate) * 3;
        for (int n = 0; n < silence; ++n)
        {
            double x = 0.0;
            stage.process (&x);
            if (n > silence - static_cast<int> (rate) / 4)
                late = std::max (late, std::abs (x));
        }
        EXPECT_LT (late, 1e-6) << rate;
    }
}

// Crossing the rate bound switches the form; the new one starts clean, so the stage
// then behaves as a fresh one set up at that rate.
TEST (SZBase6yDelta, RateChangeAcrossTheBoundStartsTheNewFormClean)
{
    for (const auto& [from, to] : { std::pair<float, float> { 768000.0f, 44100.0f }, std::pair<float, float> { 48000.0f, 384000.0f } })
    {
        BKVGTS used;
        used.setSampleRate (from);
        setKnobs (used, 0.3f, 0.6f, 0.9f);
        for (int n = 0; n < 1000; ++n)
        {
            double x = std::sin (n * 0.01);
            used.process (&x);
        }
        used.setSampleRate (to);
        setKnobs (used, 0.7f, 0.2f, 0.1f);

        BKVGTS fresh;
        fresh.setSampleRate (to);
        setKnobs (fresh, 0.7f, 0.2f, 0.1f);
        for (int n = 0; n < 500; ++n)
        {
            double a = n == 0 ? 1.0 : 0.0;
            double b = a;
            used.process (&a);
            fresh.process (&b);
            ASSERT_EQ (a, b) << from << " -> " << to << " sample " << n;
        }
    }
}

TEST (SZBase6yDelta, StereoWithIdenticalChannelsEqualsMonoAndResetSilences)
{
    BKVGTS mono, stereo;
    for (BKVGTS* s : { &mono, &stereo })
    {
        s->setSampleRate (768000.0f);
        setKnobs (*s, 0.1f, 0.2f, 0.3f);
        setKnobs (*s, 0.8f, 0.2f, 0.6f);
    }
    for (int n = 0; n < 20000; ++n)
    {
        double m = std::sin (n * 0.003) + 0.2 * std::sin (n * 0.07);
        double l = m, r = m;
        mono.process (&m);
        stereo.processStereo (&l, &r);
        ASSERT_EQ (m, l);
        ASSERT_EQ (m, r);
    }
    stereo.reset();
    for (int n = 0; n < 100; ++n)
    {
        double l = 1.0, r = -1.0;
        stereo.processStereo (&l, &r);
        ASSERT_EQ (l, 0.0);
        ASSERT_EQ (r, 0.0);
    }
}
} // namespace
