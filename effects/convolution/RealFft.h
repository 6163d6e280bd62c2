#pragma once

#include <cstddef>
#include <vector>

// Discrete Fourier transform of a real sequence of power-of-two length N.
//
// Spectrum layout ("packed real"): element 0 holds the real value of bin 0, element
// N/2 the real value of bin N/2, element k (1 <= k < N/2) the real part of bin k and
// element N/2 + k its imaginary part. The forward transform is
//     X[k] = sum over n of x[n] exp(-2 pi i k n / N),
// unscaled; the inverse is unscaled too, so doIfft (doFft (x)) = N x, and rescale
// divides by N.
//
// Internally the N real samples are viewed as N/2 complex ones (even samples real,
// odd samples imaginary), transformed in place by radix-4 decimation in frequency
// into bit-reversed order (when log2 (N/2) is odd, the last pass does a radix-4 and a
// radix-2 step together on groups of 8), and split into the real spectrum by a final
// pass that reads through a bit-reversal table. The inverse runs the same steps
// backwards (decimation in time).
//
// All tables and the work memory are allocated by the constructor; the transforms
// allocate nothing. An object holds work memory, so each thread uses its own.
class RealFft
{
public:
    // length: a power of two, 4 or more. Anything else throws std::invalid_argument.
    explicit RealFft (int length);

    int size() const noexcept { return length; }

    // Forward transform of `samples` (N values) into `spectrum` (N values, packed).
    // The two may be the same array.
    void doFft (double* spectrum, const double* samples) noexcept;

    // Inverse of doFft, unscaled: `samples` receives N times the transformed
    // sequence. The two may be the same array.
    void doIfft (const double* spectrum, double* samples) noexcept;

    // Multiplies the N values by 1/N.
    void rescale (double* samples) const noexcept;

    static bool isValidLength (int length) noexcept;

private:
    void forwardComplex() noexcept;
    void inverseComplex() noexcept;

    int length;   // N
    int half;     // M = N/2, the complex transform length
    std::vector<double> workReal;       // [M]
    std::vector<double> workImag;       // [M]
    std::vector<double> stageTwiddles;  // per twiddled radix-4 pass of span L: w^j, w^2j, w^3j (j < L/4), six runs
    std::vector<int> passSpans;         // the span L of each twiddled radix-4 pass, largest first
    bool finalRadix2 = false;           // log2 (N/2) is odd: the passes end with a radix-2 step
    std::vector<int> bitReversed;       // [M]
    std::vector<double> splitCos;       // cos (2 pi k / N), k = 0 .. M/2
    std::vector<double> splitSin;       // sin (2 pi k / N), k = 0 .. M/2
};
