#pragma once

// Signed distance functions of the solids the microphones are built from (negative
// inside, positive outside, in millimetres), and a body of revolution described by its
// outline.

#include "Vec3.h"

#include <vector>

namespace micpads
{
// A rectangle of half sizes (hx, hy) with corners rounded by `radius`, centred on the
// origin: signed distance in the plane.
float roundedRectangleDistance (float x, float y, float hx, float hy, float radius);

// Extrudes a plane distance `planar` along an axis coordinate `along` to a slab of half
// thickness `halfDepth`, its edges rounded by `edgeRadius`.
float extrudedDistance (float planar, float along, float halfDepth, float edgeRadius);

float sphereDistance (Vec3 p, Vec3 centre, float radius);

// A round rod from a to b with hemispherical ends.
float capsuleDistance (Vec3 p, Vec3 a, Vec3 b, float radius);

// Flat-ended cylinders along the x axis (from x0 to x1, through (y, z)) and along the
// y axis (from y0 to y1, through (x, z)).
float cylinderAlongX (Vec3 p, float x0, float x1, float y, float z, float radius);
float cylinderAlongY (Vec3 p, float y0, float y1, float x, float z, float radius);

// A ring around the y axis through `centre`, of ring radius `major` and tube radius `minor`.
float ringDistance (Vec3 p, Vec3 centre, float major, float minor);

// A box of half sizes `half` around `centre`, edges rounded by `radius`.
float roundedBoxDistance (Vec3 p, Vec3 centre, Vec3 half, float radius);

// The outline of a body of revolution in the half plane (radius, axial position), from
// the axis at its low end to the axis at its high end, axial positions never decreasing.
// Pieces are straight lines or circular arcs; each carries a tag that names the surface
// it belongs to (a finish of the owning model).
class RevolutionOutline
{
public:
    RevolutionOutline& start (float radius, float axial, int tag);
    RevolutionOutline& lineTo (float radius, float axial);
    // An arc around (centreRadius, centreAxial) from the current point to the end, which
    // must lie at the same distance from the centre; the shorter way round.
    RevolutionOutline& arcTo (float radius, float axial, float centreRadius, float centreAxial);
    // Tag for the pieces that follow.
    RevolutionOutline& tag (int newTag);

    struct Result
    {
        float distance;
        int tag;
    };
    // Signed distance of a point at `radius` from the axis and `axial` along it.
    Result distance (float radius, float axial) const;

    // The outline's radius at an axial position (0 outside its axial range).
    float radiusAt (float axial) const;

    float maxRadius() const;
    float lowEnd() const;
    float highEnd() const;

private:
    struct Piece
    {
        float r0, a0, r1, a1;    // end points
        bool arc;
        float cr, ca, arcRadius; // arc centre and radius
        float boxR0, boxA0, boxR1, boxA1; // bounding box (radius, axial)
        int tag;
    };

    float pieceDistance (const Piece& piece, float r, float a) const;
    Piece pieceTo (float radius, float axial, float bulge) const;
    void addPiece (const Piece& piece);

    std::vector<Piece> pieces;
    float currentR = 0.0f, currentA = 0.0f, largestRadius = 0.0f;
    int currentTag = 0;
};
} // namespace micpads
