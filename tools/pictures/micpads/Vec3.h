/*
 * Vec3 is a value type whose operators all work component by component. Mat3 holds a 3x3 matrix as
 * rows and maps vectors with apply. The rotation builders and the product compose poses, and
 * applyTransposed maps back the other way.
 */
#pragma once

// Small single-precision vector helpers for the microphone renderer.

#include <algorithm>
#include <cmath>

namespace micpads
{
struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3 (float xIn, float yIn, float zIn) : x (xIn), y (yIn), z (zIn) {}

    constexpr Vec3 operator+ (Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vec3 operator- (Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vec3 operator- () const { return { -x, -y, -z }; }
    constexpr Vec3 operator* (float s) const { return { x * s, y * s, z * s }; }
    // A component-wise product, not the dot product.
    constexpr Vec3 operator* (Vec3 o) const { return { x * o.x, y * o.y, z * o.z }; }
    Vec3& operator+= (Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
};

inline constexpr float dot (Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 cross (Vec3 a, Vec3 b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
inline float length (Vec3 v) { return std::sqrt (dot (v, v)); }
inline Vec3 normalise (Vec3 v)
{
    const auto len = length (v);
    // A zero vector returns +z rather than dividing by zero.
    return len > 0.0f ? v * (1.0f / len) : Vec3 { 0.0f, 0.0f, 1.0f };
}
// Mirrors incident about the plane of normal, which is taken to have unit length.
inline Vec3 reflect (Vec3 incident, Vec3 normal) { return incident - normal * (2.0f * dot (incident, normal)); }

inline float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
inline float mix (float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 mix (Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float smoothstep (float edge0, float edge1, float v)
{
    // The edges may be given in falling order to invert the curve: smoothstep(3.5, 2.5, 3) gives t
    // = 0.5 and returns 0.5.
    const auto t = clamp01 ((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
// Always lands in [0, 1), also for negatives: fract(-0.25) is 0.75.
inline float fract (float v) { return v - std::floor (v); }
inline float length2 (float a, float b) { return std::sqrt (a * a + b * b); }

// A rotation (or rotation with mirror) as three rows; applies to column vectors.
struct Mat3
{
    Vec3 row0 { 1.0f, 0.0f, 0.0f }, row1 { 0.0f, 1.0f, 0.0f }, row2 { 0.0f, 0.0f, 1.0f };

    Vec3 apply (Vec3 v) const { return { dot (row0, v), dot (row1, v), dot (row2, v) }; }
    // Applies the transpose, which undoes apply for any rotation, mirrored or not.
    Vec3 applyTransposed (Vec3 v) const { return row0 * v.x + row1 * v.y + row2 * v.z; }
};

// The matrix whose columns are the given axes (the images of local x, y, z).
inline Mat3 matrixFromColumns (Vec3 cx, Vec3 cy, Vec3 cz)
{
    // Columns are stored across the rows, so apply(1, 0, 0) returns cx.
    return { { cx.x, cy.x, cz.x }, { cx.y, cy.y, cz.y }, { cx.z, cy.z, cz.z } };
}

inline Mat3 operator* (const Mat3& a, const Mat3& b)
{
    // Transposing b lets each entry be a dot of a's row with b's column. (a * b).apply(v) applies
    // b first, then a.
    const Mat3 bt { { b.row0.x, b.row1.x, b.row2.x },
                    { b.row0.y, b.row1.y, b.row2.y },
                    { b.row0.z, b.row1.z, b.row2.z } };
    return { { dot (a.row0, bt.row0), dot (a.row0, bt.row1), dot (a.row0, bt.row2) },
             { dot (a.row1, bt.row0), dot (a.row1, bt.row1), dot (a.row1, bt.row2) },
             { dot (a.row2, bt.row0), dot (a.row2, bt.row1), dot (a.row2, bt.row2) } };
}

inline Mat3 rotationX (float radians)
{
    const auto c = std::cos (radians), s = std::sin (radians);
    // A positive angle turns +y towards +z.
    return { { 1.0f, 0.0f, 0.0f }, { 0.0f, c, -s }, { 0.0f, s, c } };
}
inline Mat3 rotationY (float radians)
{
    const auto c = std::cos (radians), s = std::sin (radians);
    // A positive angle turns +z towards +x.
    return { { c, 0.0f, s }, { 0.0f, 1.0f, 0.0f }, { -s, 0.0f, c } };
}
inline Mat3 rotationZ (float radians)
{
    const auto c = std::cos (radians), s = std::sin (radians);
    // A positive angle turns +x towards +y.
    return { { c, -s, 0.0f }, { s, c, 0.0f }, { 0.0f, 0.0f, 1.0f } };
}

// Converts degrees to radians: 90 gives about 1.5708.
inline constexpr float degrees (float d) { return d * 3.14159265358979f / 180.0f; }
} // namespace micpads
