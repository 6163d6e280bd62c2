/*
 * Paints one speaker as layers from back to front: the cast shadow, the rim with its bolts, the
 * surround, the cone, then the dust cap. Each layer covers the middle of the one before it. All of
 * them share one centre and the radii from SpeakerPlacement. Lighting comes from gradients laid
 * along towardsLight rather than from any real shading. The seed changes only the seam angle and
 * the random grain, so the same seed always gives the same picture.
 */
#include "SpeakerCone.h"

#include <cmath>

namespace micpads
{
namespace
{
// The dust cap's radius in drawing units. The cone's ring, its ribs and its grain all start from
// it.
constexpr float capRadius = 31.0f;
constexpr int boltCount = 8;

// The light comes from the upper left, as on the microphones.
const juce::Point<float> towardsLight { -0.6f, -0.8f };

// The bounding box of a circle, as the ellipse calls want it.
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
}

// The even-odd fill makes the inner ellipse a hole. Under non-zero winding, two ellipses added the
// same way round would fill the whole disc.
juce::Path ring (juce::Point<float> centre, float inner, float outer)
{
    juce::Path path;
    path.addEllipse (circle (centre, outer));
    path.addEllipse (circle (centre, inner));
    path.setUsingNonZeroWinding (false);
    return path;
}

// A radial gradient over `radius` from the centre with colours at given fractions.
juce::ColourGradient radialGradient (juce::Point<float> centre, float radius,
                                     std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    // The first stop's colour goes at the centre and the last one's at `radius`, whatever their
    // fractions say. Only stops strictly inside (0, 1) are added, so a stop computed outside that
    // range is dropped.
    juce::ColourGradient gradient (stops.begin()->second, centre, (stops.end() - 1)->second,
                                   centre + juce::Point<float> { radius, 0.0f }, true);
    for (const auto& stop : stops)
        if (stop.first > 0.0 && stop.first < 1.0)
            gradient.addColour (stop.first, stop.second);
    return gradient;
}

// Light on the side facing the light, shade on the other, across `radius`.
juce::ColourGradient sideLight (juce::Point<float> centre, float radius, juce::Colour lit, juce::Colour shaded)
{
    // towardsLight has length 1, so the gradient runs 2 * radius, from the lit edge to the shaded
    // one.
    return { lit, centre + towardsLight * radius, shaded, centre - towardsLight * radius, false };
}

void paintShadow (juce::Graphics& g, const SpeakerPlacement& s, juce::Point<float> c)
{
    // For example, an outerRadius of 100 gives a reach of 114. The shadow is 0.7 alpha out to
    // 97/114 (about 0.85), 0.3 at about 0.90, and clear at the edge.
    const auto reach = s.outerRadius + 14.0f;
    const auto inner = static_cast<double> (s.outerRadius - 3.0f) / reach;
    g.setGradientFill (radialGradient (c + juce::Point<float> { 2.0f, 4.0f }, reach,
                                       { { 0.0, juce::Colours::black.withAlpha (0.7f) },
                                         { inner, juce::Colours::black.withAlpha (0.7f) },
                                         { inner + (1.0 - inner) * 0.35, juce::Colours::black.withAlpha (0.3f) },
                                         { 1.0, juce::Colours::transparentBlack } }));
    // Uses the same offset down-right, away from the light, as the gradient, so the ellipse and
    // its fade stay aligned.
    g.fillEllipse (circle (c + juce::Point<float> { 2.0f, 4.0f }, reach));
}

void paintRim (juce::Graphics& g, const SpeakerPlacement& s, juce::Point<float> c)
{
    g.setGradientFill (sideLight (c, s.outerRadius, juce::Colour (0xff3b3a39), juce::Colour (0xff0c0c0c)));
    g.fillPath (ring (c, s.surroundRadius, s.outerRadius));

    // A bevel: bright towards the light on the outer edge, on the far side of the inner.
    g.setGradientFill (sideLight (c, s.outerRadius, juce::Colour (0x90ffffff), juce::Colour (0x00ffffff)));
    // A thin pale line just inside the outer edge, bright only on the side facing the light.
    g.drawEllipse (circle (c, s.outerRadius - 0.8f), 1.2f);
    // The colours are reversed, so the inner edge shines on the far side, as the wall of a step
    // down would.
    g.setGradientFill (sideLight (c, s.surroundRadius, juce::Colour (0x00ffffff), juce::Colour (0x60ffffff)));
    g.drawEllipse (circle (c, s.surroundRadius + 0.8f), 1.0f);

    // The bolts that hold the speaker on the baffle.
    const auto boltRadius = 0.5f * (s.surroundRadius + s.outerRadius);
    for (int k = 0; k < boltCount; ++k)
    {
        // The half-step offset puts the first bolt at 22.5 degrees rather than at 0.
        const auto angle = juce::MathConstants<float>::twoPi * (static_cast<float> (k) + 0.5f) / static_cast<float> (boltCount);
        const auto at = c + juce::Point<float> { std::cos (angle), std::sin (angle) } * boltRadius;
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // A dark disc offset down-right serves as the bolt's drop shadow.
        g.fillEllipse (circle (at + juce::Point<float> { 0.6f, 0.9f }, 3.6f));
        g.setGradientFill (radialGradient (at + towardsLight * 1.4f, 4.2f,
                                           { { 0.0, juce::Colour (0xffd8d8d6) },
                                             { 0.45, juce::Colour (0xff7a7a78) },
                                             { 1.0, juce::Colour (0xff2a2a29) } }));
        g.fillEllipse (circle (at, 3.3f));
        g.setColour (juce::Colour (0xa0101010));
        // The slot slants the same way on every bolt, from lower left to upper right.
        g.drawLine ({ at - juce::Point<float> { 2.0f, -1.2f }, at + juce::Point<float> { 2.0f, -1.2f } }, 0.9f);
    }
}

void paintSurround (juce::Graphics& g, const SpeakerPlacement& s, juce::Point<float> c)
{
    // The gradient covers the whole disc, but only the ring is filled. Stops below `inner`
    // therefore never show, and the roll's highlight peaks at 45% of the way across the ring.
    const auto inner = static_cast<double> (s.coneRadius) / s.surroundRadius;
    const auto span = 1.0 - inner;
    g.setGradientFill (radialGradient (c, s.surroundRadius,
                                       { { 0.0, juce::Colour (0xff101010) },
                                         { inner, juce::Colour (0xff121111) },
                                         { inner + span * 0.45, juce::Colour (0xff3a3836) },
                                         { inner + span * 0.7, juce::Colour (0xff242322) },
                                         { 1.0, juce::Colour (0xff0b0b0b) } }));
    g.fillPath (ring (c, s.coneRadius, s.surroundRadius));

    // The roll catches the light on its near side and shades on the far one.
    g.setGradientFill (sideLight (c, s.surroundRadius, juce::Colour (0x40ffffff), juce::Colour (0x70000000)));
    g.fillPath (ring (c, s.coneRadius, s.surroundRadius));

    // Corrugations of the rolled edge.
    for (int k = 1; k < 4; ++k)
    {
        const auto r = s.coneRadius + (s.surroundRadius - s.coneRadius) * static_cast<float> (k) / 4.0f;
        g.setColour (juce::Colour (0x30000000));
        g.drawEllipse (circle (c, r), 0.8f);
        g.setColour (juce::Colour (0x12ffffff));
        g.drawEllipse (circle (c, r - 0.9f), 0.6f);
    }
}

void paintCone (juce::Graphics& g, const SpeakerPlacement& s, juce::Point<float> c, int seed)
{
    const auto cone = ring (c, capRadius, s.coneRadius);
    g.setGradientFill (radialGradient (c, s.coneRadius,
                                       { { 0.0, juce::Colour (0xff0d0c0c) },
                                         { capRadius / s.coneRadius, juce::Colour (0xff121110) },
                                         { 0.75, juce::Colour (0xff242220) },
                                         { 1.0, juce::Colour (0xff2d2a27) } }));
    g.fillPath (cone);

    // The cone is hollow: its far side from the light faces the light.
    g.setGradientFill (sideLight (c, s.coneRadius, juce::Colour (0x66000000), juce::Colour (0x24fff4e6)));
    g.fillPath (cone);

    // The clip keeps the ribs, the seam and the grain on the cone until restoreState.
    g.saveState();
    g.reduceClipRegion (cone);

    // Concentric stiffening ribs.
    for (auto r = capRadius + 9.0f; r < s.coneRadius - 4.0f; r += 8.5f)
    {
        g.setGradientFill (sideLight (c, r, juce::Colour (0x30000000), juce::Colour (0x1effffff)));
        g.drawEllipse (circle (c, r), 1.1f);
        g.setGradientFill (sideLight (c, r, juce::Colour (0x14ffffff), juce::Colour (0x28000000)));
        g.drawEllipse (circle (c, r + 1.2f), 0.8f);
    }

    // The paper's seam and its grain.
    const auto seamAngle = juce::MathConstants<float>::pi * (1.55f + 0.1f * static_cast<float> (seed));
    const juce::Point<float> seam { std::cos (seamAngle), std::sin (seamAngle) };
    g.setColour (juce::Colour (0x22000000));
    g.drawLine ({ c + seam * (capRadius + 2.0f), c + seam * (s.coneRadius - 1.0f) }, 1.2f);

    // A fixed base plus the seed makes the grain repeat exactly for a given speaker.
    juce::Random random (0x5eed0000 + seed);
    for (int k = 0; k < 5200; ++k)
    {
        const auto angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        // Taking the square root of a uniform pick between the squared radii spreads the fibres
        // evenly over the ring's area, rather than crowding them towards the cap.
        const auto r = std::sqrt (juce::jmap (random.nextFloat(), capRadius * capRadius, s.coneRadius * s.coneRadius));
        const auto at = c + juce::Point<float> { std::cos (angle), std::sin (angle) } * r;
        const auto light = random.nextBool();
        g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (light ? 0.045f : 0.08f));
        // Fibres run mostly along the radius.
        const juce::Point<float> along { std::cos (angle), std::sin (angle) };
        // Each fibre is 1 to 3.5 units long and runs outwards from its point.
        const auto fibre = 1.0f + random.nextFloat() * 2.5f;
        g.drawLine ({ at, at + along * fibre }, 0.7f);
    }
    g.restoreState();

