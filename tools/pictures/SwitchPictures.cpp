/*
 * Draws the switch picture strips: a lever whose handle steps down its slot frame by frame, a
 * power switch whose frame 1 lights a jewel lamp and raises a toggle bat, and left or right arrow
 * buttons whose frame 1 is pressed. Each function gives art::drawStrip the picture's PictureInfo
 * and a lambda that paints one frame into the area it is handed, so the frame index alone picks
 * the state. Shadows are painted before the parts that cast them, and outlines and highlights
 * after.
 */
#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"

namespace
{
// The lever's handle centre in frame k of n: the first frame at the top of its slot, the
// last at the bottom.
float leverPosition (juce::Rectangle<float> area, int frame, int frames)
{
    // The margin keeps the handle centre 6 px inside the slot ends, and frames must be at least 2.
    // Example: area y 0, height 100 and 5 frames give centres 6, 28, 50, 72 and 94.
    const float margin = 6.0f;
    return area.getY() + margin + (area.getHeight() - 2.0f * margin) * static_cast<float> (frame)
                                      / static_cast<float> (frames - 1);
}

// The slot is 5 px wide, 4 px shorter than the area and centred; the 8 px handle spans nearly the
// full width, centred on handleY.
void drawLever (juce::Graphics& g, juce::Rectangle<float> area, float handleY)
{
    // The slot cut into the faceplate.
    const auto slot = juce::Rectangle<float> (5.0f, area.getHeight() - 4.0f).withCentre (area.getCentre());
    art::drawDisplayWindow (g, slot, 2.0f, juce::Colour (0xff070707));
    // The handle: a chrome block with ridges, its shadow on the plate below it.
    const auto handle = juce::Rectangle<float> (area.getWidth() - 2.0f, 8.0f).withCentre ({ area.getCentreX(), handleY });
    juce::Path outline;
    outline.addRoundedRectangle (handle, 2.0f);
    art::drawShadow (g, outline, juce::Colour (0xd0000000), 2, { 1, 2 });
    art::fillVertical (g, outline, handle, juce::Colour (0xfff7f7f5), juce::Colour (0xff6d6f73));
    g.setColour (juce::Colour (0x50000000));
    // Three dark ridges, each 0.7 px thick and inset 2 px from each end, fall within the handle's
    // span from handleY - 4 to handleY + 4.
    for (float dy : { -1.5f, 0.5f, 2.5f })
        g.fillRect (juce::Rectangle<float> (handle.getX() + 2.0f, handleY + dy - 0.35f, handle.getWidth() - 4.0f, 0.7f));
    g.setColour (juce::Colour (0x90000000));
    g.drawRoundedRectangle (handle, 2.0f, 0.6f);
}
} // namespace

juce::Image drawLeverStrip (const PictureInfo& info)
{
    return art::drawStrip (info, [&] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        drawLever (g, area, leverPosition (area, frame, info.frames));
    });
}

