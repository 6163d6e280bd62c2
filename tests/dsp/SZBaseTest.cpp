/*
 * Tests the bilinear-transform helpers in SZBase.h and the ramped filter stages built on them,
 * checking each against an independent reference. bilinearCoefficient, analogToDigital and
 * effectiveAnalogOrder are compared with closed forms and with a long-double polynomial expansion.
 * The typed RampedStage suite drives every stage type through ManualStage: the test writes an
 * analog prototype into den and num, calls updateCoefficients, and processes samples to advance
 * the ramp. It then compares the coefficients in use (current.a, current.b) with a fresh
 * analogToDigital design. At the default 44100 Hz the expected ramp is 2048 samples.
 */
#include "dsp/SZBase.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A stage whose analog prototype the test sets directly.
template <typename Base, int Order>
class ManualStage : public Base
{
public:
    // Lets the typed tests size their arrays and call setPrototype<order> without knowing the
    // stage type.
    static constexpr int order = Order;
    // Prototype coefficients in ascending powers of s (index i holds the s^i term); they start at
    // zero, so a test must fill them before updating.
    std::array<double, Order + 1> den {};
    std::array<double, Order + 1> num {};

    void updateCoefficients() override
    {
        // preUpdate comes before the prototype is handed over, the same order PassStage in
        // SampleRateBandsTest uses.
        this->preUpdate();
        this->setAnalogCoefficients (den.data(), num.data());
    }
};

// Reference bilinear transform by explicit polynomial products in long double:
// sum_i p[i] K^i (1 - z^-1)^i (1 + z^-1)^(N - i).
std::vector<long double> referenceBilinear (const double* p, int order, double sampleRate)
{
    // Coefficients in ascending powers of z^-1, accumulated over the order+1 terms of the sum.
    std::vector<long double> result (static_cast<size_t> (order + 1), 0.0L);
    // K = 2·fs comes from the substitution s = K(1 − z^-1)/(1 + z^-1); multiplying through by (1 +
    // z^-1)^N gives the sum in the comment above.
    const long double k = 2.0L * sampleRate;
    for (int i = 0; i <= order; ++i)
    {
        std::vector<long double> term { 1.0L };
        // Multiplies term by (1 + sign·z^-1): each entry m adds to slots m and m+1, so {1} times
        // (1 − z^-1) twice gives {1, −1} and then {1, −2, 1}.
        auto multiply = [&term] (long double sign) {
            std::vector<long double> next (term.size() + 1, 0.0L);
            for (size_t m = 0; m < term.size(); ++m)
            {
                next[m] += term[m];
                next[m + 1] += sign * term[m];
            }
            term = next;
        };
        // i factors of (1 − z^-1) followed by N − i factors of (1 + z^-1), so term always ends
        // with N+1 entries and lines up with result.
        for (int m = 0; m < i; ++m)
            multiply (-1.0L);
        for (int m = i; m < order; ++m)
            multiply (1.0L);
        // K^i is built by repeated multiplication in long double, which keeps the reference more
        // precise than the double code under test.
        long double kPower = 1.0L;
        for (int m = 0; m < i; ++m)
            kPower *= k;
        for (int n = 0; n <= order; ++n)
            result[static_cast<size_t> (n)] += p[i] * kPower * term[static_cast<size_t> (n)];
    }
    return result;
}

// A stable prototype of the given order: product of first-order sections around
// the given corner frequency, with a numerator of the same shape shifted up.
template <int Order>
void setPrototype (std::array<double, Order + 1>& den, std::array<double, Order + 1>& num, double cornerHz)
{
    // Built in locals and copied out at the end.
    std::array<double, Order + 1> d {}, n {};
    d[0] = n[0] = 1.0;
    // Each pass multiplies d by (1 + tau·s) and n by (1 + tauNum·s) in place; k runs downwards so
    // each read of slot k−1 still holds the value from before this pass. For Order 1 at 500 Hz,
    // tau ≈ 3.18e-4, so d = {1, 3.18e-4} and n = {1, 1.59e-4}.
    for (int section = 0; section < Order; ++section)
    {
        // Each section's corner is 0.7 × cornerHz higher than the one before (cornerHz,
        // 1.7·cornerHz, 2.4·cornerHz, …), so the poles at s = −1/tau are distinct, real and
        // negative.
        const double tau = 1.0 / (2.0 * pi * cornerHz * (1.0 + 0.7 * section));
        // Halving the time constant puts each zero an octave above its pole.
        const double tauNum = tau * 0.5;
        for (int k = section + 1; k > 0; --k)
        {
            d[static_cast<size_t> (k)] += tau * d[static_cast<size_t> (k - 1)];
            n[static_cast<size_t> (k)] += tauNum * n[static_cast<size_t> (k - 1)];
        }
    }
    den = d;
    num = n;
}

