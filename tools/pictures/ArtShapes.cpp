/*
 * Paints the shared shapes for generated pictures: blank images, frame strips, shadows, bevels,
 * display windows, screws, lamps and gradient fills. drawStrip and drawSingle create the image and
 * its Graphics context, then hand drawing off to a callback. The other functions draw into a
 * Graphics context the caller already has. Most shapes are built from layered JUCE gradients, with
 * a later fill painting over an earlier one. pointOnCircle supplies the angle-to-point maths that
 * drawScrew uses for its slot.
 */
#include "tools/pictures/ArtShapes.h"

#include <cmath>

namespace art
{
namespace
{
// An empty (transparent) image of the picture's tabled size.
juce::Image blankPicture (const PictureInfo& info)
{
    // The final true clears the pixels, so anything the drawers leave untouched stays transparent.
    return juce::Image (juce::Image::ARGB, info.width, info.height, true);
}
} // namespace

juce::Image drawStrip (const PictureInfo& info, const FrameDrawer& drawFrame)
{
    auto image = blankPicture (info);
    juce::Graphics g (image);
    // frames must be non-zero. The division is an integer one, so if height is not a multiple of
    // frames, the leftover rows at the bottom are never drawn. For example, a height of 300 with 3
    // frames gives 100 rows per frame.
    const int frameHeight = info.height / info.frames;
    for (int frame = 0; frame < info.frames; ++frame)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping and then moving the origin lets each frame draw at 0,0 without spilling into
        // its neighbours. With 100 rows per frame, frame 2 covers rows 200 to 300.
        g.reduceClipRegion (0, frame * frameHeight, info.width, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        drawFrame (g, frame, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (info.width),
                                                     static_cast<float> (frameHeight)));
    }
    return image;
}

juce::Image drawSingle (const PictureInfo& info, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    auto image = blankPicture (info);
    juce::Graphics g (image);
    // The callback gets the whole image as a float rectangle starting at 0,0.
    draw (g, image.getBounds().toFloat());
    return image;
}

void drawShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset)
{
    juce::DropShadow (colour, radius, offset).drawForPath (g, path);
}

void drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float corner, float thickness,
                juce::Colour light, juce::Colour dark, bool sunken)
{
    const auto top = sunken ? dark : light;
    const auto bottom = sunken ? light : dark;
    // Insetting by half the thickness keeps the stroke inside the area. A thickness of 1 insets by
    // 0.5.
    const auto inner = area.reduced (thickness * 0.5f);
    juce::ColourGradient edge (top, inner.getX(), inner.getY(), bottom, inner.getX(), inner.getBottom(), false);
    // The middle stop is a blend of the two colours at 40% alpha, so the side edges fade while the
    // top and bottom lips stay strong.
    edge.addColour (0.5, top.interpolatedWith (bottom, 0.5f).withMultipliedAlpha (0.4f));
    g.setGradientFill (edge);
    g.drawRoundedRectangle (inner, corner, thickness);
}

