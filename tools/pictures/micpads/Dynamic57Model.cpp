// "Dynamic 57": the slim black instrument dynamic with a cylindrical mesh grille and a
// rounded cap, held by a clip on a boom.

#include "Finishes.h"
#include "MountParts.h"

namespace micpads
{
namespace
{
// Surface ids. The outline tags in the constructor use relief through grille; distance() adds clip
// and swivel.
enum Finish
{
    relief,
    plug,
    tailRing,
    handle,
    collar,
    grilleRing,
    grille,
    clip,
    swivel
};

constexpr float clipCentre = 58.0f;
// Passed to the base class and to the stem and swivel helpers as the depth of the clip below the
// axis.
constexpr float clipUnder = 15.0f;

class Dynamic57 final : public ClipMountedMicrophone
{
public:
    Dynamic57() : ClipMountedMicrophone (clipCentre, clipUnder)
    {
        // The plug's profile is written first, and the body continues the same outline. Each tag
        // applies to the segments after it. The handle tapers from radius 11.5 at z 6 to 14.2 at z
        // 106. The arc rounds the grille into a cap that ends on the axis at z 154.6.
        addCablePlug (body, 0.0f, relief, plug);
        body.tag (tailRing)
            .lineTo (10.8f, -0.2f)
            .lineTo (11.2f, 0.8f)
            .lineTo (11.3f, 5.0f)
            .tag (handle)
            .lineTo (11.5f, 6.0f)
            .lineTo (14.2f, 106.0f)
            .tag (collar)
            .lineTo (14.6f, 107.5f)
            .lineTo (14.9f, 109.0f)
            .lineTo (14.9f, 116.0f)
            .lineTo (14.5f, 117.0f)
            .tag (grilleRing)
            .lineTo (15.8f, 117.3f)
            .lineTo (16.2f, 118.5f)
            .lineTo (16.2f, 121.0f)
            .tag (grille)
            .lineTo (16.3f, 121.2f)
            .lineTo (16.3f, 146.0f)
            .arcTo (9.3f, 153.0f, 9.3f, 146.0f)
            .lineTo (0.0f, 154.6f);
    }

    ModelDistance distance (Vec3 p) const override
    {
        // Everything on the body is a solid of revolution, so one radial distance serves the whole
        // outline.
        const auto radial = length2 (p.x, p.y);
        const auto main = body.distance (radial, p.z);
        ModelDistance best { main.distance, main.tag };

        // The clip: a sleeve round the handle, its stem and the swivel below.
        if (sphereDistance (p, { 0.0f, -12.0f, clipCentre }, 42.0f) >= best.distance)
            return best;
        // A tube between radii 12.5 and 15.9 (14.2 ± 1.7), bounded along z around clipCentre.
        const auto sleeve = extrudedDistance (std::abs (radial - 14.2f) - 1.7f, p.z - clipCentre, 13.0f, 1.0f);
        const auto stem = clipStemDistance (p, clipCentre, clipUnder);
        const auto clipBody = std::min (sleeve, stem);
        // The nearest part wins, so the clip hides the handle where they overlap.
        if (clipBody < best.distance)
            best = { clipBody, clip };
        const auto knob = clipSwivelDistance (p, clipCentre, clipUnder);
        if (knob < best.distance)
            best = { knob, swivel };
        return best;
    }

    SurfaceLook look (int finish, Vec3 p, Vec3 normal, float footprint) const override
    {
        using namespace finishes;
        switch (finish)
        {
            case relief: return ribbedRubber (p.z, 2.2f, footprint);
            case plug: return metal ({ 0.7f, 0.7f, 0.72f }, 0.7f);
            case tailRing: return satinNickel();
            case handle:
            {
                // Grain scales the matte black by 0.9 to 1.1.
                auto look = matteBlack();
                look.colour = look.colour * (0.9f + 0.2f * grain (p, 0.35f));
                return look;
            }
            case collar: return glossBlack();
            case grilleRing: return darkMetal();
            case grille:
            {
                // Cylinder coordinates round the side, plane coordinates on the cap.
                const auto onCap = normal.z > 0.75f;
                // Around the side, u is arc length at the grille's radius 16.3, so mesh cells are
                // the same size in millimetres as on the flat cap.
                const auto u = onCap ? p.x : std::atan2 (p.y, p.x) * 16.3f;
                const auto v = onCap ? p.y : p.z;
                const auto wire = wovenMesh (u, v, 2.1f, 0.4f, footprint);
                return meshOver (metal ({ 0.46f, 0.46f, 0.48f }, 0.5f), { 0.01f, 0.01f, 0.011f }, wire);
            }
            case clip: return blackPlastic();
            case swivel:
            default: return paint ({ 0.03f, 0.03f, 0.032f }, 0.5f);
        }
    }

    // x ±17.5 holds the grille's radius of 16.3 and the sleeve's 15.9; y reaches down to the stem
    // and swivel.
    Vec3 boundsLow() const override { return { -17.5f, -37.0f, -65.0f }; }
    Vec3 boundsHigh() const override { return { 17.5f, 17.5f, 155.5f }; }
    // The tip of the cap, where the outline meets the axis.
    Vec3 listeningPoint() const override { return { 0.0f, 0.0f, 154.6f }; }

    float pixelsPerMillimetre() const override { return 1.05f; }

private:
    RevolutionOutline body;
};
} // namespace

std::unique_ptr<MicrophoneModel> makeDynamic57()
{
    return std::make_unique<Dynamic57>();
}
} // namespace micpads