TEST (BilinearCoefficient, FirstOrderLowpassMatchesTheClosedForm)
{
    // Prototype 1/(1 + s/w) with w in rad/s for 1000 Hz.
    const double w = 2.0 * pi * 1000.0;
    const double den[] { 1.0, 1.0 / w };
    const double num[] { 1.0, 0.0 };
    const double k = 2.0 * 44100.0;
    // Substituting s and multiplying by (1 + z^-1) gives the denominator (1 + K/w) + (1 −
    // K/w)·z^-1 and the numerator 1 + z^-1, unnormalised. With K = 88200 and w ≈ 6283, that is
    // about 15.04 and −13.04.
    EXPECT_NEAR (bilinearCoefficient (den, 1, 0, 44100.0f), 1.0 + k / w, 1e-12);
    EXPECT_NEAR (bilinearCoefficient (den, 1, 1, 44100.0f), 1.0 - k / w, 1e-12);
    EXPECT_DOUBLE_EQ (bilinearCoefficient (num, 1, 0, 44100.0f), 1.0);
    EXPECT_DOUBLE_EQ (bilinearCoefficient (num, 1, 1, 44100.0f), 1.0);
}

TEST (BilinearCoefficient, MatchesExplicitPolynomialProductsForEveryOrder)
{
    // A fixed seed makes every run draw the same coefficients.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> coefficient (-1.0, 1.0);
    for (int order = 1; order <= 6; ++order)
        for (float rate : { 22050.0f, 44100.0f, 96000.0f, 768000.0f })
        {
            std::vector<double> p (static_cast<size_t> (order + 1));
            double scale = 1.0;
            for (auto& value : p)
            {
                value = coefficient (random) * scale;
                scale /= 2.0 * rate; // keeps every term K^i p[i] of similar size
            }
            const auto expected = referenceBilinear (p.data(), order, rate);
            // The tolerance is 1e-13 relative to the largest expected coefficient, since
            // individual coefficients may come from cancellation and sit near zero.
            long double magnitude = 0.0L;
            for (auto value : expected)
                magnitude = std::max (magnitude, std::fabs (value));
            for (int n = 0; n <= order; ++n)
            {
                SCOPED_TRACE (testing::Message() << "order " << order << " rate " << rate << " n " << n);
                EXPECT_NEAR (bilinearCoefficient (p.data(), order, n, rate),
                             static_cast<double> (expected[static_cast<size_t> (n)]),
                             static_cast<double> (magnitude) * 1e-13);
            }
        }
}

TEST (BilinearCoefficient, NormalisedDigitalCoefficientsAtFullOrder)
{
    std::array<double, 5> den {}, num {};
    setPrototype<4> (den, num, 800.0);
    double a[5], b[5];
    // A return of 4 means no degree was dropped. b and a[1..4] are expected to be divided by a0,
    // while a[0] itself stays the raw a0.
    EXPECT_EQ (analogToDigital (den.data(), num.data(), 4, 48000.0f, a, b), 4);
    const auto refA = referenceBilinear (den.data(), 4, 48000.0);
    const auto refB = referenceBilinear (num.data(), 4, 48000.0);
    // a0 grows roughly like K^4·den[4], so only a relative tolerance makes sense here.
    EXPECT_NEAR (a[0], static_cast<double> (refA[0]), std::fabs (a[0]) * 1e-14);
    for (int n = 0; n <= 4; ++n)
    {
        if (n > 0)
        {
            EXPECT_NEAR (a[n], static_cast<double> (refA[static_cast<size_t> (n)] / refA[0]), 1e-12);
        }
        EXPECT_NEAR (b[n], static_cast<double> (refB[static_cast<size_t> (n)] / refA[0]), 1e-12);
    }
}

