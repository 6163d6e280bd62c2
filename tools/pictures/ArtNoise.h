#pragma once

// Seeded noise for the pictures' textures: integer hashing only, so every machine draws
// the same pixels.

#include <cmath>
#include <cstdint>

namespace art
{
// A well-mixed 32-bit hash.
constexpr std::uint32_t hash32 (std::uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A value in [0, 1) for a lattice point.
inline float latticeValue (int x, int y, std::uint32_t seed) noexcept
{
    const auto h = hash32 (static_cast<std::uint32_t> (x) * 0x9e3779b1u
                           ^ hash32 (static_cast<std::uint32_t> (y) + seed * 0x85ebca6bu));
    return static_cast<float> (h >> 8) * (1.0f / 16777216.0f);
}

// Smooth value noise in [0, 1): lattice values blended with a smoothstep.
inline float valueNoise (float x, float y, std::uint32_t seed) noexcept
{
    const float fx = std::floor (x), fy = std::floor (y);
    const int ix = static_cast<int> (fx), iy = static_cast<int> (fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = latticeValue (ix, iy, seed), b = latticeValue (ix + 1, iy, seed);
    const float c = latticeValue (ix, iy + 1, seed), d = latticeValue (ix + 1, iy + 1, seed);
    const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

// Octaves of value noise, each twice the frequency and half the weight; in [0, 1).
inline float fractalNoise (float x, float y, std::uint32_t seed, int octaves) noexcept
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += weight * valueNoise (x, y, seed + static_cast<std::uint32_t> (i) * 7919u);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        weight *= 0.5f;
    }
    return sum / total;
}
} // namespace art
