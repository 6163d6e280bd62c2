/*
 * Paints the two-frame filmstrips of every button picture. A table gives each picture id a body
 * shape, a face, a text, a lamp colour and whether it is momentary. drawButtonStrip finds the
 * entry once and, for each frame, calls the bar, round or slide painter, treating frame 1 as on.
 * The faces are text, a pair of letters, an icon path from iconPath, or a lamp. On a momentary
 * button the on frame is drawn pressed in (lower, darker, shallower shadow) rather than lit.
 */
#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"
#include "tools/pictures/ArtText.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

enum class Body
{
    bar,   // a rectangular push button of the bars
    round, // a round push button with an icon or a lamp
    slide  // a small slide switch
};

enum class Face
{
    text,      // the look's text, lit in the lamp colour when on
    pair,      // two letters of the text, the first lit in frame 0, the second in frame 1
    lamp,      // the button's cap is a lamp
    power,     // the power symbol
    phase,     // the phase symbol
    angleLeft, // a microphone tilted towards the right-hand speaker cone's centre
    angleRight,
    folder,
    cross
};

// One row of the table: the id it draws and how it looks.
struct ButtonLook
{
    PictureId id;
    Body body;
    Face face;
    const char* text;
    juce::Colour lamp;
    bool momentary; // frame 1 is the pressed face, not the lit one
};

// lookFor returns the first row that matches, so each id needs exactly one row. Texts go through
// art::utf8 before they are drawn.
const ButtonLook looks[] = {
    { PictureId::fileButton, Body::bar, Face::text, "FILE", art::palette::barInk, true },
    { PictureId::abButton, Body::bar, Face::pair, "AB", art::palette::ledAmber, false },
    { PictureId::copyButtonA, Body::bar, Face::text, "A \xe2\x96\xb8 B", art::palette::barInk, true },
    { PictureId::copyButtonB, Body::bar, Face::text, "B \xe2\x96\xb8 A", art::palette::barInk, true },
    { PictureId::gateOnSwitch, Body::slide, Face::lamp, "", art::palette::ledGreen, false },
    { PictureId::cabinetPanelButton, Body::bar, Face::text, "CAB", art::palette::ledAmber, false },
    { PictureId::hiqButton, Body::bar, Face::text, "HQ", art::palette::ledBlue, false },
    { PictureId::bypassButton, Body::round, Face::power, "", art::palette::ledRed, false },
    { PictureId::fxOnSwitch, Body::round, Face::lamp, "", art::palette::ledRed, false },
    { PictureId::syncButton, Body::round, Face::lamp, "", art::palette::ledAmber, false },
    { PictureId::monoStereoButton, Body::bar, Face::pair, "MS", art::palette::ledAmber, false },
    { PictureId::cabinetOnToggle, Body::round, Face::power, "", art::palette::ledGreen, false },
    { PictureId::phaseToggle, Body::round, Face::phase, "", art::palette::ledAmber, false },
    { PictureId::angleToggle1, Body::round, Face::angleLeft, "", art::palette::ledAmber, false },
    { PictureId::angleToggle2, Body::round, Face::angleRight, "", art::palette::ledAmber, false },
    { PictureId::autoResampleButton, Body::bar, Face::text, "AUTO", art::palette::ledGreen, false },
    { PictureId::irLoadButton, Body::bar, Face::folder, "", art::palette::barInk, true },
    { PictureId::irUnloadButton, Body::bar, Face::cross, "", art::palette::barInk, true },
    { PictureId::limiterButton, Body::bar, Face::text, "LIMIT", art::palette::ledAmber, false },
};

// A linear search over the table. An unknown id asserts in debug builds and falls back to the
// first row.
const ButtonLook& lookFor (PictureId id)
{
    for (const auto& look : looks)
        if (look.id == id)
            return look;
    jassertfalse;
    return looks[0];
}

