/*
 * Supplies the cabinet tests with a self-contained SHA-256 of a byte range, used to pin embedded
 * table content, and with single-frequency probes of an impulse response. magnitudeAt gives |H| by
 * the Goertzel recursion and spectrumAt gives the complex H by direct summation. bandLevelDb
 * averages squared magnitudes over a frequency list, such as one built by logSpaced, and decibels
 * converts a magnitude to dB. Every function is inline and keeps no state between calls, so
 * several test files can include the header.
 */
#pragma once

// Helpers for the cabinet tests: SHA-256 of a byte range, and magnitudes of an impulse
// response at exact frequencies.

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cabinettest
{
// SHA-256 (FIPS 180-4) of `length` bytes, as 64 lower-case hex digits.
inline std::string sha256 (const unsigned char* data, std::size_t length)
{
    static constexpr std::uint32_t k[64] {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2
    };
    std::uint32_t h[8] { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    // Rotates right by n bits; every call passes a constant from 2 to 25, which keeps the shift by
    // 32 - n within range.
    auto rotr = [] (std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

    // Folds one 64-byte block into h, so blocks must be fed in message order, each starting from
    // the state the previous one left.
    auto compress = [&] (const unsigned char* block) {
        std::uint32_t w[64];
        // Words are read big-endian, as the standard requires.
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t (block[4 * i]) << 24 | std::uint32_t (block[4 * i + 1]) << 16
                 | std::uint32_t (block[4 * i + 2]) << 8 | std::uint32_t (block[4 * i + 3]);
        // Expands the 16 message words to the 64 words the rounds consume.
        for (int i = 16; i < 64; ++i)
        {
            const std::uint32_t s0 = rotr (w[i - 15], 7) ^ rotr (w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr (w[i - 2], 17) ^ rotr (w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i)
        {
            const std::uint32_t t1 = hh + (rotr (e, 6) ^ rotr (e, 11) ^ rotr (e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr (a, 2) ^ rotr (a, 13) ^ rotr (a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
        }
        // Adding the working variables back into h is what chains this block to the next.
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    };

    std::size_t whole = length / 64;
    for (std::size_t i = 0; i < whole; ++i)
        compress (data + 64 * i);

    // The last partial block, the 0x80 marker, zeros and the bit length (big-endian).
    unsigned char tail[128] {};
    // rest is 0 to 63, so the marker at tail[rest] always lies inside the first half of tail.
    const std::size_t rest = length - 64 * whole;
    for (std::size_t i = 0; i < rest; ++i)
        tail[i] = data[64 * whole + i];
    tail[rest] = 0x80;
    // The marker and the 8-byte length need 9 bytes after the data: rest 55 gives 64 and one
    // block, while rest 56 gives 65, so the padding spills into a second block. An empty input
    // gives rest 0 and a single block.
    const std::size_t tailLength = rest + 9 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t> (length) * 8;
    // Writes the bit count into the last 8 bytes of the padding, most significant byte first.
    for (int i = 0; i < 8; ++i)
        tail[tailLength - 1 - static_cast<std::size_t> (i)] = static_cast<unsigned char> (bits >> (8 * i));
    compress (tail);
    if (tailLength == 128)
        compress (tail + 64);

    static constexpr char hex[] = "0123456789abcdef";
    std::string digest;
    // Each of the 8 state words becomes 8 hex digits, high nibble first, for 64 digits in all.
    for (std::uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4)
            digest += hex[(word >> shift) & 0xfu];
    return digest;
}

inline std::string sha256 (const std::string& text)
{
    return sha256 (reinterpret_cast<const unsigned char*> (text.data()), text.size());
}

constexpr double pi = 3.14159265358979323846;

// |H| at frequency f (Hz) of an impulse response of `length` samples at `rate`, by the
// Goertzel recursion (exact at any frequency, not only at transform bins).
inline double magnitudeAt (const double* h, int length, double rate, double f)
{
    // Angular frequency in radians per sample; 1 kHz at 44.1 kHz gives about 0.1425.
    const double w = 2.0 * pi * f / rate;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double s0 = h[n] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // s1² + s2² − c·s1·s2 equals |H|² at w; max guards the square root against a slightly negative
    // rounding result.
    return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

// H at frequency f, by direct summation with a rotating phasor.
inline std::complex<double> spectrumAt (const double* h, int length, double rate, double f)
{
    // One complex multiply per sample replaces a sine and cosine per sample.
    const std::complex<double> step = std::polar (1.0, -2.0 * pi * f / rate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        sum += h[n] * phasor;
        phasor *= step;
    }
    return sum;
}

// A magnitude of 0 gives minus infinity, which is why callers add 1e-300 to a possibly zero sum.
inline double decibels (double magnitude) { return 20.0 * std::log10 (magnitude); }

inline std::vector<double> logSpaced (double low, double high, int count)
{
    std::vector<double> f (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        f[static_cast<std::size_t> (i)] = low * std::pow (high / low, i / (count - 1.0));
    return f;
}

inline std::vector<double> linearSpaced (double low, double high, int count)
{
    std::vector<double> f (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        f[static_cast<std::size_t> (i)] = low + (high - low) * i / (count - 1.0);
    return f;
}

// Power mean of |H|^2 over the given frequencies, in dB.
inline double bandLevelDb (const double* h, int length, double rate, const std::vector<double>& frequencies)
{
    double sum = 0.0;
    for (double f : frequencies)
    {
        const double m = magnitudeAt (h, length, rate, f);
        sum += m * m;
    }
    // Averages power before taking the logarithm, so a loud peak weighs more than it would in a
    // mean of dB values.
    return 10.0 * std::log10 (sum / static_cast<double> (frequencies.size()));
}
} // namespace cabinettest
