#include "effects/convolution/RealFft.h"

#include <cmath>
#include <stdexcept>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// One radix-4 decimation-in-frequency butterfly group of span L = 4q, in place. The
// quarters r0..r3 / i0..i3 are the real and imaginary parts of the four quarter
// spans; the outputs for bins 4m, 4m + 2, 4m + 1, 4m + 3 go to quarters 0, 1, 2, 3
// (two-bit reversal), those of bins 4m + r multiplied by w^(r j).
inline void forwardRadix4Group (double* __restrict r0, double* __restrict r1, double* __restrict r2, double* __restrict r3,
                                double* __restrict i0, double* __restrict i1, double* __restrict i2, double* __restrict i3,
                                const double* __restrict tw, int q) noexcept
{
    const double* __restrict w1r = tw;
    const double* __restrict w1i = tw + q;
    const double* __restrict w2r = tw + 2 * q;
    const double* __restrict w2i = tw + 3 * q;
    const double* __restrict w3r = tw + 4 * q;
    const double* __restrict w3i = tw + 5 * q;

    for (int j = 0; j < q; ++j)
    {
        const double b0r = r0[j] + r2[j], b0i = i0[j] + i2[j];
        const double b1r = r0[j] - r2[j], b1i = i0[j] - i2[j];
        const double b2r = r1[j] + r3[j], b2i = i1[j] + i3[j];
        // b3 = -i (a1 - a3)
        const double b3r = i1[j] - i3[j], b3i = r3[j] - r1[j];

        const double y2r = b0r - b2r, y2i = b0i - b2i;
        const double y1r = b1r + b3r, y1i = b1i + b3i;
        const double y3r = b1r - b3r, y3i = b1i - b3i;

        r0[j] = b0r + b2r;
        i0[j] = b0i + b2i;
        r1[j] = y2r * w2r[j] - y2i * w2i[j];
        i1[j] = y2r * w2i[j] + y2i * w2r[j];
        r2[j] = y1r * w1r[j] - y1i * w1i[j];
        i2[j] = y1r * w1i[j] + y1i * w1r[j];
        r3[j] = y3r * w3r[j] - y3i * w3i[j];
        i3[j] = y3r * w3i[j] + y3i * w3r[j];
    }
}

// The exact inverse of forwardRadix4Group up to a factor 4: conjugate twiddles
// applied first, then the butterfly with +i in place of -i, decimation in time.
inline void inverseRadix4Group (double* __restrict r0, double* __restrict r1, double* __restrict r2, double* __restrict r3,
                                double* __restrict i0, double* __restrict i1, double* __restrict i2, double* __restrict i3,
                                const double* __restrict tw, int q) noexcept
{
    const double* __restrict w1r = tw;
    const double* __restrict w1i = tw + q;
    const double* __restrict w2r = tw + 2 * q;
    const double* __restrict w2i = tw + 3 * q;
    const double* __restrict w3r = tw + 4 * q;
    const double* __restrict w3i = tw + 5 * q;

    for (int j = 0; j < q; ++j)
    {
        const double c0r = r0[j], c0i = i0[j];
        const double c1r = r2[j] * w1r[j] + i2[j] * w1i[j], c1i = i2[j] * w1r[j] - r2[j] * w1i[j];
        const double c2r = r1[j] * w2r[j] + i1[j] * w2i[j], c2i = i1[j] * w2r[j] - r1[j] * w2i[j];
        const double c3r = r3[j] * w3r[j] + i3[j] * w3i[j], c3i = i3[j] * w3r[j] - r3[j] * w3i[j];

        const double d0r = c0r + c2r, d0i = c0i + c2i;
        const double d1r = c0r - c2r, d1i = c0i - c2i;
        const double d2r = c1r + c3r, d2i = c1i + c3i;
        // d3 = i (c1 - c3)
        const double d3r = c3i - c1i, d3i = c1r - c3r;

        r0[j] = d0r + d2r;
        i0[j] = d0i + d2i;
        r1[j] = d1r + d3r;
        i1[j] = d1i + d3i;
        r2[j] = d0r - d2r;
        i2[j] = d0i - d2i;
        r3[j] = d1r - d3r;
        i3[j] = d1i - d3i;
    }
}

