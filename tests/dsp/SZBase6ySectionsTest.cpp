#include "dsp/SZBase6ySections.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

namespace
{
using Complex = std::complex<double>;

// Ascending coefficients of the product of the given polynomials.
std::vector<double> multiply (const std::vector<std::vector<double>>& factors)
{
    std::vector<double> result { 1.0 };
    for (const auto& f : factors)
    {
        std::vector<double> next (result.size() + f.size() - 1, 0.0);
        for (size_t i = 0; i < result.size(); ++i)
            for (size_t j = 0; j < f.size(); ++j)
                next[i + j] += result[i] * f[j];
        result = next;
    }
    return result;
}

Complex evaluate (const double* p, int order, Complex s)
{
    Complex value = 0.0;
    for (int i = order; i >= 0; --i)
        value = value * s + p[i];
    return value;
}

struct FactorCase
{
    std::string name;
    std::vector<double> polynomial; // ascending, up to order 6 (padded with zeros)
    int expectedFactors;
};

std::vector<FactorCase> factorCases()
{
    const double w = 2000.0;
    return {
        { "six real roots over seven decades",
          multiply ({ { 1.0, 1.0 / 10.0 }, { 1.0, 1.0 / 300.0 }, { 1.0, 1.0 / 4e3 }, { 1.0, 1.0 / 9e4 },
                      { 1.0, 1.0 / 2e6 }, { 1.0, 1.0 / 7e7 } }),
          3 },
        { "complex pair and a real root", multiply ({ { w * w, 0.2 * w, 1.0 }, { 50.0, 1.0 } }), 2 },
        { "two complex pairs and two real roots",
          multiply ({ { w * w, 0.02 * w, 1.0 }, { 1e10, 1e3, 1.0 }, { 3.0, 1.0 }, { 1e6, 1.0 } }), 3 },
        { "double roots", multiply ({ { 1.0, 1.0 / 300.0 }, { 1.0, 1.0 / 300.0 }, { 1.0, 1.0 / 7e3 }, { 1.0, 1.0 / 7e3 } }),
          2 },
        { "roots at the origin", multiply ({ { 0.0, 1.0 }, { 0.0, 1e-3 }, { 1.0, 1.0 / 20.0 }, { 1.0, 1.0 / 5e4 } }), 2 },
        { "a root at the origin and a complex pair", multiply ({ { 0.0, 2.5 }, { w * w, 0.5 * w, 1.0 } }), 2 },
        { "constant", { 4.0 }, 0 },
        { "linear", { 2.0, 1e-3 }, 1 },
    };
}

TEST (SZBase6ySections, FactorsMultiplyBackToThePolynomial)
{
    for (const auto& c : factorCases())
    {
        SCOPED_TRACE (c.name);
        double p[7] {};
        std::copy (c.polynomial.begin(), c.polynomial.end(), p);
        PolynomialFactor factors[3];
        double scale = 0.0;
        const int count = splitIntoFactors (p, 6, factors, scale);
        ASSERT_EQ (count, c.expectedFactors);

        for (int k = 0; k < count; ++k)
        {
            EXPECT_GE (factors[k].degree, 1);
            EXPECT_LE (factors[k].degree, 2);
            if (factors[k].degree == 1)
            {
                EXPECT_EQ (k, count - 1) << "a lone root comes last";
                EXPECT_EQ (factors[k].c[2], 0.0);
            }
        }
        for (double omega = 0.1; omega < 1e9; omega *= 3.7)
        {
            const Complex s (0.0, omega);
            Complex product = scale;
            for (int k = 0; k < count; ++k)
                product *= evaluate (factors[k].c, 2, s);
            const Complex expected = evaluate (p, 6, s);
            // Double roots are found to about the square root of the rounding error.
            EXPECT_LT (std::abs (product - expected), 1e-7 * std::abs (expected)) << "at " << omega << " rad/s";
        }
    }
}

TEST (SZBase6ySections, ZeroPolynomialHasNoFactorsAndScaleZero)
{
    const double p[7] {};
    PolynomialFactor factors[3];
    double scale = 1.0;
    EXPECT_EQ (splitIntoFactors (p, 6, factors, scale), 0);
    EXPECT_EQ (scale, 0.0);
}

// A stage with a fixed sixth-order prototype: six real poles spread like those of a tone
// stack and a numerator with a zero at DC and a complex pair.
struct FixedStage : SZBase6ySections
{
    double shift = 1.0;    // scales the poles, to make a second setting
    double farRoot = 0.0;  // if set, the largest pole, and a zero of the same size
    void updateCoefficients() override
    {
        preUpdate();
        const double largestPole = farRoot > 0.0 ? farRoot : 2e6 * shift;
        const auto den = multiply ({ { 1.0, 1.0 / (20.0 * shift) }, { 1.0, 1.0 / 900.0 }, { 1.0, 1.0 / (6e3 * shift) },
                                     { 1.0, 1.0 / 4e4 }, { 1.0, 1.0 / 3e5 }, { 1.0, 1.0 / largestPole } });
        auto num = multiply ({ { 0.0, 1.0 / 500.0 }, { 1.0, 0.1 / 3e3, 1.0 / 9e6 },
                               { 1.0, farRoot > 0.0 ? 1.0 / (1.1 * farRoot) : 0.0 } });
        num.resize (7, 0.0);
        setAnalogCoefficients (den.data(), num.data());
    }
};

Complex responseAt (const FixedStage& stage, double hz)
{
    const Complex zInverse = std::polar (1.0, -2.0 * 3.14159265358979323846 * hz / stage.sampleRate);
    auto section = [&] (const SZCoefficients<2>& c) {
        return (c.b[0] + zInverse * (c.b[1] + zInverse * c.b[2])) / (1.0 + zInverse * (c.a[1] + zInverse * c.a[2]));
    };
    Complex h = 1.0;
    if (stage.usesSections())
    {
        for (const auto& c : stage.sectionCurrent)
            h *= section (c);
    }
    else
    {
        Complex num = 0.0;
        Complex den = 0.0;
        for (int k = 6; k >= 0; --k)
        {
            num = num * zInverse + stage.current.b[k];
            den = den * zInverse + (k == 0 ? 1.0 : stage.current.a[k]);
        }
        h = num / den;
    }
    return h;
}

FixedStage updated (float rate, double shift)
{
    FixedStage stage;
    stage.setSampleRate (rate);
    stage.shift = shift;
    stage.updateCoefficients();
    return stage;
}

double responseDistance (const FixedStage& a, const FixedStage& b)
{
    double worst = 0.0;
    for (double hz : { 10.0, 100.0, 1000.0, 10000.0, 50000.0 })
        worst = std::max (worst, std::abs (responseAt (a, hz) / responseAt (b, hz) - 1.0));
    return worst;
}

TEST (SZBase6ySections, SectionsRealiseTheSameFilterAsTheDirectForm)
{
    // At 192 kHz the direct form still holds; the sections at 192.5 kHz must agree with
    // it to within the small change of rate.
    const auto direct = updated (192000.0f, 1.0);
    const auto sections = updated (192500.0f, 1.0);
    ASSERT_FALSE (direct.usesSections());
    ASSERT_TRUE (sections.usesSections());
    for (double hz : { 10.0, 100.0, 1000.0, 10000.0 })
        EXPECT_NEAR (std::abs (responseAt (sections, hz) / responseAt (direct, hz)), 1.0, 1e-3) << hz;
}

// Two updates 100 samples apart: the second glide starts where the first stood and
// takes another full ramp length.
TEST (SZBase6ySections, GlidesRestartFromWhereTheyStand)
{
    const float rate = 768000.0f;
    FixedStage stage = updated (rate, 1.0);
    const auto second = updated (rate, 0.5);
    const auto third = updated (rate, 2.0);
    EXPECT_GT (responseDistance (stage, third), 1e-2);

    stage.shift = 0.5;
    stage.updateCoefficients();
    for (int n = 0; n < 100; ++n)
    {
        double x = 0.0;
        stage.process (&x);
    }
    EXPECT_GT (responseDistance (stage, second), 1e-3);
    stage.shift = 2.0;
    stage.updateCoefficients();
    for (int n = 0; n < stage.rampLength - 1; ++n)
    {
        double x = 0.0;
        stage.process (&x);
    }
    EXPECT_GT (responseDistance (stage, third), 1e-9) << "one step short of the end";
    double x = 0.0;
    stage.process (&x);
    EXPECT_LT (responseDistance (stage, third), 1e-9);
}

// Crossing 192 kHz changes the form: the stage is then silent until its next update,
// which applies at once.
TEST (SZBase6ySections, SwitchingFormsSilencesUntilTheNextUpdate)
{
    for (float from : { 96000.0f, 768000.0f })
    {
        const float to = from < 192000.0f ? 384000.0f : 48000.0f;
        FixedStage stage = updated (from, 1.0);
        stage.setSampleRate (to);
        for (int n = 0; n < 100; ++n)
        {
            double x = n == 0 ? 1.0 : 0.5;
            stage.process (&x);
            ASSERT_EQ (x, 0.0) << from << " -> " << to;
        }
        stage.updateCoefficients();
        EXPECT_LT (responseDistance (stage, updated (to, 1.0)), 1e-12) << from << " -> " << to;
    }
}

TEST (SZBase6ySections, FarRootsArePulledIn)
{
    const double p[7] { 1.0, 1.0 / 50.0 + 1e-15, 1e-15 / 50.0 }; // roots -50 and -1e15
    PolynomialFactor factors[3];
    double scale = 0.0;
    ASSERT_EQ (splitIntoFactors (p, 6, factors, scale, 1e9), 1);
    EXPECT_EQ (scale, 1.0);
    EXPECT_NEAR (factors[0].c[1], 1.0 / 50.0 + 1e-9, 1e-15);
    EXPECT_NEAR (factors[0].c[2], 1e-9 / 50.0, 1e-20);
}

// A pole (and zero) so far out that the bilinear transform would put it a hair inside
// z = -1: a glide into that setting must not leave a Nyquist tone that never dies, and the
// audio band keeps the prototype's response.
TEST (SZBase6ySections, FarRootsLeaveNoLastingNyquistTone)
{
    const float rate = 768000.0f;
    FixedStage stage = updated (rate, 1.0);
    stage.farRoot = 1e15;
    stage.updateCoefficients();
    double x = 1.0;
    for (int n = 0; n < stage.rampLength; ++n)
    {
        x = n % 2 == 0 ? 1.0 : -1.0; // the tone the far pole would keep
        stage.process (&x);
    }
    // The tone at half the sample rate left after 0.2 s of silence: half the largest
    // step between neighbouring samples (the slow low-frequency decay hardly steps).
    double previous = x;
    double tone = 0.0;
    for (size_t n = 0; n < 150000; ++n)
    {
        x = 0.0;
        stage.process (&x);
        if (n > 140000)
            tone = std::max (tone, 0.5 * std::abs (x - previous));
        previous = x;
    }
    EXPECT_LT (tone, 1e-9);

    const double fs = rate;
    for (double hz : { 20.0, 1000.0, 20000.0 })
    {
        const auto den = multiply ({ { 1.0, 1.0 / 20.0 }, { 1.0, 1.0 / 900.0 }, { 1.0, 1.0 / 6e3 }, { 1.0, 1.0 / 4e4 },
                                     { 1.0, 1.0 / 3e5 } });
        const auto num = multiply ({ { 0.0, 1.0 / 500.0 }, { 1.0, 0.1 / 3e3, 1.0 / 9e6 } });
        const Complex s (0.0, 2.0 * fs * std::tan (3.14159265358979323846 * hz / fs));
        const Complex analog = evaluate (num.data(), static_cast<int> (num.size()) - 1, s)
                               / evaluate (den.data(), static_cast<int> (den.size()) - 1, s);
        EXPECT_LT (std::abs (responseAt (stage, hz) / analog - 1.0), 1e-4) << hz;
    }
}

TEST (SZBase6ySections, ResetSilencesAndTheNextUpdateJumps)
{
    FixedStage stage = updated (768000.0f, 1.0);
    for (int n = 0; n < 1000; ++n)
    {
        double x = 1.0;
        stage.process (&x);
    }
    stage.reset();
    double left = 1.0;
    double right = -1.0;
    stage.processStereo (&left, &right);
    EXPECT_EQ (left, 0.0);
    EXPECT_EQ (right, 0.0);
    stage.shift = 2.0;
    stage.updateCoefficients();
    EXPECT_LT (responseDistance (stage, updated (768000.0f, 2.0)), 1e-12);
}
} // namespace
