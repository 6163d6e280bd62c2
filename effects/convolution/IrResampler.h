#pragma once

#include "dsp/AntiAliasFilter.h"

#include <vector>

// Converts one channel of an impulse response from one sample rate to another, once,
// off the audio thread: four-point Lagrange interpolation with the oversampling
// filter (mode 3, run at the higher of the two rates) as the anti-alias lowpass
// before decimating or as the anti-image lowpass after interpolating. Equal rates
// count as decimating, so the response is still lowpass-filtered.
//
// Construct for one conversion, call process once, copy the result out, release.
class IrResampler
{
public:
    // The output never grows beyond this, however large the rate ratio.
    static constexpr int maxOutputLength = 1 << 22;

    // outputLength = floor (length x destinationRate / sourceRate), at most
    // maxOutput (and maxOutputLength). A rate of 0 or below, a null or empty input
    // give an empty output.
    IrResampler (const double* samples, int length, int sourceRate, int destinationRate,
                 int maxOutput = maxOutputLength);

    // Runs the conversion and returns the output (getOutputLength samples).
    const double* process() noexcept;

    int getOutputLength() const noexcept { return outputLength; }

    // Frees both arrays; the lengths become 0.
    void release() noexcept;

    // Lagrange weights of the points i .. i + 3 for the fractional position b
    // between points i and i + 1.
    static void lagrangeWeights (double b, double weights[4]) noexcept;

    std::vector<double> input;
    std::vector<double> output;
    int inputLength = 0;
    int outputLength = 0;
    double step = 1.0;          // input samples per output sample
    bool downsampling = true;   // source rate >= destination rate
    AntiAliasFilter filter;
};
