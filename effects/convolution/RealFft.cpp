#include "effects/convolution/RealFft.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace
{
// Two and four doubles side by side (SSE2 and AVX2 registers), and the same types for
// loads and stores at any double's address.
typedef double Vec2 __attribute__ ((vector_size (2 * sizeof (double))));
typedef double Vec4 __attribute__ ((vector_size (4 * sizeof (double))));
typedef long long Lanes2 __attribute__ ((vector_size (2 * sizeof (long long))));
typedef long long Lanes4 __attribute__ ((vector_size (4 * sizeof (long long))));
typedef double UnalignedVec2 __attribute__ ((vector_size (2 * sizeof (double)), aligned (alignof (double)), may_alias));
typedef double UnalignedVec4 __attribute__ ((vector_size (4 * sizeof (double)), aligned (alignof (double)), may_alias));

inline void get (const double* p, double& x) noexcept { x = *p; }
inline void get (const double* p, Vec2& x) noexcept { x = *reinterpret_cast<const UnalignedVec2*> (p); }
inline void get (const double* p, Vec4& x) noexcept { x = *reinterpret_cast<const UnalignedVec4*> (p); }
inline void put (double* p, double x) noexcept { *p = x; }
inline void put (double* p, Vec2 x) noexcept { *reinterpret_cast<UnalignedVec2*> (p) = x; }
inline void put (double* p, Vec4 x) noexcept { *reinterpret_cast<UnalignedVec4*> (p) = x; }

template <class T>
constexpr int width = static_cast<int> (sizeof (T) / sizeof (double));

template <class T>
inline T splat (double x) noexcept { return T {} + x; }

inline double reversed (double x) noexcept { return x; }
inline Vec2 reversed (Vec2 v) noexcept { return __builtin_shuffle (v, Lanes2 { 1, 0 }); }
inline Vec4 reversed (Vec4 v) noexcept { return __builtin_shuffle (v, Lanes4 { 3, 2, 1, 0 }); }

// The `width` values ending at lastOfThem, lane j holding lastOfThem[-j]: the
// partners, in the other half of a spectrum, of the lanes of an ascending load.
template <class T>
inline T getDescending (const double* lastOfThem) noexcept
{
    T v;
    get (lastOfThem - (width<T> - 1), v);
    return reversed (v);
}

template <class T>
inline void putDescending (double* lastOfThem, T v) noexcept { put (lastOfThem - (width<T> - 1), reversed (v)); }

// Values 2j and 2j + 1 of the interleaved array p, for `width` consecutive j.
inline void getInterleaved (const double* p, double& even, double& odd) noexcept
{
    even = p[0];
    odd = p[1];
}

inline void getInterleaved (const double* p, Vec2& even, Vec2& odd) noexcept
{
    Vec2 low, high;
    get (p, low);
    get (p + 2, high);
    even = __builtin_shuffle (low, high, Lanes2 { 0, 2 });
    odd = __builtin_shuffle (low, high, Lanes2 { 1, 3 });
}

inline void getInterleaved (const double* p, Vec4& even, Vec4& odd) noexcept
{
    Vec4 low, high;
    get (p, low);
    get (p + 4, high);
    even = __builtin_shuffle (low, high, Lanes4 { 0, 2, 4, 6 });
    odd = __builtin_shuffle (low, high, Lanes4 { 1, 3, 5, 7 });
}

inline void putInterleaved (double* p, double even, double odd) noexcept
{
    p[0] = even;
    p[1] = odd;
}

inline void putInterleaved (double* p, Vec2 even, Vec2 odd) noexcept
{
    put (p, __builtin_shuffle (even, odd, Lanes2 { 0, 2 }));
    put (p + 2, __builtin_shuffle (even, odd, Lanes2 { 1, 3 }));
}

inline void putInterleaved (double* p, Vec4 even, Vec4 odd) noexcept
{
    put (p, __builtin_shuffle (even, odd, Lanes4 { 0, 4, 1, 5 }));
    put (p + 4, __builtin_shuffle (even, odd, Lanes4 { 2, 6, 3, 7 }));
}

// A complex sequence as two arrays.
struct Split
{
    double* re;
    double* im;
};

// Four complex values (or four lanes of them) of one radix-4 butterfly.
template <class T>
struct Quad
{
    T re[4], im[4];
};

// y[r] = sum over t of a[t] (-i)^(t r), in place.
template <class T>
inline void butterfly (Quad<T>& v) noexcept
{
    const T sumR = v.re[0] + v.re[2], sumI = v.im[0] + v.im[2];
    const T diffR = v.re[0] - v.re[2], diffI = v.im[0] - v.im[2];
    const T oddSumR = v.re[1] + v.re[3], oddSumI = v.im[1] + v.im[3];
    const T oddDiffR = v.re[1] - v.re[3], oddDiffI = v.im[1] - v.im[3];
    v.re[0] = sumR + oddSumR;
    v.im[0] = sumI + oddSumI;
    v.re[1] = diffR + oddDiffI;  // diff - i oddDiff
    v.im[1] = diffI - oddDiffR;
    v.re[2] = sumR - oddSumR;
    v.im[2] = sumI - oddSumI;
    v.re[3] = diffR - oddDiffI;  // diff + i oddDiff
    v.im[3] = diffI + oddDiffR;
}

template <class T>
inline void rotate (T& re, T& im, T wr, T wi) noexcept
{
    const T r = re * wr - im * wi;
    im = re * wi + im * wr;
    re = r;
}

// The twiddles of one radix-4 pass over sub-sequences of length n: six runs of n/4,
// the real and imaginary parts of w^p, w^2p and w^3p for w = exp (-2 pi i / n).
struct PassTwiddles
{
    const double* table;
    int quarter;
    const double* real (int r) const noexcept { return table + (2 * r - 2) * quarter; }
    const double* imag (int r) const noexcept { return table + (2 * r - 1) * quarter; }
};

// Stores rows[r] lane j at out[4 j + r] (r < 4, j < width): the four results of
// `width` consecutive p side by side.
inline void putTransposed (double* out, const Vec2 (&rows)[4]) noexcept
{
    put (out, __builtin_shuffle (rows[0], rows[1], Lanes2 { 0, 2 }));
    put (out + 2, __builtin_shuffle (rows[2], rows[3], Lanes2 { 0, 2 }));
    put (out + 4, __builtin_shuffle (rows[0], rows[1], Lanes2 { 1, 3 }));
    put (out + 6, __builtin_shuffle (rows[2], rows[3], Lanes2 { 1, 3 }));
}

inline void putTransposed (double* out, const Vec4 (&rows)[4]) noexcept
{
    const Vec4 t0 = __builtin_shuffle (rows[0], rows[1], Lanes4 { 0, 4, 2, 6 });
    const Vec4 t1 = __builtin_shuffle (rows[0], rows[1], Lanes4 { 1, 5, 3, 7 });
    const Vec4 t2 = __builtin_shuffle (rows[2], rows[3], Lanes4 { 0, 4, 2, 6 });
    const Vec4 t3 = __builtin_shuffle (rows[2], rows[3], Lanes4 { 1, 5, 3, 7 });
    put (out, __builtin_shuffle (t0, t2, Lanes4 { 0, 1, 4, 5 }));
    put (out + 4, __builtin_shuffle (t1, t3, Lanes4 { 0, 1, 4, 5 }));
    put (out + 8, __builtin_shuffle (t0, t2, Lanes4 { 2, 3, 6, 7 }));
    put (out + 12, __builtin_shuffle (t1, t3, Lanes4 { 2, 3, 6, 7 }));
}

// One radix-4 pass of the self-sorting (Stockham) decimation in frequency: the data
// are s interleaved sub-sequences of length n, x_q[j] = in[q + s j]; the pass turns
// each into four of length n/4, b_r[p] = w^(r p) (sum over t of x_q[p + t n/4] (-i)^(t r)),
// stored as out[q + s (4 p + r)], which the next pass reads with stride 4s. After the
// last pass the transform is in natural order. Vectorised across q (s >= width).
template <class T>
inline void stridedPass (Split in, Split out, PassTwiddles tw, int n, int s) noexcept
{
    const int n1 = n / 4;
    for (int p = 0; p < n1; ++p)
    {
        T wr[4], wi[4];
        for (int r = 1; r < 4; ++r)
        {
            wr[r] = splat<T> (tw.real (r)[p]);
            wi[r] = splat<T> (tw.imag (r)[p]);
        }
        for (int q = 0; q < s; q += width<T>)
        {
            Quad<T> v;
            for (int t = 0; t < 4; ++t)
            {
                get (in.re + q + s * (p + t * n1), v.re[t]);
                get (in.im + q + s * (p + t * n1), v.im[t]);
            }
            butterfly (v);
            if (p > 0)
                for (int r = 1; r < 4; ++r)
                    rotate (v.re[r], v.im[r], wr[r], wi[r]);
            for (int r = 0; r < 4; ++r)
            {
                put (out.re + q + s * (4 * p + r), v.re[r]);
                put (out.im + q + s * (4 * p + r), v.im[r]);
            }
        }
    }
}

// The last pass of an odd power of two: sub-sequences of length 8, each transformed
// whole (a radix-4 step with the twiddles of length 8, then a radix-2 step), so that
// the data are read and written once for both steps.
template <class T>
inline void radix8Pass (Split in, Split out, int s) noexcept
{
    const T h = splat<T> (0.70710678118654752440084436210485);
    for (int q = 0; q < s; q += width<T>)
    {
        Quad<T> even, odd;
        for (int t = 0; t < 4; ++t)
        {
            get (in.re + q + s * (2 * t), even.re[t]);
            get (in.im + q + s * (2 * t), even.im[t]);
            get (in.re + q + s * (2 * t + 1), odd.re[t]);
            get (in.im + q + s * (2 * t + 1), odd.im[t]);
        }
        butterfly (even);
        butterfly (odd);
        // odd[r] times exp (-i pi r / 4)
        const T r1 = h * (odd.re[1] + odd.im[1]), i1 = h * (odd.im[1] - odd.re[1]);
        const T r2 = odd.im[2], i2 = -odd.re[2];
        const T r3 = h * (odd.im[3] - odd.re[3]), i3 = -h * (odd.re[3] + odd.im[3]);
        odd.re[1] = r1;
        odd.im[1] = i1;
        odd.re[2] = r2;
        odd.im[2] = i2;
        odd.re[3] = r3;
        odd.im[3] = i3;
        for (int r = 0; r < 4; ++r)
        {
            put (out.re + q + s * r, even.re[r] + odd.re[r]);
            put (out.im + q + s * r, even.im[r] + odd.im[r]);
            put (out.re + q + s * (r + 4), even.re[r] - odd.re[r]);
            put (out.im + q + s * (r + 4), even.im[r] - odd.im[r]);
        }
    }
}

// The one pass of the length M = 2.
template <class T>
inline void radix2Pass (Split in, Split out, int s) noexcept
{
    for (int q = 0; q < s; q += width<T>)
    {
        T ar, ai, br, bi;
        get (in.re + q, ar);
        get (in.im + q, ai);
        get (in.re + q + s, br);
        get (in.im + q + s, bi);
        put (out.re + q, ar + br);
        put (out.im + q, ai + bi);
        put (out.re + q + s, ar - br);
        put (out.im + q + s, ai - bi);
    }
}

// The passes from sub-sequence length n and stride s on, ping-ponging between x and
// y; returns the buffer holding the result.
template <class T>
inline Split remainingPasses (Split x, Split y, const double* twiddles, int n, int s) noexcept
{
    for (; n >= 4 && n != 8; n /= 4, s *= 4)
    {
        stridedPass<T> (x, y, PassTwiddles { twiddles, n / 4 }, n, s);
        twiddles += 6 * (n / 4);
        std::swap (x, y);
    }
    if (n == 8)
    {
        radix8Pass<T> (x, y, s);
        std::swap (x, y);
    }
    else if (n == 2)
    {
        radix2Pass<T> (x, y, s);
        std::swap (x, y);
    }
    return x;
}

// The input of the first pass: the real samples as complex values z[j] = x[2j] + i x[2j+1].
struct InterleavedSource
{
    const double* samples;
    template <class V>
    void get (int j, V& re, V& im) const noexcept { getInterleaved (samples + 2 * j, re, im); }
};

struct SplitSource
{
    Split data;
    template <class V>
    void get (int j, V& re, V& im) const noexcept
    {
        ::get (data.re + j, re);
        ::get (data.im + j, im);
    }
};

// The first pass (stride 1, n = M) vectorised across p instead: the four results of
// each p belong side by side, so each group of p is transposed before storing. Needs
// M / 4 to be a multiple of the width.
template <class V, class Source>
inline void firstPass (Source source, Split out, PassTwiddles tw, int n) noexcept
{
    const int n1 = n / 4;
    for (int p = 0; p < n1; p += width<V>)
    {
        Quad<V> v;
        for (int t = 0; t < 4; ++t)
            source.get (p + t * n1, v.re[t], v.im[t]);
        butterfly (v);
        for (int r = 1; r < 4; ++r)
        {
            V wr, wi;
            get (tw.real (r) + p, wr);
            get (tw.imag (r) + p, wi);
            rotate (v.re[r], v.im[r], wr, wi);
        }
        putTransposed (out.re + 4 * p, v.re);
        putTransposed (out.im + 4 * p, v.im);
    }
}

// Split the spectrum Z of z[n] = x[2n] + i x[2n+1] into that of x, for bins k .. k+w-1:
// E = (Z[k] + conj Z[M-k]) / 2, O = (Z[k] - conj Z[M-k]) / 2i,
// X[k] = E + W^k O and X[M-k] = conj (E - W^k O), W = exp (-2 pi i / N).
template <class T>
inline void splitBins (Split z, double* out, const double* cosines, const double* sines, int m, int k) noexcept
{
    T ar, ai, c, s;
    get (z.re + k, ar);
    get (z.im + k, ai);
    const T br = getDescending<T> (z.re + m - k);
    const T bi = getDescending<T> (z.im + m - k);
    get (cosines + k, c);
    get (sines + k, s);
    const T er = 0.5 * (ar + br);
    const T ei = 0.5 * (ai - bi);
    const T orr = 0.5 * (ai + bi);
    const T oi = -0.5 * (ar - br);
    const T tr = c * orr + s * oi;
    const T ti = c * oi - s * orr;
    put (out + k, er + tr);
    put (out + m + k, ei + ti);
    putDescending (out + m - k, er - tr);
    putDescending (out + 2 * m - k, ti - ei);
}

// The reverse of splitBins: 2 Z[k] = (X[k] + conj X[M-k]) + i (X[k] - conj X[M-k]) W^-k.
template <class T>
inline void joinBins (const double* in, Split z, const double* cosines, const double* sines, int m, int k) noexcept
{
    T ar, ai, c, s;
    get (in + k, ar);
    get (in + m + k, ai);
    const T br = getDescending<T> (in + m - k);
    const T bi = -getDescending<T> (in + 2 * m - k);  // conj X[M-k]
    get (cosines + k, c);
    get (sines + k, s);
    const T er = ar + br, ei = ai + bi;
    const T dr = ar - br, di = ai - bi;
    const T orr = dr * c - di * s;  // D times exp (+2 pi i k / N)
    const T oi = dr * s + di * c;
    put (z.re + k, er - oi);
    put (z.im + k, ei + orr);
    putDescending (z.re + m - k, er + oi);
    putDescending (z.im + m - k, orr - ei);
}

// Calls body (V, k) for as many whole groups of `width` from `first` on as fit below
// `end`, then body (double, k) for the rest.
template <class V, class Body>
inline void forRange (int first, int end, Body body) noexcept
{
    int k = first;
    for (; k + width<V> <= end; k += width<V>)
        body (V {}, k);
    for (; k < end; ++k)
        body (0.0, k);
}

// cos and sin of 2 pi k / n, from long double.
std::pair<double, double> unitCircle (long long k, long long n)
{
    const long double angle = 6.283185307179586476925286766559L * static_cast<long double> (k % n) / static_cast<long double> (n);
    return { static_cast<double> (std::cos (angle)), static_cast<double> (std::sin (angle)) };
}
} // namespace

