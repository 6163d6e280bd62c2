// "Condenser 1": a large-diaphragm studio condenser, a champagne body under a round mesh
// head, hanging in an elastic shock mount.

#include "Finishes.h"
#include "MountParts.h"

#include <array>

namespace micpads
{
namespace
{
// Surface tags: the outline and the distance search label each point with one, and look turns it
// into an appearance.
enum Finish
{
    relief,
    plug,
    body,
    ring,
    head,
    mount,
    elastic
};

constexpr float headRadius = 27.4f;
constexpr float headTop = 36.0f;        // where the round top begins
constexpr float mountRadius = 34.0f;    // the shock mount's rings
constexpr std::array<float, 2> mountRings { -40.0f, -106.0f };
// Midway between the two ring heights.
constexpr float pivotHeight = -73.0f;

class Condenser1 final : public MicrophoneModel
{
public:
    Condenser1()
    {
        addCablePlug (outline, -126.0f, relief, plug);
        // From the rounded foot, via an arc of radius 4 around (21.5, -121.6), up to radius 26,
        // out over a flange of radius 28, up the head to headTop, then a quarter arc around (0,
        // headTop) that closes on the axis at 63.4.
        outline.tag (body)
            .lineTo (18.0f, -126.2f)
            .lineTo (21.5f, -125.6f)
            .arcTo (25.5f, -121.6f, 21.5f, -121.6f)
            .lineTo (26.0f, -8.0f)
            .tag (ring)
            .lineTo (27.6f, -7.2f)
            .lineTo (28.0f, -6.0f)
            .lineTo (28.0f, -1.0f)
            .lineTo (27.4f, -0.4f)
            .tag (head)
            .lineTo (headRadius, headTop)
            .arcTo (0.0f, headTop + headRadius, 0.0f, headTop);

        // Elastic cords cross between each ring and the body.
        for (const auto y : mountRings)
            for (int k = 0; k < 4; ++k)
            {
                // Four angles, 45 degrees plus multiples of 90. At each, two cords run from 6
                // above and 6 below the ring to the body 5 on the other side, their body ends 0.55
                // radians apart either way, so each pair crosses. Two rings make 16 cords.
                const auto angle = degrees (45.0f + 90.0f * static_cast<float> (k));
                for (const auto side : { -1.0f, 1.0f })
                {
                    const auto bodyAngle = angle + side * 0.55f;
                    cords.push_back ({ { mountRadius * std::cos (angle), y + side * 6.0f, mountRadius * std::sin (angle) },
                                       { 26.0f * std::cos (bodyAngle), y - side * 5.0f, 26.0f * std::sin (bodyAngle) } });
                }
            }
    }

    ModelDistance distance (Vec3 p) const override
    {
        // The distance from the y axis maps the point into the outline's (radius, axial) half
        // plane.
        const auto radial = length2 (p.x, p.z);
        const auto main = outline.distance (radial, p.y);
        ModelDistance best { main.distance, main.tag };
        const auto consider = [&best] (float d, int finish) {
            if (d < best.distance)
                best = { d, finish };
        };

        // The shock mount lies in a ring-shaped region round the body; skip it from afar.
        const auto mountGap = length2 (std::max ({ 22.0f - radial, radial - 50.0f, 0.0f }),
                                       std::max ({ mountRings[1] - 7.0f - p.y, p.y - mountRings[0] - 7.0f, 0.0f }));
        // mountGap is a lower bound on the distance to the region holding the mount, at radius 22
        // to 50 and y -113 to -33. If the body is already no farther away, nothing there can be
        // nearer. A point on the axis has a gap of at least 22.
        if (mountGap >= best.distance)
            return best;

        // A side bar at x 34 joins the rings, and two cylinders along x, from 34 to 43 and 43 to
        // 47, form the pivot. Subtracting 0.6 and 0.8 swells them and rounds their edges.
        auto frame = capsuleDistance (p, { mountRadius, mountRings[0], 0.0f }, { mountRadius, mountRings[1], 0.0f }, 2.4f);
        for (const auto y : mountRings)
            frame = std::min (frame, ringDistance (p, { 0.0f, y, 0.0f }, mountRadius, 2.6f));
        frame = std::min (frame, cylinderAlongX (p, mountRadius, mountRadius + 9.0f, pivotHeight, 0.0f, 6.0f) - 0.6f);
        frame = std::min (frame, cylinderAlongX (p, mountRadius + 9.0f, mountRadius + 13.0f, pivotHeight, 0.0f, 8.0f) - 0.8f);
        consider (frame, mount);

        // The cords only near the rings.
        if (radial > 20.0f && radial < 42.0f)
            for (const auto& cord : cords)
                if (std::abs (p.y - cord.a.y) < 16.0f)
                    consider (capsuleDistance (p, cord.a, cord.b, 1.3f), elastic);
        return best;
    }