// Radix-4 pass of span 4, where every twiddle is 1 (forward, bit-reversed output).
inline void forwardSpan4Pass (double* __restrict re, double* __restrict im, int count) noexcept
{
    for (int g = 0; g < count; g += 4)
    {
        const double a0r = re[g], a1r = re[g + 1], a2r = re[g + 2], a3r = re[g + 3];
        const double a0i = im[g], a1i = im[g + 1], a2i = im[g + 2], a3i = im[g + 3];
        const double b0r = a0r + a2r, b0i = a0i + a2i;
        const double b1r = a0r - a2r, b1i = a0i - a2i;
        const double b2r = a1r + a3r, b2i = a1i + a3i;
        const double b3r = a1i - a3i, b3i = a3r - a1r;  // -i (a1 - a3)
        re[g] = b0r + b2r;
        im[g] = b0i + b2i;
        re[g + 1] = b0r - b2r;
        im[g + 1] = b0i - b2i;
        re[g + 2] = b1r + b3r;
        im[g + 2] = b1i + b3i;
        re[g + 3] = b1r - b3r;
        im[g + 3] = b1i - b3i;
    }
}

// The inverse of forwardSpan4Pass up to a factor 4 (bit-reversed input).
inline void inverseSpan4Pass (double* __restrict re, double* __restrict im, int count) noexcept
{
    for (int g = 0; g < count; g += 4)
    {
        const double p0r = re[g], p1r = re[g + 1], p2r = re[g + 2], p3r = re[g + 3];
        const double p0i = im[g], p1i = im[g + 1], p2i = im[g + 2], p3i = im[g + 3];
        const double d0r = p0r + p1r, d0i = p0i + p1i;
        const double d1r = p0r - p1r, d1i = p0i - p1i;
        const double d2r = p2r + p3r, d2i = p2i + p3i;
        const double d3r = p3i - p2i, d3i = p2r - p3r;  // i (p2 - p3)
        re[g] = d0r + d2r;
        im[g] = d0i + d2i;
        re[g + 1] = d1r + d3r;
        im[g + 1] = d1i + d3i;
        re[g + 2] = d0r - d2r;
        im[g + 2] = d0i - d2i;
        re[g + 3] = d1r - d3r;
        im[g + 3] = d1i - d3i;
    }
}

// Radix-2 pass of span 2 (twiddles 1), the same in both directions.
inline void radix2Span2Pass (double* __restrict re, double* __restrict im, int count) noexcept
{
    for (int g = 0; g < count; g += 2)
    {
        const double ar = re[g], br = re[g + 1];
        const double ai = im[g], bi = im[g + 1];
        re[g] = ar + br;
        im[g] = ai + bi;
        re[g + 1] = ar - br;
        im[g + 1] = ai - bi;
    }
}

// Complex helpers for the span-8 passes.
struct Pair
{
    double re, im;
};

inline Pair operator+ (Pair a, Pair b) noexcept { return { a.re + b.re, a.im + b.im }; }
inline Pair operator- (Pair a, Pair b) noexcept { return { a.re - b.re, a.im - b.im }; }
inline Pair timesMinusI (Pair a) noexcept { return { a.im, -a.re }; }
inline Pair timesI (Pair a) noexcept { return { -a.im, a.re }; }
inline Pair times (Pair a, double wr, double wi) noexcept { return { a.re * wr - a.im * wi, a.re * wi + a.im * wr }; }

constexpr double halfRoot2 = 0.70710678118654752440084436210485;

// The last two forward passes of an odd-power length in one: radix-4 over span 8
// (twiddles 1, w, w^2 = -i, w^3 with w = exp (-i pi / 4)) followed by radix-2 over
// span 2, for each group of eight in place; output in bit-reversed order.
inline void forwardSpan8Pass (double* __restrict re, double* __restrict im, int count) noexcept
{
    for (int g = 0; g < count; g += 8)
    {
        Pair x[8];
        for (int i = 0; i < 8; ++i)
            x[i] = { re[g + i], im[g + i] };
        Pair y[8];
        for (int j = 0; j < 2; ++j)
        {
            const Pair b0 = x[j] + x[j + 4], b1 = x[j] - x[j + 4];
            const Pair b2 = x[j + 2] + x[j + 6], b3 = timesMinusI (x[j + 2] - x[j + 6]);
            y[j] = b0 + b2;
            y[j + 2] = b0 - b2;
            y[j + 4] = b1 + b3;
            y[j + 6] = b1 - b3;
        }
        y[3] = timesMinusI (y[3]);
        y[5] = times (y[5], halfRoot2, -halfRoot2);
        y[7] = times (y[7], -halfRoot2, -halfRoot2);
        for (int i = 0; i < 8; i += 2)
        {
            const Pair sum = y[i] + y[i + 1], difference = y[i] - y[i + 1];
            re[g + i] = sum.re;
            im[g + i] = sum.im;
            re[g + i + 1] = difference.re;
            im[g + i + 1] = difference.im;
        }
    }
}