// What a transform works with.
struct RealFftTables
{
    int m;       // M = N/2
    Split a, b;  // the two work sequences
    const double* passTwiddles;
    const double* cosines;
    const double* sines;
};

namespace
{
// The complex transform of M values of `source`, the first pass writing into x;
// returns the buffer holding the result (x or y).
template <class V, class Source>
Split complexTransform (Source source, Split x, Split y, int m, const double* twiddles) noexcept
{
    // The vector passes need M / 4 to be a multiple of the width. Both widths take the
    // same path for every length, so that they compute the same way.
    if (m >= 16)
    {
        firstPass<V> (source, x, PassTwiddles { twiddles, m / 4 }, m);
        return remainingPasses<V> (x, y, twiddles + 6 * (m / 4), m / 4, 4);
    }
    for (int j = 0; j < m; ++j)
        source.get (j, x.re[j], x.im[j]);
    return remainingPasses<double> (x, y, twiddles, m, 1);
}

template <class V>
inline void forwardTransform (const RealFftTables& t, double* spectrum, const double* samples) noexcept
{
    const int m = t.m;
    const Split z = complexTransform<V> (InterleavedSource { samples }, t.a, t.b, m, t.passTwiddles);

    double* out = spectrum;
    out[0] = z.re[0] + z.im[0];
    out[m] = z.re[0] - z.im[0];
    forRange<V> (1, m / 2, [&] (auto lane, int k) { splitBins<decltype (lane)> (z, out, t.cosines, t.sines, m, k); });
    // Bin M/2: W^(M/2) = -i makes X[M/2] = conj Z[M/2].
    out[m / 2] = z.re[m / 2];
    out[m + m / 2] = -z.im[m / 2];
}

template <class V>
inline void inverseTransform (const RealFftTables& t, const double* spectrum, double* samples) noexcept
{
    const int m = t.m;
    const double* in = spectrum;
    const Split a = t.a;
    a.re[0] = in[0] + in[m];
    a.im[0] = in[0] - in[m];
    forRange<V> (1, m / 2, [&] (auto lane, int k) { joinBins<decltype (lane)> (in, a, t.cosines, t.sines, m, k); });
    a.re[m / 2] = 2.0 * in[m / 2];
    a.im[m / 2] = -2.0 * in[m + m / 2];

    // The inverse transform is the forward one with the real and imaginary parts
    // exchanged on the way in and on the way out.
    const Split swappedA { a.im, a.re }, swappedB { t.b.im, t.b.re };
    const Split z = complexTransform<V> (SplitSource { swappedA }, swappedB, swappedA, m, t.passTwiddles);

    forRange<V> (0, m, [&] (auto lane, int n) {
        decltype (lane) re, im;
        get (z.im + n, re);
        get (z.re + n, im);
        putInterleaved (samples + 2 * n, re, im);
    });
}

__attribute__ ((target ("avx2"), flatten)) void forwardWide (const RealFftTables& t, double* spectrum, const double* samples) noexcept
{
    forwardTransform<Vec4> (t, spectrum, samples);
}

__attribute__ ((target ("avx2"), flatten)) void inverseWide (const RealFftTables& t, const double* spectrum, double* samples) noexcept
{
    inverseTransform<Vec4> (t, spectrum, samples);
}

__attribute__ ((flatten)) void forwardBaseline (const RealFftTables& t, double* spectrum, const double* samples) noexcept
{
    forwardTransform<Vec2> (t, spectrum, samples);
}

__attribute__ ((flatten)) void inverseBaseline (const RealFftTables& t, const double* spectrum, double* samples) noexcept
{
    inverseTransform<Vec2> (t, spectrum, samples);
}

template <class V>
inline void scale (double* values, int count, double factor) noexcept
{
    forRange<V> (0, count, [&] (auto lane, int n) {
        decltype (lane) x;
        get (values + n, x);
        put (values + n, x * splat<decltype (lane)> (factor));
    });
}

__attribute__ ((target ("avx2"), flatten)) void scaleWide (double* values, int count, double factor) noexcept
{
    scale<Vec4> (values, count, factor);
}

__attribute__ ((flatten)) void scaleBaseline (double* values, int count, double factor) noexcept
{
    scale<Vec2> (values, count, factor);
}

bool processorHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}
} // namespace