TEST (BilinearCoefficient, VanishedTopDegreesGiveTheLowerOrderFilterExactly)
{
    // A second-order prototype whose s^2 terms vanish is the first-order lowpass.
    const double w = 2.0 * pi * 1500.0;
    // The s^2 terms are exactly zero, so this is 1/(1 + s/w) written as a second-order prototype.
    const double den[] { 1.0, 1.0 / w, 0.0 };
    const double num[] { 1.0, 0.0, 0.0 };
    double a[3], b[3];
    // ASSERT, because every later expectation assumes the first-order result. With K = 88200 and w
    // ≈ 9425, K/w ≈ 9.36, so the raw a0 ≈ 10.36 and b0 = b1 ≈ 0.0965.
    ASSERT_EQ (analogToDigital (den, num, 2, 44100.0f, a, b), 1);
    const double k = 2.0 * 44100.0;
    EXPECT_NEAR (a[0], 1.0 + k / w, 1e-12);
    EXPECT_NEAR (a[1], (1.0 - k / w) / (1.0 + k / w), 1e-15);
    EXPECT_NEAR (b[0], 1.0 / (1.0 + k / w), 1e-15);
    EXPECT_NEAR (b[1], 1.0 / (1.0 + k / w), 1e-15);
    // The slots above the effective order are expected to be written as exact zeros.
    EXPECT_EQ (a[2], 0.0);
    EXPECT_EQ (b[2], 0.0);

    // A numerator of full degree keeps the full order.
    const double fullNum[] { 1.0, 0.0, 1e-9 };
    // Only the numerator keeps an s^2 term, and the expected order is still 2: the order drops
    // only when both prototypes lose the degree.
    EXPECT_EQ (analogToDigital (den, fullNum, 2, 44100.0f, a, b), 2);
}

using StageTypes = testing::Types<ManualStage<SZBase1x, 1>, ManualStage<SZBase2x, 2>, ManualStage<SZBase3x, 3>,
                                  ManualStage<SZBase4x, 4>, ManualStage<SZBase6yTII, 6>>;

// Coefficients packs a1..aN into slots 0..N−1 and b0..bN into slots N..2N, so one max-norm
// compares the whole filter; a0 is left out.
template <typename Stage>
class RampedStage : public testing::Test
{
protected:
    static constexpr int order = Stage::order;
    using Coefficients = std::array<double, 2 * (order + 1)>;

    // The digital coefficients a1..aN, b0..bN a prototype should end at.
    static Coefficients design (const Stage& stage)
    {
        // Recomputes the target from the stage's own den, num and sampleRate, so it follows any
        // rate change. a[0] is skipped because analogToDigital leaves it unnormalised.
        double a[order + 1], b[order + 1];
        analogToDigital (stage.den.data(), stage.num.data(), order, stage.sampleRate, a, b);
        Coefficients result {};
        for (int k = 1; k <= order; ++k)
            result[static_cast<size_t> (k - 1)] = a[k];
        for (int k = 0; k <= order; ++k)
            result[static_cast<size_t> (order + k)] = b[k];
        return result;
    }

    static Coefficients inUse (const Stage& stage)
    {
        Coefficients result {};
        for (int k = 1; k <= order; ++k)
            result[static_cast<size_t> (k - 1)] = stage.current.a[k];
        for (int k = 0; k <= order; ++k)
            result[static_cast<size_t> (order + k)] = stage.current.b[k];
        return result;
    }

    // The largest absolute difference over all slots.
    static double distance (const Coefficients& x, const Coefficients& y)
    {
        double d = 0.0;
        for (size_t k = 0; k < x.size(); ++k)
            d = std::max (d, std::fabs (x[k] - y[k]));
        return d;
    }

    // Outputs are discarded; this only advances the ramp and the filter state.
    static void processSamples (Stage& stage, int count, double value = 0.0)
    {
        for (int n = 0; n < count; ++n)
        {
            double x = value;
            stage.process (&x);
        }
    }
};

TYPED_TEST_SUITE (RampedStage, StageTypes);