// r is half the box width, so the icons assume a square box; every caller passes one. Text, pair
// and lamp faces get an empty path.
juce::Path iconPath (Face face, juce::Rectangle<float> box)
{
    juce::Path icon;
    const auto c = box.getCentre();
    const float r = box.getWidth() * 0.5f;
    switch (face)
    {
        case Face::power:
            // JUCE measures arc angles clockwise from twelve o'clock, so 0.7 to 2π − 0.7 leaves a
            // gap at the top. The stem then runs from the top of the box down through that gap to
            // just above the centre.
            icon.addCentredArc (c.x, c.y + r * 0.08f, r * 0.78f, r * 0.78f, 0.0f, 0.7f, 2.0f * pi - 0.7f, true);
            icon.startNewSubPath (c.x, c.y - r);
            icon.lineTo (c.x, c.y - r * 0.05f);
            break;
        case Face::phase:
            // A circle inset by 0.28r, crossed by a diagonal from lower left to upper right.
            icon.addEllipse (box.reduced (r * 0.28f));
            icon.startNewSubPath (c.x - r * 0.85f, c.y + r * 0.85f);
            icon.lineTo (c.x + r * 0.85f, c.y - r * 0.85f);
            break;
        case Face::angleLeft:
        case Face::angleRight:
        {
            // An angle mark: a base line and a leg rising at 45 degrees, with the arc.
            const float s = face == Face::angleLeft ? 1.0f : -1.0f;
            const float x0 = c.x - s * r * 0.8f, y0 = c.y + r * 0.6f;
            icon.startNewSubPath (x0 + s * r * 1.6f, y0);
            icon.lineTo (x0, y0);
            icon.lineTo (x0 + s * r * 1.25f, y0 - r * 1.25f);
            icon.addCentredArc (x0, y0, r * 0.85f, r * 0.85f, 0.0f, s * pi * 0.25f, s * pi * 0.5f, true);
            break;
        }
        case Face::folder:
            // A closed outline whose tab rises at the top left, from 0.3r down to the body's top
            // edge at 0.6r.
            icon.startNewSubPath (box.getX(), box.getBottom());
            icon.lineTo (box.getX(), box.getY() + r * 0.3f);
            icon.lineTo (box.getX() + r * 0.7f, box.getY() + r * 0.3f);
            icon.lineTo (box.getX() + r * 0.95f, box.getY() + r * 0.6f);
            icon.lineTo (box.getRight(), box.getY() + r * 0.6f);
            icon.lineTo (box.getRight(), box.getBottom());
            icon.closeSubPath();
            break;
        case Face::cross:
            // Two separate diagonals from corner to corner.
            icon.startNewSubPath (box.getTopLeft());
            icon.lineTo (box.getBottomRight());
            icon.startNewSubPath (box.getTopRight());
            icon.lineTo (box.getBottomLeft());
            break;
        case Face::text:
        case Face::pair:
        case Face::lamp:
            break;
    }
    return icon;
}

