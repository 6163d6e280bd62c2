// "Dynamic 441": a large angular dynamic, a tapering grey body of rounded-rectangle
// section with a bass switch on top and a long black slotted grille basket.

#include "Finishes.h"
#include "MountParts.h"

namespace micpads
{
namespace
{
// Surface ids for this model: distance() returns them in ModelDistance.finish and look() switches
// on them. relief and plug go to addCablePlug; the rest tag the box-section parts and the clip.
enum Finish
{
    relief,
    plug,
    tailCap,
    body,
    switchKnob,
    band,
    grille,
    clip,
    swivel
};

// The body's half width and half height at axial position z (tapering towards the tail).
float halfWidth (float z)
{
    // The section grows linearly from the tail's 13.5 at z <= 8 to 17.6 at z >= 122 (8 + 114). For
    // example, z = 65 gives t = 0.5 and a half width of 15.55.
    return mix (13.5f, 17.6f, clamp01 ((z - 8.0f) / 114.0f));
}
float halfHeight (float z)
{
    return mix (15.5f, 21.6f, clamp01 ((z - 8.0f) / 114.0f));
}

// Used for the rounded corners of both the body and the clip's inner face; the clip's outer face
// adds clipThickness to it.
constexpr float cornerRadius = 5.0f;
constexpr float clipCentre = 38.0f;
constexpr float clipThickness = 3.2f;
constexpr float switchCentre = 74.0f;
// The front face of the grille, matching 157.5 + 31.5 in distance(). The bounds and the listening
// point are taken from it.
constexpr float grilleFront = 189.0f;

// A 2-D distance across x and y only; each caller bounds it along z with extrudedDistance.
float sectionDistance (Vec3 p, float hx, float hy, float corner)
{
    return roundedRectangleDistance (p.x, p.y, hx, hy, corner);
}

class Dynamic441 final : public ClipMountedMicrophone
{
public:
    // The second argument is the depth below the axis that the clip code uses. It is
    // halfHeight(38) = 15.5 + 6.1 × 30/114 ≈ 17.1, plus the 3.2 wall, so about 20.3.
    Dynamic441() : ClipMountedMicrophone (clipCentre, halfHeight (clipCentre) + clipThickness)
    {
        // After addCablePlug writes the plug's profile from z 0, the outline is closed on the axis
        // at z -0.4.
        addCablePlug (plugOutline, 0.0f, relief, plug);
        plugOutline.lineTo (0.0f, -0.4f);
    }

    ModelDistance distance (Vec3 p) const override
    {
        // The plug is a solid of revolution, so it is measured in (radial, z). Its result seeds
        // best.
        const auto fromPlug = plugOutline.distance (length2 (p.x, p.y), p.z);
        ModelDistance best { fromPlug.distance, fromPlug.tag };
        // Keeps the nearest part, giving the union of all solids with the nearest one's finish. On
        // an exact tie, the part considered first keeps the finish.
        const auto consider = [&best] (float d, int finish) {
            if (d < best.distance)
                best = { d, finish };
        };

        // Computed once for the body and reused for the clip sleeve, so the sleeve follows the
        // taper at every z.
        const auto hx = halfWidth (p.z), hy = halfHeight (p.z);
        consider (extrudedDistance (sectionDistance (p, 12.6f, 14.4f, 4.5f), p.z - 2.5f, 3.0f, 1.2f), tailCap);
        consider (extrudedDistance (sectionDistance (p, hx, hy, cornerRadius), p.z - 64.0f, 60.0f, 2.0f), body);
        consider (extrudedDistance (sectionDistance (p, 18.6f, 22.6f, 6.0f), p.z - 124.0f, 3.0f, 0.7f), band);
        consider (extrudedDistance (sectionDistance (p, 18.2f, 22.2f, 6.0f), p.z - 157.5f, 31.5f, 6.5f), grille);

        // Placed so its centre is 0.6 above the body's top at the switch. halfHeight(74) ≈ 19.0,
        // so y ≈ 19.6.
        consider (roundedBoxDistance (p, { 0.0f, halfHeight (switchCentre) + 0.6f, switchCentre }, { 3.2f, 1.4f, 4.5f },
                                      1.0f),
                  switchKnob);

        // The clip: a rectangular sleeve round the body, its stem and swivel below.
        if (sphereDistance (p, { 0.0f, -16.0f, clipCentre }, 48.0f) >= best.distance)
            return best;
        // max(outer, -inner) is inside the outer rectangle but outside the body, which leaves a
        // shell clipThickness thick that hugs the tapering section.
        const auto inner = sectionDistance (p, hx, hy, cornerRadius);
        const auto outer = sectionDistance (p, hx + clipThickness, hy + clipThickness, cornerRadius + clipThickness);
        // The sleeve and its stem share the clip finish.
        consider (std::min (extrudedDistance (std::max (outer, -inner), p.z - clipCentre, 13.0f, 1.0f),
                            clipStemDistance (p, clipCentre, under)),
                  clip);
        consider (clipSwivelDistance (p, clipCentre, under), swivel);
        return best;
    }

