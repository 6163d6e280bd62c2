#pragma once

// Repeating surface patterns (mesh, slots, knurls), softened where they get finer than a
// sample so that they never shimmer.

#include "Vec3.h"

namespace micpads
{
// How much of [0, x] a row of stripes of relative `width` covers, one stripe per unit
// length, centred on the half-integers.
inline float stripeCoverage (float x, float width)
{
    const auto whole = std::floor (x);
    return whole * width + std::clamp (x - whole - 0.5f * (1.0f - width), 0.0f, width);
}

// Share of a sample `blur` periods wide at x covered by such stripes (a box filter, so
// stripes finer than a sample blend into their average instead of shimmering).
inline float stripes (float x, float width, float blur)
{
    if (blur < 1.0e-4f)
        return std::abs (fract (x) - 0.5f) < 0.5f * width ? 1.0f : 0.0f;
    return (stripeCoverage (x + 0.5f * blur, width) - stripeCoverage (x - 0.5f * blur, width)) / blur;
}

// Woven wire mesh over surface coordinates (u, v) in millimetres: 1 on a wire, 0 in a
// hole.
inline float wovenMesh (float u, float v, float pitch, float wireWidth, float footprint)
{
    const auto blur = footprint / pitch;
    const auto a = stripes ((u + v) / pitch, wireWidth, blur);
    const auto b = stripes ((u - v) / pitch, wireWidth, blur);
    return a + b - a * b;
}

// Deterministic value in 0..1 for the cell of a lattice, for grain and speckle.
inline float latticeHash (int x, int y, int z)
{
    auto h = static_cast<unsigned> (x) * 0x8da6b343u ^ static_cast<unsigned> (y) * 0xd8163841u
             ^ static_cast<unsigned> (z) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float> (h & 0xffffu) / 65535.0f;
}

// Grain of cell size `cell` millimetres at p, in 0..1.
inline float grain (Vec3 p, float cell)
{
    return latticeHash (static_cast<int> (std::floor (p.x / cell)), static_cast<int> (std::floor (p.y / cell)),
                        static_cast<int> (std::floor (p.z / cell)));
}
} // namespace micpads