TYPED_TEST (RampedStage, FirstUpdateAppliesAtOnceAndLaterOnesGlideOverTheRampLength)
{
    TypeParam stage;
    setPrototype<TypeParam::order> (stage.den, stage.num, 500.0);
    // The first update after construction is expected to land exactly, with no ramp.
    stage.updateCoefficients();
    EXPECT_EQ (this->distance (this->inUse (stage), this->design (stage)), 0.0);

    const auto start = this->inUse (stage);
    setPrototype<TypeParam::order> (stage.den, stage.num, 2000.0);
    stage.updateCoefficients();
    const auto goal = this->design (stage);
    const double span = this->distance (start, goal);
    // Guards that the corner change moves the coefficients enough for the ramp checks below to
    // mean something.
    ASSERT_GT (span, 1e-3);

    this->processSamples (stage, 1);
    const auto afterOne = this->inUse (stage);
    // After one sample each coefficient has moved 1/2048 of the way, as a linear ramp over 2048
    // samples would.
    for (size_t k = 0; k < goal.size(); ++k)
        EXPECT_NEAR (afterOne[k], start[k] + (goal[k] - start[k]) / 2048.0, 1e-12);

    // After 2047 samples one step of size span/2048 still remains, which is more than span/4096.
    // The 2048th sample must land on the goal.
    this->processSamples (stage, 2046);
    EXPECT_GT (this->distance (this->inUse (stage), goal), span / 4096.0);
    this->processSamples (stage, 1);
    EXPECT_LT (this->distance (this->inUse (stage), goal), 1e-12);
    const auto settled = this->inUse (stage);
    // Once the ramp ends, the coefficients stay bit-for-bit still.
    this->processSamples (stage, 5000);
    EXPECT_EQ (this->distance (this->inUse (stage), settled), 0.0);
}

TYPED_TEST (RampedStage, ASecondChangeRestartsFromWhereTheCoefficientsStand)
{
    TypeParam stage;
    setPrototype<TypeParam::order> (stage.den, stage.num, 300.0);
    stage.updateCoefficients();
    const auto first = this->inUse (stage);
    setPrototype<TypeParam::order> (stage.den, stage.num, 3000.0);
    stage.updateCoefficients();
    const auto second = this->design (stage);
    this->processSamples (stage, 100);
    const auto reached = this->inUse (stage);
    for (size_t k = 0; k < reached.size(); ++k)
        EXPECT_NEAR (reached[k], first[k] + (second[k] - first[k]) * 100.0 / 2048.0, 1e-12);

    // An update in mid-ramp starts a new full-length ramp from the coefficients reached, not from
    // first or from second.
    setPrototype<TypeParam::order> (stage.den, stage.num, 1000.0);
    stage.updateCoefficients();
    const auto third = this->design (stage);
    this->processSamples (stage, 1);
    const auto afterOne = this->inUse (stage);
    for (size_t k = 0; k < reached.size(); ++k)
        EXPECT_NEAR (afterOne[k], reached[k] + (third[k] - reached[k]) / 2048.0, 1e-12);
    this->processSamples (stage, 2046);
    // One sample short of 2048 the stage has still not reached third.
    EXPECT_GT (this->distance (this->inUse (stage), third), 0.0);
    this->processSamples (stage, 1);
    EXPECT_LT (this->distance (this->inUse (stage), third), 1e-12);
}

TYPED_TEST (RampedStage, ResetSilencesTheStageUntilTheNextUpdateWhichApplies)
{
    TypeParam stage;
    setPrototype<TypeParam::order> (stage.den, stage.num, 700.0);
    stage.updateCoefficients();
    this->processSamples (stage, 300, 0.5);
    // The stage has run on a constant 0.5, so it holds state. After reset every output is expected
    // to be exactly zero, whatever the input.
    stage.reset();
    for (int n = 0; n < 100; ++n)
    {
        double x = std::sin (n * 0.1);
        stage.process (&x);
        ASSERT_EQ (x, 0.0);
    }
    // Like the first update, the update after a reset applies at once instead of ramping.
    stage.updateCoefficients();
    EXPECT_EQ (this->distance (this->inUse (stage), this->design (stage)), 0.0);
    double x = 1.0;
    stage.process (&x);
    EXPECT_NE (x, 0.0);
}

