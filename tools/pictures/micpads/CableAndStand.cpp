/*
 * Draws the stand rod and the hanging cable as flat strokes in picture coordinates, each running
 * from a point on the microphone out past its extent. The rod is one straight chrome stroke; the
 * cable is a cubic curve that falls below the extent, layered by strokeRound.
 */
#include "CableAndStand.h"

namespace micpads
{
namespace
{
// Strokes `path` as a round black rubber cable: a dark body, a soft sheen towards the
// light and a thin highlight.
void strokeRound (juce::Graphics& g, const juce::Path& path, float width, juce::Colour body, juce::Colour sheen)
{
    const auto stroke = [&] (float w, juce::Colour colour, juce::Point<float> offset) {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::translation (offset));
    };
    // Shadow first, then the body, then the sheen and highlight shifted towards the upper left.
    // Example: width 6 gives a 2.7 px sheen moved 0.96 px and a 0.84 px highlight moved 1.44 px.
    stroke (width + 1.0f, juce::Colours::black.withAlpha (0.35f), { 0.6f, 0.9f });
    stroke (width, body, {});
    stroke (width * 0.45f, sheen.withAlpha (0.5f), { -width * 0.16f, -width * 0.16f });
    stroke (width * 0.14f, sheen.brighter (0.6f).withAlpha (0.55f), { -width * 0.24f, -width * 0.24f });
}
} // namespace

void drawStandRod (juce::Graphics& g, juce::Point<float> start, juce::Point<float> direction, float width,
                   juce::Rectangle<float> extent)
{
    // Width plus height is at least the extent's diagonal, so a rod starting inside the extent
    // always ends outside it.
    const auto reach = extent.getWidth() + extent.getHeight();
    const auto end = start + direction * reach;
    const juce::Point<float> across { -direction.y, direction.x };

    // A chrome tube: a gradient across its width, lighter on the side facing the light.
    const auto upper = across.y < 0.0f ? across : -across;
    // upper is the perpendicular pointing up the screen, so the bright bands at 0.18 to 0.3 fall
    // on the rod's upper edge whichever way it runs.
    juce::ColourGradient chrome (juce::Colour (0xff2a2b2e), start + upper * (width * 0.5f), juce::Colour (0xff1c1d1f),
                                 start - upper * (width * 0.5f), false);
    chrome.addColour (0.18, juce::Colour (0xffc9cbcf));
    chrome.addColour (0.3, juce::Colour (0xfff2f3f5));
    chrome.addColour (0.5, juce::Colour (0xff7d8085));
    chrome.addColour (0.8, juce::Colour (0xff45474b));

    juce::Path rod;
    rod.startNewSubPath (start);
    rod.lineTo (end);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.strokePath (rod, juce::PathStrokeType (width + 1.5f), juce::AffineTransform::translation (0.8f, 1.2f));
    g.setGradientFill (chrome);
    g.strokePath (rod, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void drawHangingCable (juce::Graphics& g, juce::Point<float> start, juce::Point<float> direction, float width,
                       juce::Rectangle<float> extent, float outward)
{
    // The end lies two widths below the extent, so it stays out of view. Example: bottom 200,
    // width 6, start y 150 give drop 62 and an end 33.5 px outward.
    const auto bottom = extent.getBottom() + width * 2.0f;
    const auto drop = std::max (bottom - start.y, 10.0f);
    const juce::Point<float> end { start.x + outward * (18.0f + drop * 0.25f), bottom };

    juce::Path cable;
    cable.startNewSubPath (start);
    // The lead runs along direction for at most 30 px or half the drop, so the cable leaves
    // straight before it bends down.
    const auto lead = start + direction * std::min (30.0f, drop * 0.5f);
    cable.cubicTo (lead, lead + juce::Point<float> { outward * 6.0f, drop * 0.45f }, end);
    strokeRound (g, cable, width, juce::Colour (0xff111214), juce::Colour (0xff6a6e74));
}
} // namespace micpads
