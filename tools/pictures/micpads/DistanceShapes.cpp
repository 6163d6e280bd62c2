/*
 * Computes the signed distances of the solids and of the revolution outline. The box-like solids
 * share one scheme: how far the point lies past each face, the length of the positive parts
 * outside, the largest part inside, with a shrink-then-subtract radius for rounded corners.
 * RevolutionOutline grows through chained calls, each appending a piece from the current point;
 * distance searches the pieces, pruned by their boxes, and takes its sign from radiusAt.
 */
#include "DistanceShapes.h"

#include <limits>

namespace micpads
{
// Example: half sizes 10 and radius 2 with point (12, 0) give qx 4 and qy -8, so the distance is 4
// + 0 - 2 = 2.
float roundedRectangleDistance (float x, float y, float hx, float hy, float radius)
{
    const auto qx = std::abs (x) - hx + radius;
    const auto qy = std::abs (y) - hy + radius;
    return length2 (std::max (qx, 0.0f), std::max (qy, 0.0f)) + std::min (std::max (qx, qy), 0.0f) - radius;
}

// Example: planar -3, along 0, halfDepth 5 and edgeRadius 1 give wx -2 and wy -4, so the result is
// -2 - 1 = -3, the planar distance, since the faces are farther away.
float extrudedDistance (float planar, float along, float halfDepth, float edgeRadius)
{
    const auto wx = planar + edgeRadius;
    const auto wy = std::abs (along) - halfDepth + edgeRadius;
    return std::min (std::max (wx, wy), 0.0f) + length2 (std::max (wx, 0.0f), std::max (wy, 0.0f)) - edgeRadius;
}

float sphereDistance (Vec3 p, Vec3 centre, float radius)
{
    return length (p - centre) - radius;
}

float capsuleDistance (Vec3 p, Vec3 a, Vec3 b, float radius)
{
    const auto pa = p - a, ba = b - a;
    // h is p's projection onto ab clamped to 0..1, so past either end the distance is measured to
    // that end point.
    const auto h = clamp01 (dot (pa, ba) / dot (ba, ba));
    return length (pa - ba * h) - radius;
}

namespace
{
float flatCylinder (float across, float along, float low, float high, float radius)
{
    const auto dr = across - radius;
    // The order of low and high does not matter: da measures from their midpoint against half
    // their spread. For example, 34 and 43 give 38.5 and 4.5.
    const auto da = std::abs (along - 0.5f * (low + high)) - 0.5f * std::abs (high - low);
    return std::min (std::max (dr, da), 0.0f) + length2 (std::max (dr, 0.0f), std::max (da, 0.0f));
}
} // namespace

float cylinderAlongX (Vec3 p, float x0, float x1, float y, float z, float radius)
{
    return flatCylinder (length2 (p.y - y, p.z - z), p.x, x0, x1, radius);
}

float cylinderAlongY (Vec3 p, float y0, float y1, float x, float z, float radius)
{
    return flatCylinder (length2 (p.x - x, p.z - z), p.y, y0, y1, radius);
}

float ringDistance (Vec3 p, Vec3 centre, float major, float minor)
{
    const auto q = p - centre;
    // The ring lies in the x-z plane; the distance to its centre circle is taken in (radial, y),
    // and then the tube radius is subtracted.
    return length2 (length2 (q.x, q.z) - major, q.y) - minor;
}

float roundedBoxDistance (Vec3 p, Vec3 centre, Vec3 half, float radius)
{
    const auto q = p - centre;
    const auto dx = std::abs (q.x) - half.x + radius;
    const auto dy = std::abs (q.y) - half.y + radius;
    const auto dz = std::abs (q.z) - half.z + radius;
    const Vec3 outside { std::max (dx, 0.0f), std::max (dy, 0.0f), std::max (dz, 0.0f) };
    return length (outside) + std::min (std::max (dx, std::max (dy, dz)), 0.0f) - radius;
}

//==============================================================================
RevolutionOutline& RevolutionOutline::start (float radius, float axial, int newTag)
{
    // Moves the current point and tag without adding a piece.
    currentR = radius;
    currentA = axial;
    currentTag = newTag;
    return *this;
}

RevolutionOutline& RevolutionOutline::tag (int newTag)
{
    currentTag = newTag;
    return *this;
}

RevolutionOutline& RevolutionOutline::lineTo (float radius, float axial)
{
    addPiece (pieceTo (radius, axial, 0.0f));
    return *this;
}

RevolutionOutline& RevolutionOutline::arcTo (float radius, float axial, float centreRadius, float centreAxial)
{
    // The end is taken to lie on the circle through the current point. The sagitta, the arc's
    // height above its chord, grows the box so that it still covers the arc. Example: from (21.5,
    // -125.6) to (25.5, -121.6) around (21.5, -121.6) gives radius 4, half chord 2.83 and sagitta
    // 1.17.
    const auto arcRadius = length2 (currentR - centreRadius, currentA - centreAxial);
    const auto halfChord = 0.5f * length2 (radius - currentR, axial - currentA);
    const auto sagitta = arcRadius - std::sqrt (std::max (0.0f, arcRadius * arcRadius - halfChord * halfChord));
    auto piece = pieceTo (radius, axial, sagitta);
    piece.arc = true;
    piece.cr = centreRadius;
    piece.ca = centreAxial;
    piece.arcRadius = arcRadius;
    addPiece (piece);
    return *this;
}

// A piece from the current point to (radius, axial), its box grown by `bulge`.
RevolutionOutline::Piece RevolutionOutline::pieceTo (float radius, float axial, float bulge) const
{
    Piece piece {};
    piece.r0 = currentR;
    piece.a0 = currentA;
    piece.r1 = radius;
    piece.a1 = axial;
    piece.boxR0 = std::min (currentR, radius) - bulge;
    piece.boxR1 = std::max (currentR, radius) + bulge;
    piece.boxA0 = std::min (currentA, axial) - bulge;
    piece.boxA1 = std::max (currentA, axial) + bulge;
    piece.tag = currentTag;
    return piece;
}

void RevolutionOutline::addPiece (const Piece& piece)
{
    // largestRadius follows the boxes, so maxRadius includes any arc bulge.
    largestRadius = std::max (largestRadius, piece.boxR1);
    pieces.push_back (piece);
    currentR = piece.r1;
    currentA = piece.a1;
}

float RevolutionOutline::pieceDistance (const Piece& piece, float r, float a) const
{
    if (! piece.arc)
    {
        const auto er = piece.r1 - piece.r0, ea = piece.a1 - piece.a0;
        const auto pr = r - piece.r0, pa = a - piece.a0;
        const auto lengthSquared = er * er + ea * ea;
        // A zero-length piece measures to its single point.
        const auto h = lengthSquared > 0.0f ? clamp01 ((pr * er + pa * ea) / lengthSquared) : 0.0f;
        return length2 (pr - er * h, pa - ea * h);
    }

    // Inside the arc's wedge the distance is to the circle, elsewhere to the nearer end.
    const auto sr = piece.r0 - piece.cr, sa = piece.a0 - piece.ca;
    const auto er = piece.r1 - piece.cr, ea = piece.a1 - piece.ca;
    const auto qr = r - piece.cr, qa = a - piece.ca;
    // These cross products give the arc's turning sense and the point's side of the start and end
    // rays. The result is unsigned, and distance supplies the sign.
    const auto sweep = sr * ea - sa * er;
    const auto fromStart = sr * qa - sa * qr;
    const auto toEnd = qr * ea - qa * er;
    const bool inWedge = sweep >= 0.0f ? (fromStart >= 0.0f && toEnd >= 0.0f)
                                       : (fromStart <= 0.0f && toEnd <= 0.0f);
    if (inWedge)
        return std::abs (length2 (qr, qa) - piece.arcRadius);
    return std::min (length2 (r - piece.r0, a - piece.a0), length2 (r - piece.r1, a - piece.a1));
}

RevolutionOutline::Result RevolutionOutline::distance (float r, float a) const
{
    // Far from the outline its bounding box is near enough (a lower bound of the true
    // distance, which is all a ray step needs).
    const auto boxR = std::max (r - maxRadius(), 0.0f);
    const auto boxA = std::max ({ lowEnd() - a, a - highEnd(), 0.0f });
    // The distance to the outline's overall box never exceeds the true distance; the tag is the
    // first piece's.
    if (boxR > 2.0f || boxA > 2.0f)
        return { length2 (boxR, boxA), pieces.front().tag };

    auto best = std::numeric_limits<float>::max();
    auto bestTag = 0;
    for (const auto& piece : pieces)
    {
        // A cheap lower bound from the piece's box first.
        const auto dr = std::max ({ piece.boxR0 - r, r - piece.boxR1, 0.0f });
        const auto da = std::max ({ piece.boxA0 - a, a - piece.boxA1, 0.0f });
        // Comparing squares avoids a root. While best is still the float maximum, its square is
        // infinite, so the first piece is always measured.
        if (dr * dr + da * da >= best * best)
            continue;
        const auto d = pieceDistance (piece, r, a);
        if (d < best)
        {
            best = d;
            bestTag = piece.tag;
        }
    }
    // Inside needs the point within the axial range and below the outline's radius there; the
    // nearest distance is then negated.
    const bool inside = boxR <= 0.0f && boxA <= 0.0f && r < radiusAt (a);
    return { inside ? -best : best, bestTag };
}

float RevolutionOutline::radiusAt (float a) const
{
    auto result = 0.0f;
    for (const auto& piece : pieces)
    {
        const auto lo = std::min (piece.a0, piece.a1), hi = std::max (piece.a0, piece.a1);
        // Flat pieces are skipped too, so the interpolation never divides by zero.
        if (a < lo || a > hi || hi - lo <= 0.0f)
            continue;
        float r;
        if (! piece.arc)
        {
            r = piece.r0 + (piece.r1 - piece.r0) * (a - piece.a0) / (piece.a1 - piece.a0);
        }
        else
        {
            const auto da = a - piece.ca;
            const auto offset = std::sqrt (std::max (0.0f, piece.arcRadius * piece.arcRadius - da * da));
            // The arc's middle tells on which side of its centre it runs.
            const auto middleR = 0.5f * (piece.r0 + piece.r1) - piece.cr;
            // Example: the head arc from (27.4, 36) to (0, 63.4) around (0, 36) has middleR 13.7,
            // so the outer root is used; at axial 49.7 that gives 23.7.
            r = middleR >= 0.0f ? piece.cr + offset : piece.cr - offset;
        }
        // Where several pieces span a, the largest radius wins.
        result = std::max (result, r);
    }
    return result;
}

float RevolutionOutline::maxRadius() const
{
    return largestRadius;
}

float RevolutionOutline::lowEnd() const
{
    // The first piece's start and the last piece's end serve as the axial extremes; with no pieces
    // both are 0.
    return pieces.empty() ? 0.0f : pieces.front().a0;
}

float RevolutionOutline::highEnd() const
{
    return pieces.empty() ? 0.0f : pieces.back().a1;
}
} // namespace micpads