// The inverse of forwardSpan8Pass up to a factor 8: radix-2 over span 2, then radix-4
// decimation in time over span 8 with the conjugate twiddles.
inline void inverseSpan8Pass (double* __restrict re, double* __restrict im, int count) noexcept
{
    for (int g = 0; g < count; g += 8)
    {
        Pair p[8];
        for (int i = 0; i < 8; i += 2)
        {
            const Pair a { re[g + i], im[g + i] }, b { re[g + i + 1], im[g + i + 1] };
            p[i] = a + b;
            p[i + 1] = a - b;
        }
        p[3] = timesI (p[3]);
        p[5] = times (p[5], halfRoot2, halfRoot2);
        p[7] = times (p[7], -halfRoot2, halfRoot2);
        for (int j = 0; j < 2; ++j)
        {
            const Pair d0 = p[j] + p[j + 2], d1 = p[j] - p[j + 2];
            const Pair d2 = p[j + 4] + p[j + 6], d3 = timesI (p[j + 4] - p[j + 6]);
            const Pair a0 = d0 + d2, a1 = d1 + d3, a2 = d0 - d2, a3 = d1 - d3;
            re[g + j] = a0.re;     im[g + j] = a0.im;
            re[g + j + 2] = a1.re; im[g + j + 2] = a1.im;
            re[g + j + 4] = a2.re; im[g + j + 4] = a2.im;
            re[g + j + 6] = a3.re; im[g + j + 6] = a3.im;
        }
    }
}

int log2Of (int value) noexcept
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}
} // namespace

bool RealFft::isValidLength (int value) noexcept
{
    return value >= 4 && value <= (1 << 24) && (value & (value - 1)) == 0;
}

RealFft::RealFft (int lengthToUse)
    : length (lengthToUse), half (lengthToUse / 2)
{
    if (! isValidLength (lengthToUse))
        throw std::invalid_argument ("RealFft: the length must be a power of two of at least 4");

    const auto m = static_cast<size_t> (half);
    workReal.assign (m, 0.0);
    workImag.assign (m, 0.0);

    const int bits = log2Of (half);
    finalRadix2 = (bits % 2) == 1;
    // With an odd power the passes end with spans 8 and 2, done as one span-8 pass.
    const int smallestTwiddledSpan = finalRadix2 && half >= 8 ? 32 : 8;
    for (int span = half; span >= smallestTwiddledSpan; span /= 4)
    {
        passSpans.push_back (span);
        const int q = span / 4;
        for (int power = 1; power <= 3; ++power)
        {
            const size_t start = stageTwiddles.size();
            stageTwiddles.resize (start + 2 * static_cast<size_t> (q));
            for (int j = 0; j < q; ++j)
            {
                const double angle = -twoPi * static_cast<double> (power * j) / static_cast<double> (span);
                stageTwiddles[start + static_cast<size_t> (j)] = std::cos (angle);
                stageTwiddles[start + static_cast<size_t> (q + j)] = std::sin (angle);
            }
        }
    }

    bitReversed.resize (m);
    for (int k = 0; k < half; ++k)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            if ((k >> b) & 1)
                reversed |= 1 << (bits - 1 - b);
        bitReversed[static_cast<size_t> (k)] = reversed;
    }

    splitCos.resize (m / 2 + 1);
    splitSin.resize (m / 2 + 1);
    for (int k = 0; k <= half / 2; ++k)
    {
        const double angle = twoPi * static_cast<double> (k) / static_cast<double> (length);
        splitCos[static_cast<size_t> (k)] = std::cos (angle);
        splitSin[static_cast<size_t> (k)] = std::sin (angle);
    }
}

void RealFft::forwardComplex() noexcept
{
    double* re = workReal.data();
    double* im = workImag.data();
    const double* tw = stageTwiddles.data();

    for (int span : passSpans)
    {
        const int q = span / 4;
        for (int base = 0; base < half; base += span)
            forwardRadix4Group (re + base, re + base + q, re + base + 2 * q, re + base + 3 * q,
                                im + base, im + base + q, im + base + 2 * q, im + base + 3 * q, tw, q);
        tw += 6 * q;
    }

    if (finalRadix2 && half >= 8)
        forwardSpan8Pass (re, im, half);
    else if (finalRadix2)
        radix2Span2Pass (re, im, half);
    else
        forwardSpan4Pass (re, im, half);
}