    // The cone's edge glued to the surround.
    g.setColour (juce::Colour (0x80000000));
    // Drawn after the clip is lifted, so the dark line straddles the seam between the cone and the
    // surround.
    g.drawEllipse (circle (c, s.coneRadius), 1.2f);
}

void paintDustCap (juce::Graphics& g, juce::Point<float> c, int seed)
{
    // A little shade round the cap where it sits on the cone.
    g.setGradientFill (radialGradient (c, capRadius + 6.0f,
                                       { { 0.0, juce::Colour (0x90000000) },
                                         { static_cast<double> (capRadius) / (capRadius + 6.0f), juce::Colour (0x90000000) },
                                         { 1.0, juce::Colour (0x00000000) } }));
    g.fillEllipse (circle (c + juce::Point<float> { 1.0f, 2.0f }, capRadius + 6.0f));

    // A dome: bright where it faces the light.
    juce::ColourGradient dome (juce::Colour (0xff5a5753), c + towardsLight * (capRadius * 0.45f), juce::Colour (0xff0e0d0d),
                               c + towardsLight * (capRadius * 0.45f) + juce::Point<float> { capRadius * 1.45f, 0.0f }, true);
    dome.addColour (0.35, juce::Colour (0xff2e2c2a));
    g.setGradientFill (dome);
    g.fillEllipse (circle (c, capRadius));

    // Felt grain.
    g.saveState();
    juce::Path cap;
    cap.addEllipse (circle (c, capRadius));
    g.reduceClipRegion (cap);
    juce::Random random (0xca900000 + seed);
    for (int k = 0; k < 900; ++k)
    {
        // 900 one-unit specks are scattered over the cap's bounding square. The clip keeps only
        // those inside the circle.
        const auto at = c + juce::Point<float> { (random.nextFloat() * 2.0f - 1.0f) * capRadius,
                                                 (random.nextFloat() * 2.0f - 1.0f) * capRadius };
        g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.05f));
        g.fillRect (juce::Rectangle<float> (at.x, at.y, 1.0f, 1.0f));
    }
    g.restoreState();

    // A rim highlight on the lit side of the cap, with a dark outline just outside it.
    g.setGradientFill (sideLight (c, capRadius, juce::Colour (0x50ffffff), juce::Colour (0x00ffffff)));
    g.drawEllipse (circle (c, capRadius - 0.7f), 1.0f);
    g.setColour (juce::Colour (0xa0000000));
    g.drawEllipse (circle (c, capRadius + 0.4f), 1.0f);
}
} // namespace

// The order of these calls is the stacking order. Each later layer is drawn over the earlier ones.
// The cone and the cap use the same seed but different random bases.
void paintSpeaker (juce::Graphics& g, const SpeakerPlacement& speaker, int seed)
{
    const juce::Point<float> centre { speaker.centreX, speaker.centreY };
    paintShadow (g, speaker, centre);
    paintRim (g, speaker, centre);
    paintSurround (g, speaker, centre);
    paintCone (g, speaker, centre, seed);
    paintDustCap (g, centre, seed);
}
} // namespace micpads
