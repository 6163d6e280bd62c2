// "Ribbon 1": a classic ribbon microphone, a tall rounded lozenge of ribbed metal and
// fine mesh with a chrome belt, the ribbon showing through, swung in a chrome yoke with
// two knobs, on a stand.

#include "DistanceShapes.h"
#include "Finishes.h"

namespace micpads
{
namespace
{
enum Finish
{
    head,
    belt,
    chromeParts,
    knob,
    adapter
};

constexpr float headHalfHeight = 50.0f;
constexpr float headHalfDepth = 14.0f;
constexpr float yokeHalfWidth = 31.0f;
constexpr float yokeBend = -30.0f; // where the yoke's arms turn into its round bottom
constexpr float tubeRadius = 2.6f;
constexpr float stemTop = yokeBend - yokeHalfWidth;

// The head's half width at height y: widest a little above the middle.
float headHalfWidth (float y)
{
    const auto t = (y - 6.0f) / headHalfHeight;
    return 23.0f - 6.0f * t * t;
}

float silhouetteDistance (Vec3 p, float grow)
{
    return roundedRectangleDistance (p.x, p.y, headHalfWidth (p.y) + grow, headHalfHeight + grow, 18.0f + grow);
}

class Ribbon1 final : public MicrophoneModel
{
public:
    ModelDistance distance (Vec3 p) const override
    {
        ModelDistance best { extrudedDistance (silhouetteDistance (p, 0.0f), p.z, headHalfDepth, 10.0f), head };
        const auto consider = [&best] (float d, int finish) {
            if (d < best.distance)
                best = { d, finish };
        };
        consider (extrudedDistance (silhouetteDistance (p, 1.3f), p.z, 2.6f, 0.9f), belt);

        // The yoke: axles into the head's sides, two arms and a round bottom, the stem.
        const Vec3 mirrored { std::abs (p.x), p.y, p.z };
        auto yoke = cylinderAlongX (mirrored, 18.0f, yokeHalfWidth + 1.5f, 0.0f, 0.0f, 3.0f);
        yoke = std::min (yoke, capsuleDistance (mirrored, { yokeHalfWidth, 2.0f, 0.0f }, { yokeHalfWidth, yokeBend, 0.0f }, tubeRadius));
        const auto bend = std::max (length2 (length2 (p.x, p.y - yokeBend) - yokeHalfWidth, p.z) - tubeRadius, p.y - yokeBend);
        yoke = std::min (yoke, bend);
        yoke = std::min (yoke, cylinderAlongY (p, stemTop + 2.0f, stemTop - 10.0f, 0.0f, 0.0f, 5.0f) - 0.5f);
        consider (yoke, chromeParts);

        consider (cylinderAlongX (mirrored, yokeHalfWidth + 1.5f, yokeHalfWidth + 7.5f, 0.0f, 0.0f, 6.0f) - 0.8f, knob);
        consider (cylinderAlongY (p, stemTop - 10.0f, stemTop - 19.0f, 0.0f, 0.0f, 8.0f) - 0.8f, adapter);
        return best;
    }

    SurfaceLook look (int finish, Vec3 p, Vec3 normal, float footprint) const override
    {
        using namespace finishes;
        switch (finish)
        {
            case head:
            {
                // Horizontal bars all round; between them fine black mesh and, on the
                // faces, the ribbon showing as a pale strip.
                const auto bar = stripes (p.y / 3.6f, 0.5f, footprint / 3.6f);
                const auto wire = wovenMesh (p.x + p.z, p.y, 1.4f, 0.4f, footprint);
                const auto ribbon = smoothstep (3.5f, 2.5f, std::abs (p.x)) * smoothstep (40.0f, 34.0f, std::abs (p.y))
                                    * smoothstep (0.4f, 0.7f, std::abs (normal.z));
                const Vec3 inside = mix (Vec3 { 0.005f, 0.005f, 0.005f }, Vec3 { 0.36f, 0.31f, 0.22f }, ribbon);
                const auto gap = meshOver (metal ({ 0.06f, 0.06f, 0.062f }, 0.4f), inside, wire);
                const auto bars = metal ({ 0.58f, 0.58f, 0.6f }, 0.72f);
                return { mix (gap.colour, bars.colour, bar), mix (gap.metal, 1.0f, bar), mix (gap.gloss, bars.gloss, bar),
                         mix (gap.shade, 1.0f, bar) };
            }
            case belt:
            case chromeParts: return chrome();
            case knob:
            {
                // Knurled black knob.
                const auto ridge = stripes (std::atan2 (p.z, p.y) * 6.4f / 1.4f, 0.5f, footprint / 1.4f);
                return paint ({ 0.02f, 0.02f, 0.021f }, mix (0.35f, 0.7f, ridge));
            }
            case adapter:
            default: return blackPlastic();
        }
    }

    Vec3 boundsLow() const override { return { -40.5f, stemTop - 20.0f, -headHalfDepth - 1.0f }; }
    Vec3 boundsHigh() const override { return { 40.5f, headHalfHeight + 2.0f, headHalfDepth + 1.0f }; }
    Vec3 listeningPoint() const override { return { 0.0f, 8.0f, 0.0f }; }

    Mat3 pose (bool angled) const override
    {
        return angled ? facingSpeaker (-35.0f, -12.0f, 0.0f) : facingSpeaker (0.0f, 0.0f, 0.0f);
    }

    Attachment cable() const override { return { { 3.0f, stemTop - 17.0f, 5.0f }, { 0.2f, -1.0f, 0.4f }, 6.0f }; }
    Attachment stand (bool) const override { return { { 0.0f, stemTop - 15.0f, 0.0f }, { -0.85f, -0.4f, 0.3f }, 9.0f }; }

    float pixelsPerMillimetre() const override { return 1.02f; }
    float angledAimShift() const override { return 16.0f; }
};
} // namespace

std::unique_ptr<MicrophoneModel> makeRibbon1()
{
    return std::make_unique<Ribbon1>();
}
} // namespace micpads