void drawDisplayWindow (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    // The cut-out in the surface: a dark lip above, a light lip below.
    drawBevel (g, area, corner + 1.0f, 1.0f, juce::Colour (0x40ffffff), juce::Colour (0xc0000000), true);
    const auto glass = area.reduced (1.0f);
    juce::ColourGradient body (fill.brighter (0.18f), 0.0f, glass.getY(), fill, 0.0f, glass.getBottom(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (glass, corner);
    // Inner shadow under the top lip.
    juce::ColourGradient shade (juce::Colour (0x90000000), 0.0f, glass.getY(), juce::Colour (0x00000000), 0.0f,
                                glass.getY() + juce::jmin (5.0f, glass.getHeight() * 0.5f), false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (glass, corner);
    // A faint reflection across the upper half of the glass.
    juce::ColourGradient sheen (juce::Colour (0x14ffffff), 0.0f, glass.getY(), juce::Colour (0x00ffffff), 0.0f,
                                glass.getCentreY(), false);
    g.setGradientFill (sheen);
    // The reflection is inset one unit from the sides and top so it does not touch the lip.
    g.fillRoundedRectangle (glass.reduced (1.0f, 0.0f).withTrimmedTop (1.0f), corner);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    juce::Path outline;
    outline.addEllipse (head);
    drawShadow (g, outline, juce::Colour (0x90000000), 2, { 0, 1 });
    juce::ColourGradient metal (juce::Colour (0xfff4f4f2), head.getX(), head.getY(),
                                juce::Colour (0xff6a6c70), head.getRight(), head.getBottom(), true);
    // In a radial gradient, point1 is the bright centre. Moving it to 0.6r, 0.5r from the top left
    // puts the highlight up and to the left. For radius 4 that is an offset of 2.4, 2.
    metal.point1 = head.getTopLeft() + juce::Point<float> (radius * 0.6f, radius * 0.5f);
    g.setGradientFill (metal);
    g.fillEllipse (head);
    g.setColour (juce::Colour (0x80000000));
    g.drawEllipse (head.reduced (0.25f), 0.5f);
    const auto a = pointOnCircle (centre, radius * 0.8f, slotAngle);
    const auto b = pointOnCircle (centre, radius * 0.8f, slotAngle + juce::MathConstants<float>::pi);
    g.setColour (juce::Colour (0xff2a2a2c));
    // The slot spans 0.8 of the radius on each side of the centre. Its width never drops below
    // 0.9, so at radius 2 it is 0.9, not 0.64.
    g.drawLine ({ a, b }, juce::jmax (0.9f, radius * 0.32f));
    g.setColour (juce::Colour (0x60ffffff));
    // A thin light line, shifted down by 0.2r, draws the lower lit edge of the slot.
    g.drawLine ({ a.translated (0.0f, radius * 0.2f), b.translated (0.0f, radius * 0.2f) }, 0.5f);
}

void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    // The glow fades from the full colour at the centre to transparent at the given radius. The
    // stop at 0.35 is held at 45% alpha to keep a bright core.
    juce::ColourGradient glow (colour, centre, colour.withAlpha (0.0f), centre.translated (radius, 0.0f), true);
    glow.addColour (0.35, colour.withMultipliedAlpha (0.45f));
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit,
               float haloRadius)
{
    const auto bead = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // The halo is skipped for unlit lamps and whenever it would not reach past the bead.
    if (lit && haloRadius > radius)
        drawGlow (g, centre, haloRadius, colour.withAlpha (0.55f));

    // Bezel ring.
    g.setColour (juce::Colour (0xff101010));
    // The dark ring grows with the bead: 0.18r + 0.4, which is 1.3 extra for a radius of 5.
    g.fillEllipse (bead.expanded (radius * 0.18f + 0.4f));
    if (lit)
    {
        juce::ColourGradient hot (colour.interpolatedWith (juce::Colours::white, 0.75f), centre,
                                  colour.darker (0.25f), centre.translated (radius, 0.0f), true);
        hot.addColour (0.45, colour);
        g.setGradientFill (hot);
    }
    else
    {
        // An unlit lamp keeps its hue but is darkened to 28% brightness and desaturated, so the
        // colour still reads when off.
        const auto dark = colour.withMultipliedBrightness (0.28f).withMultipliedSaturation (0.7f);
        juce::ColourGradient cold (dark.brighter (0.35f), centre.translated (-radius * 0.3f, -radius * 0.3f),
                                   dark.darker (0.6f), centre.translated (radius, radius), true);
        g.setGradientFill (cold);
    }
    g.fillEllipse (bead);
    // Specular highlight at the top left.
    const auto spot = juce::Rectangle<float> (radius * 0.9f, radius * 0.6f)
                          .withCentre (centre.translated (-radius * 0.28f, -radius * 0.42f));
    juce::ColourGradient shine (juce::Colour (lit ? 0xd0ffffff : 0x70ffffff), spot.getCentre(),
                                juce::Colour (0x00ffffff), spot.getTopLeft(), true);
    g.setGradientFill (shine);
    g.fillEllipse (spot);
}

void drawLampBar (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour, bool lit)
{
    if (lit)
    {
        juce::ColourGradient hot (colour.interpolatedWith (juce::Colours::white, 0.55f), area.getCentreX(), area.getY(),
                                  colour, area.getCentreX(), area.getBottom(), false);
        g.setGradientFill (hot);
    }
    else
    {
        const auto dark = colour.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.6f);
        juce::ColourGradient cold (dark.brighter (0.3f), area.getCentreX(), area.getY(), dark.darker (0.5f),
                                   area.getCentreX(), area.getBottom(), false);
        g.setGradientFill (cold);
    }
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colour (lit ? 0x50ffffff : 0x20ffffff));
    // A highlight covers the top 40% of the bar and is stronger when lit.
    g.fillRoundedRectangle (area.withHeight (area.getHeight() * 0.4f).reduced (0.5f, 0.3f), corner);
}

void fillVertical (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area, juce::Colour top,
                   juce::Colour bottom)
{
    // Only y matters for a vertical gradient, so x is fixed at 0.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillPath (path);
}

juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    // Angle 0 points straight up, and angles grow clockwise because screen y runs downward. An
    // angle of pi/2 gives centre.x + radius at the same y.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace art