    SurfaceLook look (int finish, Vec3 p, Vec3, float footprint) const override
    {
        using namespace finishes;
        switch (finish)
        {
            case relief: return ribbedRubber (p.y, 2.2f, footprint);
            case plug: return satinNickel();
            case body:
            {
                // Brushed champagne: fine streaks along the body.
                const auto streak = grain ({ std::atan2 (p.z, p.x) * 26.0f, 0.0f, 0.0f }, 0.25f);
                // The streak input depends only on the angle around the axis, so it is constant
                // along the body and forms lengthwise streaks.
                return { Vec3 { 0.6f, 0.47f, 0.27f } * (0.92f + 0.16f * streak), 0.55f, 0.55f, 1.0f };
            }
            case ring: return chrome();
            case head:
            {
                // The seam over the top, then the mesh over the capsule inside.
                if (std::abs (p.z) < 1.4f)
                    return chrome();
                // Above headTop + 8 the mesh is mapped flat in x and z. Lower down it is unrolled
                // around the head, as angle times headRadius, so the weave keeps its millimetre
                // spacing.
                const auto onTop = p.y > headTop + 8.0f;
                const auto u = onTop ? p.x : std::atan2 (p.z, p.x) * headRadius;
                const auto v = onTop ? p.z : p.y;
                const auto wire = wovenMesh (u, v, 2.3f, 0.38f, footprint);
                // capsule rises from 0 at 20 mm to 1 at 14 mm from (0, 22) in the x-y plane and
                // tints the dark interior there.
                const auto capsule = smoothstep (20.0f, 14.0f, length2 (p.x, p.y - 22.0f));
                const Vec3 inside = mix (Vec3 { 0.006f, 0.006f, 0.006f }, Vec3 { 0.09f, 0.07f, 0.03f }, capsule);
                return meshOver (metal ({ 0.64f, 0.64f, 0.66f }, 0.6f), inside, wire);
            }
            case mount: return paint ({ 0.025f, 0.025f, 0.027f }, 0.5f);
            case elastic:
            // Elastic, and any unknown finish, share this paint.
            default: return paint ({ 0.12f, 0.11f, 0.1f }, 0.15f);
        }
    }

    Vec3 boundsLow() const override { return { -38.0f, -190.5f, -38.0f }; }
    // The bounds take in the cable end at -190, the pivot's outer end at x 47 and the head top at
    // 63.4, each with a small margin.
    Vec3 boundsHigh() const override { return { 48.5f, headTop + headRadius + 0.5f, 38.0f }; }
    Vec3 listeningPoint() const override { return { 0.0f, 26.0f, 0.0f }; }

    Mat3 pose (bool angled) const override
    {
        return angled ? facingSpeaker (-45.0f, 0.0f, -20.0f) : facingSpeaker (0.0f, 0.0f, 0.0f);
    }

    Attachment cable() const override { return { { 0.0f, -190.0f, 0.0f }, { 0.0f, -1.0f, 0.0f }, 6.5f }; }
    Attachment stand (bool) const override
    {
        // At the outer end of the pivot cylinder.
        return { { mountRadius + 13.0f, pivotHeight, 0.0f }, { -0.9f, -0.25f, 0.3f }, 9.0f };
    }

    float pixelsPerMillimetre() const override { return 0.92f; }
    float angledAimShift() const override { return 16.0f; }

private:
    struct Cord
    {
        Vec3 a, b;
    };
    RevolutionOutline outline;
    std::vector<Cord> cords;
};
} // namespace

std::unique_ptr<MicrophoneModel> makeCondenser1()
{
    return std::make_unique<Condenser1>();
}
} // namespace micpads
