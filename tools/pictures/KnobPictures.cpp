#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtShapes.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Where the light comes from: the top left.
constexpr float lightAngle = -0.75f;

// A knob: a knurled skirt, a body and (on the larger knobs) a brushed metal insert,
// with a pointer line. Radii in pixels, the others as fractions of the skirt radius.
struct KnobLook
{
    float skirtRadius;
    float bodyRatio;
    float insertRatio; // 0: no insert
    int ridges;        // 0: smooth skirt
    float pointerWidth;
    int shadowRadius;
};

// Brightness of a surface facing direction `angle` (clockwise from up) under the light.
float lit (float angle)
{
    return 0.5f + 0.5f * std::cos (angle - lightAngle);
}

void drawSkirt (juce::Graphics& g, juce::Point<float> c, const KnobLook& look, float rotation)
{
    const float r = look.skirtRadius;
    const auto disc = juce::Rectangle<float> (2 * r, 2 * r).withCentre (c);
    juce::ColourGradient body (juce::Colour (0xff3c3a38), c.x - r * 0.5f, c.y - r, juce::Colour (0xff090909),
                               c.x + r * 0.4f, c.y + r, false);
    g.setGradientFill (body);
    g.fillEllipse (disc);

    // Knurled edge: ridges turn with the knob, their shine stays with the light.
    for (int i = 0; i < look.ridges; ++i)
    {
        const float a = rotation + 2.0f * pi * static_cast<float> (i) / static_cast<float> (look.ridges);
        const float shine = lit (a);
        g.setColour (juce::Colour (0xffffffff).withAlpha (0.05f + 0.32f * shine * shine));
        g.drawLine ({ art::pointOnCircle (c, r * 0.83f, a), art::pointOnCircle (c, r * 0.98f, a) },
                    juce::jmax (0.6f, r * 0.05f));
    }
    // The skirt's rim catches the light at the top left.
    juce::ColourGradient rim (juce::Colour (0x90ffffff), c.x - r * 0.7f, c.y - r * 0.7f, juce::Colour (0x00ffffff),
                              c.x + r * 0.2f, c.y + r * 0.2f, false);
    g.setGradientFill (rim);
    g.drawEllipse (disc.reduced (0.5f), 0.9f);
    g.setColour (juce::Colour (0xc0000000));
    g.drawEllipse (disc.expanded (0.3f), 0.6f);
}

void drawBody (juce::Graphics& g, juce::Point<float> c, const KnobLook& look)
{
    const float r = look.skirtRadius * look.bodyRatio;
    const auto disc = juce::Rectangle<float> (2 * r, 2 * r).withCentre (c);
    // Its shadow falls on the skirt.
    g.setColour (juce::Colour (0x70000000));
    g.fillEllipse (disc.translated (0.6f, 1.2f).expanded (0.6f));
    juce::ColourGradient side (juce::Colour (0xff4a4846), c.x - r * 0.6f, c.y - r, juce::Colour (0xff0e0e0e),
                               c.x + r * 0.5f, c.y + r, false);
    g.setGradientFill (side);
    g.fillEllipse (disc);
    const auto top = disc.reduced (r * 0.1f);
    juce::ColourGradient face (juce::Colour (0xff2c2b2a), top.getX(), top.getY(), juce::Colour (0xff141414),
                               top.getRight(), top.getBottom(), false);
    g.setGradientFill (face);
    g.fillEllipse (top);
    juce::ColourGradient rim (juce::Colour (0xa0ffffff), c.x - r * 0.7f, c.y - r * 0.7f, juce::Colour (0x00ffffff),
                              c.x, c.y, false);
    g.setGradientFill (rim);
    g.drawEllipse (disc.reduced (0.4f), 0.8f);
}

// A brushed aluminium insert: its concentric brushing shows two bright lobes that stay
// with the light while the knob turns.
void drawInsert (juce::Graphics& g, juce::Point<float> c, const KnobLook& look)
{
    const float r = look.skirtRadius * look.insertRatio;
    const auto disc = juce::Rectangle<float> (2 * r, 2 * r).withCentre (c);
    constexpr int wedges = 96;
    for (int i = 0; i < wedges; ++i)
    {
        const float a0 = 2.0f * pi * static_cast<float> (i) / wedges;
        const float a1 = 2.0f * pi * static_cast<float> (i + 1) / wedges;
        const float mid = 0.5f * (a0 + a1);
        const float lobe = 0.5f + 0.5f * std::cos (2.0f * (mid - lightAngle));
        const float level = 0.50f + 0.38f * lobe * lobe + 0.08f * lit (mid);
        juce::Path wedge;
        wedge.addPieSegment (disc, a0, a1 + 0.01f, 0.0f);
        g.setColour (juce::Colour::fromFloatRGBA (level * 0.97f, level * 0.97f, level, 1.0f));
        g.fillPath (wedge);
    }
    // Fine turning rings.
    for (float ring = r * 0.25f; ring < r; ring += juce::jmax (1.1f, r * 0.18f))
    {
        g.setColour (juce::Colour (0x12000000));
        g.drawEllipse (juce::Rectangle<float> (2 * ring, 2 * ring).withCentre (c), 0.5f);
    }
    g.setColour (juce::Colour (0x90000000));
    g.drawEllipse (disc, 0.7f);
    g.setColour (juce::Colour (0x50ffffff));
    g.drawEllipse (disc.reduced (0.7f), 0.5f);
}

void drawPointer (juce::Graphics& g, juce::Point<float> c, const KnobLook& look, float rotation)
{
    const float r = look.skirtRadius;
    const float inner = look.insertRatio > 0.0f ? look.insertRatio + 0.06f : 0.1f;
    const juce::Line<float> line (art::pointOnCircle (c, r * inner, rotation), art::pointOnCircle (c, r * 0.97f, rotation));
    g.setColour (juce::Colour (0xa0000000));
    g.drawLine (line, look.pointerWidth + 1.0f);
    g.setColour (juce::Colour (0xfff6f1e4));
    g.drawLine (line, look.pointerWidth);
}

void drawKnob (juce::Graphics& g, juce::Point<float> c, const KnobLook& look, float rotation)
{
    juce::Path outline;
    outline.addEllipse (juce::Rectangle<float> (2 * look.skirtRadius, 2 * look.skirtRadius).withCentre (c));
    art::drawShadow (g, outline, juce::Colour (0xb0000000), look.shadowRadius,
                     { 1, juce::jmax (1, look.shadowRadius / 2) });
    drawSkirt (g, c, look, rotation);
    drawBody (g, c, look);
    if (look.insertRatio > 0.0f)
        drawInsert (g, c, look);
    drawPointer (g, c, look, rotation);
}

KnobLook lookFor (const PictureInfo& info)
{
    switch (info.id)
    {
        case PictureId::smallKnob: return { 10.6f, 0.70f, 0.40f, 24, 2.0f, 2 };
        case PictureId::gateKnob: return { 6.4f, 0.72f, 0.0f, 0, 1.7f, 1 };
        default: return { 17.5f, 0.70f, 0.48f, 40, 2.0f, 4 };
    }
}
} // namespace

juce::Image drawKnobStrip (const PictureInfo& info)
{
    const auto look = lookFor (info);
    return art::drawStrip (info, [&] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        // From 150 degrees left of twelve o'clock to 150 degrees right, over the frames.
        const float turn = static_cast<float> (frame) / static_cast<float> (info.frames - 1);
        const float rotation = (-150.0f + 300.0f * turn) * pi / 180.0f;
        const auto centre = area.getCentre();
        drawKnob (g, centre, look, rotation);
    });
}