TYPED_TEST (RampedStage, StereoMatchesMonoAndStepsTheRampOncePerPair)
{
    TypeParam mono, stereo;
    // Both stages get the same two updates and so begin the same 400 Hz to 4000 Hz ramp.
    for (auto* stage : { &mono, &stereo })
    {
        setPrototype<TypeParam::order> (stage->den, stage->num, 400.0);
        stage->updateCoefficients();
        setPrototype<TypeParam::order> (stage->den, stage->num, 4000.0);
        stage->updateCoefficients();
    }
    for (int n = 0; n < 3000; ++n)
    {
        // A slow and a fast sine together, so the comparison covers more than one frequency.
        const double input = std::sin (n * 0.05) + 0.3 * std::sin (n * 1.3);
        double m = input, l = input, r = input;
        mono.process (&m);
        stereo.processStereo (&l, &r);
        // Exact equality requires each stereo channel to do the same arithmetic as mono, with the
        // same coefficients, while the ramp counter advances once per stereo pair.
        ASSERT_EQ (l, m);
        ASSERT_EQ (r, m);
        ASSERT_EQ (stereo.rampCounter, mono.rampCounter);
    }
    // After 3000 pairs the counter has stopped at the ramp length of 2048.
    EXPECT_EQ (stereo.rampCounter, 2048);
}

TYPED_TEST (RampedStage, RateChangeKeepsCoefficientsUntilTheNextUpdateThenRampsOverTheNewLength)
{
    TypeParam stage;
    // At 22050 Hz the ramp length is 1024.
    stage.setSampleRate (22050.0f);
    setPrototype<TypeParam::order> (stage.den, stage.num, 600.0);
    stage.updateCoefficients();
    setPrototype<TypeParam::order> (stage.den, stage.num, 3000.0);
    stage.updateCoefficients();
    this->processSamples (stage, 500); // halfway through a 1024-sample ramp
    const auto before = this->inUse (stage);
    // The same values as before: before checks that setSampleRate leaves the coefficients alone,
    // and start bounds the new ramp.
    const auto start = this->inUse (stage);

    stage.setSampleRate (96000.0f);
    // 96000 Hz falls in the band whose ramp length is 4096.
    EXPECT_EQ (this->distance (this->inUse (stage), before), 0.0);
    EXPECT_EQ (stage.rampLength, 4096);

    // The owner follows every rate change with an update: the ramp restarts for the
    // new length and ends at the new rate's design without overshooting.
    stage.updateCoefficients();
    const auto goal = this->design (stage);
    // On every sample of the new 4096-sample ramp, each coefficient must stay between its start
    // and goal (with 1e-12 slack), and it must end on the goal.
    for (int n = 0; n < 4096; ++n)
    {
        this->processSamples (stage, 1);
        const auto now = this->inUse (stage);
        for (size_t k = 0; k < now.size(); ++k)
        {
            const double low = std::min (start[k], goal[k]) - 1e-12;
            const double high = std::max (start[k], goal[k]) + 1e-12;
            ASSERT_GE (now[k], low);
            ASSERT_LE (now[k], high);
        }
    }
    EXPECT_LT (this->distance (this->inUse (stage), goal), 1e-12);
}

// Feeds noise, then silence, and returns the largest magnitude of the last samples.
template <typename Stage>
double tailAfterSilence (Stage& stage, int silentSamples)
{
    // A fixed seed gives every call the same noise, so results do not depend on call order.
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    // 2000 samples of noise leave the filter state ringing before the silence starts.
    for (int n = 0; n < 2000; ++n)
    {
        double x = noise (random);
        stage.process (&x);
    }
    double largest = 0.0;
    for (int n = 0; n < silentSamples; ++n)
    {
        double x = 0.0;
        stage.process (&x);
        // Only the last 100 silent samples count, so the result is what remains after
        // silentSamples − 100 samples of decay; with 48000 that is over a second at 44100 Hz.
        if (n >= silentSamples - 100)
            largest = std::max (largest, std::fabs (x));
    }
    return largest;
}