void strokeIcon (juce::Graphics& g, const juce::Path& icon, float width, juce::Colour colour, bool glowing)
{
    const juce::PathStrokeType stroke (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The glow is a translucent stroke 2.6 times wider, drawn under the solid stroke.
    if (glowing)
    {
        g.setColour (colour.withAlpha (0.3f));
        g.strokePath (icon, juce::PathStrokeType (width * 2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (colour);
    g.strokePath (icon, stroke);
}

void drawFaceText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                   juce::Colour colour, bool glowing)
{
    // The fields are in TextStyle order: height, bold, tracking, colour; justification stays
    // centred. Glowing ink is blended 35% towards white, and the halo keeps the pure colour.
    const art::TextStyle style { height, true, 0.06f, glowing ? colour.interpolatedWith (juce::Colours::white, 0.35f) : colour };
    if (glowing)
        art::drawGlowingText (g, text, area, style, colour);
    else
        art::drawText (g, text, area, style);
}

void drawBarButton (juce::Graphics& g, const ButtonLook& look, juce::Rectangle<float> area, bool on)
{
    // Only one of pressed and lit can be true. Momentary buttons can be pressed, latching buttons
    // can be lit.
    const bool pressed = look.momentary && on;
    const bool lit = ! look.momentary && on;
    // The extra pixel trimmed at the bottom leaves room for the shadow, which is offset 1 px down.
    // A pressed body shifts 0.6 px down.
    const auto body = area.reduced (1.0f).withTrimmedBottom (1.0f).translated (0.0f, pressed ? 0.6f : 0.0f);
    juce::Path outline;
    outline.addRoundedRectangle (body, 2.5f);
    art::drawShadow (g, outline, juce::Colour (pressed ? 0x90000000 : 0xd0000000), pressed ? 1 : 2, { 0, pressed ? 0 : 1 });
    const auto top = pressed ? juce::Colour (0xff2c2d30) : juce::Colour (0xff55575c);
    const auto bottom = pressed ? juce::Colour (0xff1c1d1f) : juce::Colour (0xff26272a);
    art::fillVertical (g, outline, body, top, bottom);
    art::drawBevel (g, body, 2.5f, 1.0f, juce::Colour (pressed ? 0x30ffffff : 0x70ffffff), juce::Colour (0xa0000000), false);

    const auto inside = body.reduced (2.0f, 1.5f);
    // With a 12 px frame, the body is 9 px high and the inside 6 px, so the text is 4 px; the text
    // is never taller than 8 px.
    const float textHeight = juce::jmin (8.0f, inside.getHeight() - 2.0f);
    switch (look.face)
    {
        case Face::text:
            // Latching buttons show lamp colour with a glow when on and dim ink when off.
            // Momentary buttons always use the lamp colour without a glow.
            drawFaceText (g, art::utf8 (look.text), inside, textHeight,
                          lit ? look.lamp : (look.momentary ? look.lamp : art::palette::barInkDim), lit);
            break;
        case Face::pair:
        {
            // Each letter gets half the width, with a 1 px dark divider between them. Frame 0
            // lights the first letter and frame 1 the second; the other letter is darkened dim
            // ink.
            const auto left = inside.withWidth (inside.getWidth() * 0.5f);
            const auto right = inside.withTrimmedLeft (inside.getWidth() * 0.5f);
            g.setColour (juce::Colour (0x80000000));
            g.fillRect (juce::Rectangle<float> (inside.getCentreX() - 0.5f, inside.getY() + 1.0f, 1.0f, inside.getHeight() - 2.0f));
            const juce::String text (look.text);
            drawFaceText (g, text.substring (0, 1), left, textHeight + 1.0f, on ? art::palette::barInkDim.darker (0.3f) : look.lamp, ! on);
            drawFaceText (g, text.substring (1, 2), right, textHeight + 1.0f, on ? look.lamp : art::palette::barInkDim.darker (0.3f), on);
            break;
        }
        default:
        {
            // Bar icons take 62% of the shorter inside side. They are stroked in lamp colour
            // without a glow in both frames.
            const float side = juce::jmin (inside.getWidth(), inside.getHeight()) * 0.62f;
            const auto box = juce::Rectangle<float> (side, side).withCentre (inside.getCentre());
            auto icon = iconPath (look.face, box);
            strokeIcon (g, icon, 1.3f, look.lamp, false);
            break;
        }
    }
}

void drawRoundButton (juce::Graphics& g, const ButtonLook& look, juce::Rectangle<float> area, bool on)
{
    const float side = juce::jmin (area.getWidth(), area.getHeight());
    const auto c = area.getCentre();
    // Taking one pixel off the radius keeps the shadow inside the frame.
    const float r = side * 0.5f - 1.0f;
    const auto ring = juce::Rectangle<float> (2 * r, 2 * r).withCentre (c);
    juce::Path outline;
    outline.addEllipse (ring);
    art::drawShadow (g, outline, juce::Colour (0xc0000000), 2, { 0, 1 });
    // Chrome bezel.
    juce::ColourGradient bezel (juce::Colour (0xffe6e7e9), c.x - r, c.y - r, juce::Colour (0xff4a4b4e), c.x + r * 0.6f,
                                c.y + r, false);
    g.setGradientFill (bezel);
    g.fillEllipse (ring);

    // A lamp face becomes the whole cap, with a halo radius of 0 and no dome, icon or shine. That
    // is why the function returns early.
    const float capRadius = r * 0.78f;
    if (look.face == Face::lamp)
    {
        art::drawLamp (g, c, capRadius, look.lamp, on, 0.0f);
        return;
    }
    const auto cap = juce::Rectangle<float> (2 * capRadius, 2 * capRadius).withCentre (c);
    // The final `true` makes the gradient radial, centred up and left of the middle, so the dome's
    // light spot sits off-centre.
    juce::ColourGradient dome (juce::Colour (0xff3e3f42), c.x - capRadius * 0.4f, c.y - capRadius * 0.6f,
                               juce::Colour (0xff0f0f10), c.x + capRadius * 0.5f, c.y + capRadius, true);
    g.setGradientFill (dome);
    g.fillEllipse (cap);
    if (on)
        art::drawGlow (g, c, capRadius, look.lamp.withAlpha (0.35f));
    const auto iconBox = juce::Rectangle<float> (capRadius * 1.15f, capRadius * 1.15f).withCentre (c);
    // The stroke width grows with size but is never below 1 px; a 24 px side gives 1.8.
    strokeIcon (g, iconPath (look.face, iconBox), juce::jmax (1.0f, side * 0.075f),
                on ? look.lamp.interpolatedWith (juce::Colours::white, 0.3f) : juce::Colour (0xff8a8c90), on);
    // The dome's highlight.
    juce::ColourGradient shine (juce::Colour (0x50ffffff), c.x, cap.getY(), juce::Colour (0x00ffffff), c.x, c.y, false);
    g.setGradientFill (shine);
    g.fillEllipse (cap.reduced (capRadius * 0.15f, 0.0f).withHeight (capRadius));
}

void drawSlideSwitch (juce::Graphics& g, const ButtonLook& look, juce::Rectangle<float> area, bool on)
{
    const auto track = area.reduced (1.0f, 1.0f);
    // A corner of nearly half the height turns the track into a pill.
    art::drawDisplayWindow (g, track, track.getHeight() * 0.5f - 0.5f, art::palette::display);
    // The lamp the slider uncovers when on.
    const auto window = track.reduced (3.0f, 3.0f).withWidth (track.getWidth() * 0.45f - 3.0f);
    art::drawLampBar (g, window, 1.5f, look.lamp, on);
    const float knobWidth = track.getWidth() * 0.5f;
    const auto knob = track.reduced (1.0f).withWidth (knobWidth - 1.0f)
                          .withX (on ? track.getRight() - knobWidth : track.getX() + 1.0f);
    juce::Path outline;
    outline.addRoundedRectangle (knob, knob.getHeight() * 0.5f);
    art::drawShadow (g, outline, juce::Colour (0xc0000000), 1, { 0, 1 });
    art::fillVertical (g, outline, knob, juce::Colour (0xfff0f0ee), juce::Colour (0xff7a7c80));
    g.setColour (juce::Colour (0x60000000));
    // Three grip ridges 2 px apart across the knob's centre.
    for (float dx : { -2.0f, 0.0f, 2.0f })
        g.fillRect (juce::Rectangle<float> (knob.getCentreX() + dx - 0.4f, knob.getY() + 2.0f, 0.8f, knob.getHeight() - 4.0f));
}
} // namespace

juce::Image drawButtonStrip (const PictureInfo& info)
{
    // The look is found once and captured by reference for all frames.
    const auto& look = lookFor (info.id);
    return art::drawStrip (info, [&] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        // Any frame other than 1 is drawn off.
        const bool on = frame == 1;
        switch (look.body)
        {
            case Body::bar: drawBarButton (g, look, area, on); break;
            case Body::round: drawRoundButton (g, look, area, on); break;
            case Body::slide: drawSlideSwitch (g, look, area, on); break;
        }
    });
}