juce::Image drawAmpOnSwitch (const PictureInfo& info)
{
    return art::drawStrip (info, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        // Only frame 1 is on; any other frame draws the off state.
        const bool on = frame == 1;
        // A jewel pilot lamp at the left, a chrome toggle at the right.
        const juce::Point<float> jewel (area.getX() + 21.0f, area.getCentreY());
        // The jewel's chrome bezel.
        const auto bezel = juce::Rectangle<float> (27.0f, 27.0f).withCentre (jewel);
        juce::Path bezelPath;
        bezelPath.addEllipse (bezel);
        art::drawShadow (g, bezelPath, juce::Colour (0xc0000000), 3, { 1, 2 });
        juce::ColourGradient chrome (juce::Colour (0xfff4f4f2), bezel.getX(), bezel.getY(), juce::Colour (0xff505256),
                                     bezel.getRight(), bezel.getBottom(), false);
        chrome.addColour (0.5, juce::Colour (0xffa8aaae));
        g.setGradientFill (chrome);
        g.fillPath (bezelPath);
        // The lamp's radius of 9.5 sits inside the bezel's 13.5, so a chrome rim shows around it.
        art::drawLamp (g, jewel, 9.5f, juce::Colour (0xffff4a22), on, 21.0f);
        // Facets of the jewel.
        g.setColour (juce::Colour (on ? 0x40ffffff : 0x25ffffff));
        // Six spokes 60 degrees apart, from radius 3.5 to 8.5, stay inside the lamp and are
        // brighter when it is lit.
        for (int i = 0; i < 6; ++i)
        {
            const float a = static_cast<float> (i) * juce::MathConstants<float>::pi / 3.0f;
            g.drawLine ({ art::pointOnCircle (jewel, 3.5f, a), art::pointOnCircle (jewel, 8.5f, a) }, 0.6f);
        }

        // The toggle: a hexagonal nut, a bat pointing up when on, down when off.
        const juce::Point<float> pivot (area.getX() + 55.0f, area.getCentreY());
        juce::Path nut;
        nut.addPolygon (pivot, 6, 8.5f, 0.0f);
        art::drawShadow (g, nut, juce::Colour (0xc0000000), 2, { 1, 2 });
        art::fillVertical (g, nut, nut.getBounds(), juce::Colour (0xffeeeeec), juce::Colour (0xff5e6064));
        g.setColour (juce::Colour (0x90000000));
        g.strokePath (nut, juce::PathStrokeType (0.6f));
        g.setColour (juce::Colour (0xff202124));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (pivot));

        // Screen y grows downwards, so the tip lies 19 px above the pivot when on and 19 px below
        // it when off.
        const float direction = on ? -1.0f : 1.0f;
        const juce::Point<float> tip (pivot.x, pivot.y + direction * 19.0f);
        juce::Path bat;
        bat.startNewSubPath (pivot.x - 2.4f, pivot.y);
        bat.lineTo (tip.x - 3.2f, tip.y);
        bat.lineTo (tip.x + 3.2f, tip.y);
        bat.lineTo (pivot.x + 2.4f, pivot.y);
        bat.closeSubPath();
        bat.addEllipse (juce::Rectangle<float> (7.5f, 7.5f).withCentre (tip));
        art::drawShadow (g, bat, juce::Colour (0xb0000000), 2, { 3, 2 });
        // Both gradient ends share y 0, so the shine runs across the bat's width, brightest left
        // of centre.
        juce::ColourGradient batShine (juce::Colour (0xff6a6c70), pivot.x - 3.5f, 0.0f, juce::Colour (0xff55575b),
                                       pivot.x + 3.5f, 0.0f, false);
        batShine.addColour (0.35, juce::Colour (0xfffafafa));
        g.setGradientFill (batShine);
        g.fillPath (bat);
        g.setColour (juce::Colour (0x70000000));
        g.strokePath (bat, juce::PathStrokeType (0.5f));
    });
}

juce::Image drawArrowStrip (const PictureInfo& info)
{
    // Only the two next arrows point right; every other id drawn here points left.
    const bool next = info.id == PictureId::nextArrow || info.id == PictureId::irNextArrow;
    return art::drawStrip (info, [&] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        const bool pressed = frame == 1;
        const auto c = area.getCentre().translated (0.0f, pressed ? 0.6f : 0.0f);
        const float w = 3.6f, h = 4.6f;
        juce::Path arrow;
        const float s = next ? 1.0f : -1.0f;
        // s mirrors the shape: with s = 1 the base lies 2.16 px left of centre and the tip 3.24 px
        // right, 9.2 px tall.
        arrow.addTriangle (c.x - s * w * 0.6f, c.y - h, c.x - s * w * 0.6f, c.y + h, c.x + s * w * 0.9f, c.y);
        if (pressed)
            art::drawGlow (g, c, 6.0f, art::palette::ledAmber.withAlpha (0.35f));
        g.setColour (juce::Colour (0xc0000000));
        // A dark copy 1 px lower serves as the shadow, mostly covered by the arrow drawn next.
        g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (pressed ? art::palette::ledAmber.interpolatedWith (juce::Colours::white, 0.3f) : art::palette::barInk);
        g.fillPath (arrow);
    });
}