// A knob at its end stop can make the top coefficients of a prototype vanish while
// the stage rings. The stage must become the lower-order filter and fall silent; a
// full-order transform would leave an undamped tone at half the sample rate (and
// with two vanished degrees a growing one).
TYPED_TEST (RampedStage, PrototypesLosingDegreeAtAnEndStopDecayToSilence)
{
    constexpr int stageOrder = TypeParam::order;
    // Runs for 1 to min(2, order − 1) vanished degrees, so the first-order stage runs no cases and
    // the second-order stage runs only one; at least one degree always remains.
    for (int vanished = 1; vanished <= std::min (2, stageOrder - 1); ++vanished)
    {
        SCOPED_TRACE (vanished);
        TypeParam stage;
        setPrototype<stageOrder> (stage.den, stage.num, 1200.0);
        stage.updateCoefficients();
        // Primes the stage so it is ringing when the degree drops.
        tailAfterSilence (stage, 100);
        // Zeros the top vanished coefficients of both prototypes; for order 4 with two vanished,
        // slots 3 and 4.
        for (int k = stageOrder - vanished + 1; k <= stageOrder; ++k)
            stage.den[static_cast<size_t> (k)] = stage.num[static_cast<size_t> (k)] = 0.0;
        // This is not the first update, so the stage ramps from the full-order filter to the
        // lower-order one before the silence is measured.
        stage.updateCoefficients();
        // Direct forms settle in the dead band of their denormal guard (about 1e-36).
        EXPECT_LT (tailAfterSilence (stage, 48000), 1e-30);
        // After the ramp, the dropped degrees in use are expected to be exactly zero, not merely
        // small.
        for (int k = stageOrder - vanished + 1; k <= stageOrder; ++k)
        {
            EXPECT_EQ (stage.current.a[k], 0.0);
            EXPECT_EQ (stage.current.b[k], 0.0);
        }
    }
}

TEST (SZBaseDirectForm, AStageThatLostDegreeDecaysToExactlyZero)
{
    ManualStage<SZBase2x, 2> stage;
    // With the s^2 terms zero, this is a first-order lowpass at 8000 Hz.
    const double w = 2.0 * pi * 8000.0;
    stage.den = { 1.0, 1.0 / w, 0.0 };
    stage.num = { 1.0, 0.0, 0.0 };
    stage.updateCoefficients();
    // Only the first update has run, so these coefficients are in use at once; the last 100 of
    // 2000 silent samples must be exactly 0.0.
    EXPECT_EQ (tailAfterSilence (stage, 2000), 0.0);
}

// A knob a hair short of its end stop leaves a root far beyond the audio band, which
// the transform would put next to z = -1: a Nyquist tone that takes many seconds to
// die. Such a degree is dropped; a root that is merely high stays.
TEST (BilinearCoefficient, RootsFarBeyondTheAudioBandAreLeftOut)
{
    // K = 88200 is the bilinear constant at 44100 Hz, used to place the far root relative to it.
    const double k = 2.0 * 44100.0;
    const double w = 2.0 * pi * 2000.0;
    const auto prototypeWithRootAt = [w] (double farRoot, std::array<double, 3>& den, std::array<double, 3>& num) {
        den = { 1.0, 1.0 / w + 1.0 / farRoot, 1.0 / (w * farRoot) }; // (1 + s/w)(1 + s/farRoot)
        num = { 1.0, 0.0, 0.0 };
    };
    std::array<double, 3> den {}, num {};
    // A second root 1e5 times beyond K is expected to be dropped, leaving order 1; at 1e2 times K
    // the root is kept and the order stays 2.
    prototypeWithRootAt (1e5 * k, den, num);
    EXPECT_EQ (effectiveAnalogOrder (den.data(), num.data(), 2, 44100.0f), 1);
    prototypeWithRootAt (1e2 * k, den, num);
    EXPECT_EQ (effectiveAnalogOrder (den.data(), num.data(), 2, 44100.0f), 2);
    // A far zero alone is dropped with its degree only when the denominator agrees.
    const double highPass[] { 0.0, 0.0, 1.0 };
    EXPECT_EQ (effectiveAnalogOrder (den.data(), highPass, 2, 44100.0f), 2);

    ManualStage<SZBase2x, 2> stage;
    prototypeWithRootAt (1e5 * k, stage.den, stage.num);
    // Built from the far-root prototype, the stage must fall below 1e-30 after about a second of
    // silence.
    stage.updateCoefficients();
    EXPECT_LT (tailAfterSilence (stage, 48000), 1e-30);

    ManualStage<SZBase6yTII, 6> sixth;
    setPrototype<6> (sixth.den, sixth.num, 900.0);
    sixth.updateCoefficients();
    // Primes the sixth-order stage before its top degree is pushed far out.
    tailAfterSilence (sixth, 100);
    sixth.den[6] *= 1e-9; // one root moves out by a factor of a billion
    sixth.num[6] *= 1e-9;
    sixth.updateCoefficients();
    EXPECT_LT (tailAfterSilence (sixth, 48000), 1e-30);
}

