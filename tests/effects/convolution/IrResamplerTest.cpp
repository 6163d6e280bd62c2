/*
 * Tests IrResampler against references built here: a four-point Lagrange interpolator on nodes 0
 * to 3, and AntiAliasFilter in mode 3 at the rate the filtering happens. Each test builds a
 * resampler from a buffer, a length, a source rate and a destination rate, reads getOutputLength,
 * and takes the output pointer from process. Most tests then call release. Lowering or keeping the
 * rate is expected to filter at the source rate and keep every step-th sample. Raising it is
 * expected to interpolate, with zeros past the input's end, and then filter at the destination
 * rate.
 */
#include "effects/convolution/IrResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<double> testResponse (int length)
{
    std::vector<double> x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        x[static_cast<size_t> (n)] = std::exp (-0.01 * n) * std::sin (0.37 * n) + (n == 3 ? 1.0 : 0.0);
    return x;
}

// The oversampling filter as the resampler must configure it, run over `signal`.
std::vector<double> lowpassed (std::vector<double> signal, float rate)
{
    AntiAliasFilter filter;
    filter.sampleRate = rate;
    filter.reset();
    filter.mode = 3;
    // The outputs are compared to 1e-12, so the rate, the mode and the coefficient selection here
    // must match the resampler's own setup.
    filter.selectCoefficients();
    for (double& x : signal)
        filter.processInPlace (&x);
    return signal;
}

// Lagrange basis polynomial k of the nodes 0, 1, 2, 3 at b, from its product form.
double lagrangeBasis (int k, double b)
{
    double value = 1.0;
    for (int m = 0; m < 4; ++m)
        if (m != k)
            value *= (b - m) / (k - m);
    return value;
}
} // namespace

TEST (IrResampler, LagrangeWeightsMatchTheBasisPolynomials)
{
    for (double b : { 0.0, 0.125, 0.25, 0.5, 0.7, 0.9375, 0.999 })
    {
        double w[4];
        IrResampler::lagrangeWeights (b, w);
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (w[k], lagrangeBasis (k, b), 1e-15) << "b " << b << " k " << k;
            sum += w[k];
        }
        // The four weights reproduce a constant exactly, so they must sum to 1 at every b.
        EXPECT_NEAR (sum, 1.0, 1e-15) << "b " << b;
    }
    // At b = 0 the polynomial returns the first point: the other weights vanish
    // exactly; the first is 6 x 0.1666666666666667, one rounding step above 1.
    double w[4];
    IrResampler::lagrangeWeights (0.0, w);
    EXPECT_NEAR (w[0], 1.0, 4.0e-16);
    EXPECT_EQ (w[1], 0.0);
    EXPECT_EQ (w[2], 0.0);
    EXPECT_EQ (w[3], 0.0);
}

TEST (IrResampler, EqualRatesStillLowpass)
{
    const auto input = testResponse (500);
    IrResampler resampler (input.data(), 500, 48000, 48000);
    // Equal rates take the filtering path, not a plain copy.
    EXPECT_TRUE (resampler.downsampling);
    EXPECT_EQ (resampler.step, 1.0);
    ASSERT_EQ (resampler.getOutputLength(), 500);
    const double* out = resampler.process();
    const auto expected = lowpassed (input, 48000.0f);
    double difference = 0.0;
    for (size_t j = 0; j < input.size(); ++j)
    {
        EXPECT_NEAR (out[j], expected[j], 1e-12) << j;
        difference = std::max (difference, std::abs (out[j] - input[j]));
    }
    // A largest change above 0.1 shows the spike was actually smoothed.
    EXPECT_GT (difference, 0.1);  // filtered, not copied
    resampler.release();
}

TEST (IrResampler, HalvingTheRateKeepsEverySecondFilteredSample)
{
    const auto input = testResponse (1001);
    IrResampler resampler (input.data(), 1001, 96000, 48000);
    // The step is 96000 / 48000 = 2, and floor (1001 / 2) = 500.
    ASSERT_EQ (resampler.getOutputLength(), 500);
    const double* out = resampler.process();
    const auto filtered = lowpassed (input, 96000.0f);
    for (size_t j = 0; j < 500; ++j)
        EXPECT_NEAR (out[j], filtered[2 * j], 1e-12) << j;
    resampler.release();
}