    SurfaceLook look (int finish, Vec3 p, Vec3 normal, float footprint) const override
    {
        using namespace finishes;
        switch (finish)
        {
            case relief: return ribbedRubber (p.z, 2.2f, footprint);
            case plug: return metal ({ 0.12f, 0.12f, 0.13f }, 0.55f);
            case tailCap: return darkMetal();
            case body:
            {
                // Bead-blasted grey metal; the bass switch's black plate on top.
                if (normal.y > 0.6f && std::abs (p.x) < 7.0f && std::abs (p.z - switchCentre) < 13.0f)
                {
                    // Bands every 3 mm along z across the switch plate. Multiplying by 0 where |x|
                    // <= 4.5 keeps them to the plate's two side edges.
                    const auto marks = stripes ((p.z - switchCentre) / 3.0f + 0.5f, 0.12f, footprint / 3.0f)
                                       * (std::abs (p.x) > 4.5f ? 1.0f : 0.0f);
                    return paint (mix (Vec3 { 0.012f, 0.012f, 0.013f }, Vec3 { 0.5f, 0.5f, 0.5f }, marks), 0.4f);
                }
                // Grain varies the grey brightness from 0.92 (grain 0) to 1.08 (grain 1).
                return metal (Vec3 { 0.36f, 0.37f, 0.385f } * (0.92f + 0.16f * grain (p, 0.3f)), 0.32f);
            }
            case switchKnob: return blackPlastic();
            case band: return chrome();
            case grille:
            {
                // A surface facing mostly +z is the front of the basket, so the mesh is laid out
                // in plain x, y.
                if (normal.z > 0.6f)
                {
                    const auto wire = wovenMesh (p.x, p.y, 1.6f, 0.36f, footprint);
                    return meshOver (metal ({ 0.09f, 0.09f, 0.095f }, 0.45f), { 0.004f, 0.004f, 0.004f }, wire);
                }
                // Slots across the basket's sides.
                const auto bar = stripes (p.z / 2.6f, 0.55f, footprint / 2.6f);
                // Slots every 2.6 mm along z, with the footprint scaled to the same units so that
                // fine stripes fade out.
                return meshOver (metal ({ 0.1f, 0.1f, 0.105f }, 0.5f), { 0.004f, 0.004f, 0.004f }, bar);
            }
            case clip: return blackPlastic();
            // swivel and any unknown id fall through to the same dark paint.
            case swivel:
            default: return paint ({ 0.03f, 0.03f, 0.032f }, 0.5f);
        }
    }

    Vec3 boundsLow() const override { return { -22.5f, -50.0f, -65.0f }; }
    Vec3 boundsHigh() const override { return { 22.5f, 26.5f, grilleFront + 0.5f }; }
    // The centre of the grille's front face; the pad places this point over the speaker.
    Vec3 listeningPoint() const override { return { 0.0f, 0.0f, grilleFront }; }

    float pixelsPerMillimetre() const override { return 1.0f; }

private:
    // Holds only the plug and strain relief; every other part here is a box section.
    RevolutionOutline plugOutline;
};
} // namespace

// Each call returns a new, independent model.
std::unique_ptr<MicrophoneModel> makeDynamic441()
{
    return std::make_unique<Dynamic441>();
}
} // namespace micpads