TEST (SZBaseDirectForm, ImpulseResponseFollowsTheDifferenceEquation)
{
    ManualStage<SZBase3x, 3> stage;
    setPrototype<3> (stage.den, stage.num, 900.0);
    stage.updateCoefficients();
    // Reference recursion in long double: y[n] = Σ b[k]x[n−k] − Σ a[k]y[n−k], taking a0 as 1 and
    // using the coefficients the stage reports as in use.
    std::vector<long double> x (200, 0.0L), y (200, 0.0L);
    x[0] = 1.0L;
    for (int n = 0; n < 200; ++n)
    {
        long double sum = 0.0L;
        for (int k = 0; k <= 3; ++k)
            if (n - k >= 0)
                sum += stage.current.b[k] * x[static_cast<size_t> (n - k)];
        for (int k = 1; k <= 3; ++k)
            if (n - k >= 0)
                sum -= stage.current.a[k] * y[static_cast<size_t> (n - k)];
        y[static_cast<size_t> (n)] = sum;
        double sample = static_cast<double> (x[static_cast<size_t> (n)]);
        stage.process (&sample);
        // The stage has had only its first update, so its coefficients are fixed and the
        // comparison holds sample by sample.
        ASSERT_NEAR (sample, static_cast<double> (sum), 1e-12) << n;
    }
}

TEST (SZBase6yTII, TransposedFormComputesTheSameFilterAsTheDifferenceEquation)
{
    ManualStage<SZBase6yTII, 6> stage;
    setPrototype<6> (stage.den, stage.num, 1500.0);
    stage.updateCoefficients();
    std::vector<long double> y (300, 0.0L);
    for (int n = 0; n < 300; ++n)
    {
        // With a unit impulse the feed-forward sum reduces to b[n] for n ≤ 6 and to zero after
        // that.
        long double sum = n <= 6 ? stage.current.b[n] : 0.0L;
        for (int k = 1; k <= 6; ++k)
            if (n - k >= 0)
                sum -= stage.current.a[k] * y[static_cast<size_t> (n - k)];
        y[static_cast<size_t> (n)] = sum;
        double sample = n == 0 ? 1.0 : 0.0;
        stage.process (&sample);
        // The looser tolerance allows for rounding in the sixth-order transposed-form state.
        ASSERT_NEAR (sample, static_cast<double> (sum), 1e-10) << n;
    }
}

TEST (SZBase4s, CoefficientChangesApplyOnTheNextSample)
{
    ManualStage<SZBase4s, 4> stage;
    // Before any update the stage holds a[0] = 1 and outputs zero for any input.
    EXPECT_EQ (stage.coefficients.a[0], 1.0);
    double silent = 0.7;
    stage.process (&silent);
    EXPECT_EQ (silent, 0.0);

    for (double corner : { 200.0, 5000.0 })
    {
        setPrototype<4> (stage.den, stage.num, corner);
        stage.updateCoefficients();
        double a[5], b[5];
        analogToDigital (stage.den.data(), stage.num.data(), 4, stage.sampleRate, a, b);
        // The coefficients must equal the analogToDigital design exactly, a[0] included, and there
        // is no ramp.
        for (int k = 0; k <= 4; ++k)
        {
            EXPECT_EQ (stage.coefficients.a[k], a[k]);
            EXPECT_EQ (stage.coefficients.b[k], b[k]);
        }
        // From rest, the first output sample is b0 times the input.
        stage.reset();
        stage.updateCoefficients();
        double x = 1.0;
        stage.process (&x);
        EXPECT_EQ (x, b[0]);
    }

    stage.reset();
    // reset returns the coefficients to the unconfigured a[0] = 1 with every other a at zero.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ (stage.coefficients.a[k], 0.0);
    EXPECT_EQ (stage.coefficients.a[0], 1.0);
}
} // namespace
