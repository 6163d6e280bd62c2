/*
 * Converts one impulse response from a source rate to a destination rate by cubic Lagrange
 * interpolation, with an anti-alias filter run at the higher of the two rates. The constructor
 * copies the input and fixes the output length and step. process filters the input first when
 * downsampling, or the output afterwards when upsampling. It returns a pointer into its own
 * buffer, which release frees.
 */
#include "effects/convolution/IrResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

IrResampler::IrResampler (const double* samples, int length, int sourceRate, int destinationRate, int maxOutput)
{
    filter.sampleRate = 44100.0f;
    filter.reset();

    const bool usable = samples != nullptr && length > 0 && sourceRate > 0 && destinationRate > 0;
    if (usable)
    {
        inputLength = length;
        // floor (length x destination / source) in 64-bit integers: exact, and no
        // overflow for any int arguments.
        const std::int64_t exact = static_cast<std::int64_t> (length) * destinationRate / sourceRate;
        // Example: 1000 samples from 44100 to 48000 Hz gives exact 1088 and step 0.91875.
        // maxOutput is first clamped to 0..maxOutputLength.
        const std::int64_t cap = std::clamp (maxOutput, 0, maxOutputLength);
        outputLength = static_cast<int> (std::min (exact, cap));
        step = static_cast<double> (sourceRate) / static_cast<double> (destinationRate);
        input.assign (samples, samples + length);
    }
    output.assign (static_cast<size_t> (outputLength), 0.0);

    // Equal rates count as downsampling, so in that case the input is filtered.
    downsampling = sourceRate >= destinationRate;
    filter.sampleRate = static_cast<float> (std::max (sourceRate, destinationRate));
    filter.mode = 3;
    filter.selectCoefficients();
}

// Cubic Lagrange weights for nodes 0..3 evaluated at b. At b = 0 they are 1, 0, 0, 0, so the
// node's own sample comes back.
void IrResampler::lagrangeWeights (double b, double weights[4]) noexcept
{
    constexpr double sixth = 0.1666666666666667;
    weights[0] = -(b - 1.0) * (b - 2.0) * (b - 3.0) * sixth;
    weights[1] = b * (b - 2.0) * (b - 3.0) * 0.5;
    weights[2] = -b * (b - 1.0) * (b - 3.0) * 0.5;
    weights[3] = b * (b - 1.0) * (b - 2.0) * sixth;
}

const double* IrResampler::process() noexcept
{
    if (downsampling)
        for (double& x : input)
            filter.processInPlace (&x);

    // Indices past the input read as zero, so the last outputs blend toward silence.
    auto point = [this] (std::int64_t index) {
        return index < inputLength ? input[static_cast<size_t> (index)] : 0.0;
    };

    for (int j = 0; j < outputLength; ++j)
    {
        // Output j interpolates at input position j x step from samples i .. i + 3.
        const double x = static_cast<double> (j) * step;
        const auto i = static_cast<std::int64_t> (std::floor (x));
        const double b = x - static_cast<double> (i);
        double w[4];
        lagrangeWeights (b, w);
        output[static_cast<size_t> (j)] = w[0] * point (i) + w[1] * point (i + 1) + w[2] * point (i + 2) + w[3] * point (i + 3);
    }

    if (! downsampling)
        for (double& y : output)
            filter.processInPlace (&y);

    // The pointer stays valid until release or destruction.
    return output.data();
}

void IrResampler::release() noexcept
{
    // Swapping with empty vectors frees the memory, which clear alone would keep.
    std::vector<double>().swap (input);
    std::vector<double>().swap (output);
    inputLength = 0;
    outputLength = 0;
}