void RealFft::inverseComplex() noexcept
{
    double* re = workReal.data();
    double* im = workImag.data();

    if (finalRadix2 && half >= 8)
        inverseSpan8Pass (re, im, half);
    else if (finalRadix2)
        radix2Span2Pass (re, im, half);
    else
        inverseSpan4Pass (re, im, half);

    // The twiddle runs are stored largest span first; walk them backwards.
    const double* tw = stageTwiddles.data() + stageTwiddles.size();
    for (auto pass = passSpans.rbegin(); pass != passSpans.rend(); ++pass)
    {
        const int span = *pass;
        const int q = span / 4;
        tw -= 6 * q;
        for (int base = 0; base < half; base += span)
            inverseRadix4Group (re + base, re + base + q, re + base + 2 * q, re + base + 3 * q,
                                im + base, im + base + q, im + base + 2 * q, im + base + 3 * q, tw, q);
    }
}

void RealFft::doFft (double* spectrum, const double* samples) noexcept
{
    const int m = half;
    {
        double* __restrict re = workReal.data();
        double* __restrict im = workImag.data();
        for (int n = 0; n < m; ++n)
        {
            re[n] = samples[2 * n];
            im[n] = samples[2 * n + 1];
        }
    }

    forwardComplex();

    // Split the spectrum Z of z[n] = x[2n] + i x[2n+1] into that of x:
    // E = (Z[k] + conj Z[M-k]) / 2, O = (Z[k] - conj Z[M-k]) / 2i,
    // X[k] = E + W^k O and X[M-k] = conj (E - W^k O), W = exp (-2 pi i / N).
    const double* __restrict re = workReal.data();
    const double* __restrict im = workImag.data();
    const int* __restrict rev = bitReversed.data();
    double* __restrict out = spectrum;

    out[0] = re[0] + im[0];
    out[m] = re[0] - im[0];
    for (int k = 1; k < m / 2; ++k)
    {
        const int a = rev[k], b = rev[m - k];
        const double er = 0.5 * (re[a] + re[b]);
        const double ei = 0.5 * (im[a] - im[b]);
        const double orr = 0.5 * (im[a] + im[b]);
        const double oi = -0.5 * (re[a] - re[b]);
        const double c = splitCos[static_cast<size_t> (k)], s = splitSin[static_cast<size_t> (k)];
        const double tr = c * orr + s * oi;
        const double ti = c * oi - s * orr;
        out[k] = er + tr;
        out[m + k] = ei + ti;
        out[m - k] = er - tr;
        out[2 * m - k] = ti - ei;
    }
    // Bin M/2: W^(M/2) = -i makes X[M/2] = conj Z[M/2].
    const int middle = rev[m / 2];
    out[m / 2] = re[middle];
    out[m + m / 2] = -im[middle];
}

void RealFft::doIfft (const double* spectrum, double* samples) noexcept
{
    // Rebuild 2 Z[k] = (X[k] + conj X[M-k]) + i (X[k] - conj X[M-k]) W^-k in
    // bit-reversed order, the layout the decimation-in-time passes read.
    const int m = half;
    {
        double* __restrict re = workReal.data();
        double* __restrict im = workImag.data();
        const int* __restrict rev = bitReversed.data();
        const double* __restrict in = spectrum;

        re[0] = in[0] + in[m];
        im[0] = in[0] - in[m];
        for (int k = 1; k < m / 2; ++k)
        {
            const double ar = in[k], ai = in[m + k];
            const double br = in[m - k], bi = -in[2 * m - k];  // conj X[M-k]
            const double er = ar + br, ei = ai + bi;
            const double dr = ar - br, di = ai - bi;
            const double c = splitCos[static_cast<size_t> (k)], s = splitSin[static_cast<size_t> (k)];
            const double orr = dr * c - di * s;  // D times exp (+2 pi i k / N)
            const double oi = dr * s + di * c;
            const int a = rev[k], b = rev[m - k];
            re[a] = er - oi;
            im[a] = ei + orr;
            re[b] = er + oi;
            im[b] = orr - ei;
        }
        const int middle = rev[m / 2];
        re[middle] = 2.0 * in[m / 2];
        im[middle] = -2.0 * in[m + m / 2];
    }

    inverseComplex();

    const double* __restrict re = workReal.data();
    const double* __restrict im = workImag.data();
    for (int n = 0; n < m; ++n)
    {
        samples[2 * n] = re[n];
        samples[2 * n + 1] = im[n];
    }
}

void RealFft::rescale (double* samples) const noexcept
{
    const double scale = 1.0 / static_cast<double> (length);
    for (int n = 0; n < length; ++n)
        samples[n] *= scale;
}