TEST (IrResampler, RaisingTheRateInterpolatesThenFilters)
{
    const int length = 441;
    const auto input = testResponse (length);
    IrResampler resampler (input.data(), length, 44100, 48000);
    EXPECT_FALSE (resampler.downsampling);
    ASSERT_EQ (resampler.getOutputLength(), 480);  // floor (441 x 48000 / 44100)
    const double* out = resampler.process();

    // Interpolate with the basis polynomials, zeros past the end, then filter at 48 kHz.
    std::vector<double> interpolated (480);
    // Points past the input's end read as zero.
    auto point = [&input] (long i) { return i < static_cast<long> (input.size()) ? input[static_cast<size_t> (i)] : 0.0; };
    for (size_t j = 0; j < interpolated.size(); ++j)
    {
        // Example: for j = 10, x = 9.1875, so i = 9 and b = 0.1875, and the interpolation weights
        // input points 9 to 12.
        const double x = static_cast<double> (j) * 44100.0 / 48000.0;
        const long i = static_cast<long> (std::floor (x));
        const double b = x - static_cast<double> (i);
        for (int k = 0; k < 4; ++k)
            interpolated[j] += lagrangeBasis (k, b) * point (i + k);
    }
    const auto expected = lowpassed (interpolated, 48000.0f);
    for (size_t j = 0; j < expected.size(); ++j)
        EXPECT_NEAR (out[j], expected[j], 1e-12) << j;
    resampler.release();
}

TEST (IrResampler, InterpolationIsExactForCubics)
{
    // A cubic through every group of four points is reproduced exactly, so a slow
    // cubic passes the interpolation unchanged and only the lowpass acts on it.
    const int length = 2000;
    std::vector<double> cubic (static_cast<size_t> (length));
    auto f = [] (double t) { return 1e-9 * t * t * t - 2e-6 * t * t + 1e-3 * t + 0.2; };
    for (int n = 0; n < length; ++n)
        cubic[static_cast<size_t> (n)] = f (n);
    IrResampler resampler (cubic.data(), length, 32000, 48000);
    const double* out = resampler.process();
    std::vector<double> exact (static_cast<size_t> (resampler.getOutputLength()));
    for (size_t j = 0; j < exact.size(); ++j)
        exact[j] = f (static_cast<double> (j) * 32000.0 / 48000.0);
    const auto expected = lowpassed (exact, 48000.0f);
    // The last outputs see zeros past the input's end; stop before them.
    for (size_t j = 0; j + 8 < expected.size(); ++j)
        ASSERT_NEAR (out[j], expected[j], 1e-9) << j;
    resampler.release();
}

TEST (IrResampler, EmptyAndInvalidInputsGiveNoOutput)
{
    const std::vector<double> one { 1.0 };
    const struct
    {
        const double* samples;
        // Covers zero, negative and null inputs, zero or negative rates, and a ratio too small to
        // give a single sample.
        int length, source, destination;
    } cases[] = {
        { one.data(), 0, 44100, 48000 },
        { nullptr, 1, 44100, 48000 },
        { one.data(), -5, 44100, 48000 },
        { one.data(), 1, 0, 48000 },
        { one.data(), 1, 44100, 0 },
        { one.data(), 1, -44100, 48000 },
        { one.data(), 1, 96000, 44100 },  // floor (44100 / 96000) = 0
    };
    for (const auto& c : cases)
    {
        IrResampler resampler (c.samples, c.length, c.source, c.destination);
        EXPECT_EQ (resampler.getOutputLength(), 0);
        // process and release are still called when the output length is zero.
        resampler.process();
        resampler.release();
    }
}

TEST (IrResampler, OutputIsCapped)
{
    const auto input = testResponse (1000);
    // Uncapped, the length is 1000 x 50000 / 1000 = 50000; the fifth argument limits it to 8192.
    IrResampler capped (input.data(), 1000, 1000, 50000, 8192);
    EXPECT_EQ (capped.getOutputLength(), 8192);
    IrResampler uncapped (input.data(), 1000, 1000, 50000);
    EXPECT_EQ (uncapped.getOutputLength(), 50000);
    const double* a = capped.process();
    const double* b = uncapped.process();
    // The cut output is the start of the full one.
    for (int j = 0; j < 8192; ++j)
        ASSERT_EQ (a[j], b[j]) << j;
    // The product of 1000 samples and a ratio of 2147483647 is far beyond int range, and the
    // length is expected to clamp to maxOutputLength.
    IrResampler huge (input.data(), 1000, 1, 2147483647);
    EXPECT_EQ (huge.getOutputLength(), IrResampler::maxOutputLength);
}
