#pragma once

#include <cstddef>
#include <vector>

struct RealFftTables;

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
// odd samples imaginary) and transformed by radix-4 passes of the self-sorting
// (Stockham) decimation in frequency, which leave the result in natural order; when
// log2 (N/2) is odd a radix-8 pass ends them. A final pass splits the complex
// spectrum into the real one. The inverse joins the halves again and runs the same
// passes with real and imaginary parts exchanged. The passes work on several values
// at a time: two with the SSE2 every x86-64 processor has, four with AVX2 where the
// processor offers it (checked at construction). Each value gets exactly the same
// arithmetic either way, so the results do not depend on the choice.
//
// All tables and the work memory are allocated by the constructor; the transforms
// allocate nothing. An object holds work memory, so each thread uses its own.
class RealFft
{
public:
    enum class Instructions
    {
        best,     // AVX2 where the processor has it, SSE2 otherwise
        baseline  // SSE2 only
    };

    // length: a power of two, 4 or more. Anything else throws std::invalid_argument.
    explicit RealFft (int length, Instructions instructions = Instructions::best);

    // Whether this object uses the AVX2 code.
    bool usesWideInstructions() const noexcept { return wide; }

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
    RealFftTables tables() noexcept;
    size_t workStride() const noexcept;

    int length;   // N
    int half;     // M = N/2, the complex transform length
    bool wide = false;                 // AVX2 code
    std::vector<double> workMemory;    // two complex work sequences of M values, real and imaginary parts apart (see tables)
    std::vector<double> passTwiddles;  // per radix-4 pass over sub-sequences of length n: w^p, w^2p, w^3p (p < n/4), real and imaginary runs
    std::vector<double> splitCos;      // cos (2 pi k / N), k = 0 .. M/2
    std::vector<double> splitSin;      // sin (2 pi k / N), k = 0 .. M/2
};