// With M of 512 or more, arrays of M doubles side by side would all start at the same
// offset modulo 4 KiB, and a pass's loads from one would keep waiting on its stores
// to another at the same low address bits; three cache lines between them avoid that.
size_t RealFft::workStride() const noexcept
{
    return (static_cast<size_t> (half) + 7) / 8 * 8 + 24;
}

bool RealFft::isValidLength (int value) noexcept
{
    return value >= 4 && value <= (1 << 24) && (value & (value - 1)) == 0;
}

RealFft::RealFft (int lengthToUse, Instructions instructions)
    : length (lengthToUse), half (lengthToUse / 2), wide (instructions == Instructions::best && processorHasAvx2())
{
    if (! isValidLength (lengthToUse))
        throw std::invalid_argument ("RealFft: the length must be a power of two of at least 4");

    workMemory.assign (4 * workStride() + 8, 0.0);

    // The radix-4 passes: n = M, M/4, ... down to 4, or down to 16 before the radix-8 pass.
    for (int n = half; n >= 4 && n != 8; n /= 4)
    {
        const int quarter = n / 4;
        const size_t start = passTwiddles.size();
        passTwiddles.resize (start + 6 * static_cast<size_t> (quarter));
        for (int r = 1; r <= 3; ++r)
            for (int p = 0; p < quarter; ++p)
            {
                const auto [c, s] = unitCircle (static_cast<long long> (r) * p, n);
                passTwiddles[start + static_cast<size_t> ((2 * r - 2) * quarter + p)] = c;
                passTwiddles[start + static_cast<size_t> ((2 * r - 1) * quarter + p)] = -s;
            }
    }

    const auto m = static_cast<size_t> (half);
    splitCos.resize (m / 2 + 1);
    splitSin.resize (m / 2 + 1);
    for (int k = 0; k <= half / 2; ++k)
    {
        const auto [c, s] = unitCircle (k, length);
        splitCos[static_cast<size_t> (k)] = c;
        splitSin[static_cast<size_t> (k)] = s;
    }
}

RealFftTables RealFft::tables() noexcept
{
    // Four arrays of M doubles, each starting on a 64-byte boundary (workMemory has
    // room for the shift; a copied object finds its own).
    auto* base = workMemory.data();
    const auto misalignment = reinterpret_cast<std::uintptr_t> (base) % 64;
    if (misalignment != 0)
        base += (64 - misalignment) / sizeof (double);
    const size_t stride = workStride();
    return { half, { base, base + stride }, { base + 2 * stride, base + 3 * stride },
             passTwiddles.data(), splitCos.data(), splitSin.data() };
}

void RealFft::doFft (double* spectrum, const double* samples) noexcept
{
    if (wide)
        forwardWide (tables(), spectrum, samples);
    else
        forwardBaseline (tables(), spectrum, samples);
}

void RealFft::doIfft (const double* spectrum, double* samples) noexcept
{
    if (wide)
        inverseWide (tables(), spectrum, samples);
    else
        inverseBaseline (tables(), spectrum, samples);
}

void RealFft::rescale (double* samples) const noexcept
{
    const double scale = 1.0 / static_cast<double> (length);
    if (wide)
        scaleWide (samples, length, scale);
    else
        scaleBaseline (samples, length, scale);
}
