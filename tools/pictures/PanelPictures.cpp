/*
 * Paints the panel's fixed art: the whole background, the top and output bars, and the cabinet
 * emblem. Each goes through art::drawSingle with a lambda that receives the picture's area. The
 * background is built back to front: tolex covering, baffle, speaker cones clipped to the baffle,
 * cabinet row labels, faceplate, brand, then control labels, so each step lands on top of the
 * earlier ones. Positions for labels and knob scales come from panel::boundsOf, which ties printed
 * text to the placement table; the remaining coordinates are fixed editor pixels that have to
 * agree with that table. Each textured surface gets its own constant seed (101, 202, 303, 404,
 * 505).
 */
#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"
#include "tools/pictures/ArtText.h"
#include "tools/pictures/ArtTextures.h"
#include "tools/pictures/MicPadPictures.h"
#include "tools/pictures/PanelLayout.h"

#include <cmath>

namespace
{
using panel::boundsOf;
constexpr float pi = juce::MathConstants<float>::pi;

// The faceplate with the amplifier and effect controls, and the cabinet's baffle below.
const juce::Rectangle<float> faceplateArea { 8.0f, 34.0f, 634.0f, 119.0f };
// Both rectangles are in editor pixels. The faceplate spans y 34..153, above the cabinet rows that
// start at 160. The baffle rectangle also serves as the clip for the speaker cones in
// drawBackground.
const juce::Rectangle<float> baffleArea { 5.0f, 159.0f, 640.0f, 316.0f };

// Bold ink lettering with 0.08 tracking. Callers change height, tracking or justification on the
// returned copy.
art::TextStyle plateLabel (float height = 8.0f)
{
    return { height, true, 0.08f, art::palette::faceplateInk };
}

void printOnPlate (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   const art::TextStyle& style)
{
    // Every faceplate label goes through the engraved text with the faceplate highlight as its
    // second colour, so all plate print shares one look.
    art::drawEngravedText (g, text, area, style, art::palette::faceplateHighlight);
}

void drawTolex (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The texture is made at the area's size, truncated to whole pixels, and drawn at the
    // truncated origin.
    const auto texture = art::tolexTexture (static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()),
                                            art::palette::tolex, 101u);
    g.drawImageAt (texture, static_cast<int> (area.getX()), static_cast<int> (area.getY()));
    // Light falls from above: the lower part of the covering lies in shade.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x14ffffff), 0.0f, area.getY(), juce::Colour (0x30000000),
                                             0.0f, area.getBottom(), false));
    // The gradient is laid over the texture, brightening the top faintly and darkening towards the
    // bottom.
    g.fillRect (area);
}

void drawPiping (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    // Draws three strokes around the area: a dark one shifted 0.8 down as a drop shadow, the cord
    // itself shading to 45% darker at the bottom, and a thin light line lifted 0.3 as a highlight.
    // Each corner radius grows with its expansion, so the strokes follow the plate's 5 px corner.
    g.setColour (juce::Colour (0x90000000));
    g.drawRoundedRectangle (area.expanded (3.2f).translated (0.0f, 0.8f), corner + 3.0f, 1.6f);
    juce::ColourGradient cord (art::palette::piping, 0.0f, area.getY(), art::palette::piping.darker (0.45f), 0.0f,
                               area.getBottom(), false);
    g.setGradientFill (cord);
    g.drawRoundedRectangle (area.expanded (2.6f), corner + 2.6f, 1.8f);
    g.setColour (juce::Colour (0x60ffffff));
    g.drawRoundedRectangle (area.expanded (2.9f).translated (0.0f, -0.3f), corner + 2.9f, 0.5f);
}

void drawFaceplate (juce::Graphics& g)
{
    const auto area = faceplateArea;
    juce::Path plate;
    plate.addRoundedRectangle (area, 5.0f);
    // The shadow and piping go down before the textured plate, so the plate covers the part of the
    // shadow beneath it.
    art::drawShadow (g, plate, juce::Colour (0xc0000000), 6, { 0, 3 });
    drawPiping (g, area, 5.0f);
    const auto metal = art::brushedMetalTexture (static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()),
                                                 art::palette::faceplate, 202u);
    art::fillWithTexture (g, plate, metal, area.getTopLeft());
    // A broad sheen across the upper half, shade towards the bottom.
    juce::ColourGradient sheen (juce::Colour (0x38ffffff), 0.0f, area.getY(), juce::Colour (0x00ffffff), 0.0f,
                                area.getY() + area.getHeight() * 0.45f, false);
    // The sheen fades from faint white at the top to nothing at 45% of the height, with a weaker
    // stop a quarter of the way down. A second gradient then darkens from the centre line to the
    // bottom.
    sheen.addColour (0.25, juce::Colour (0x10ffffff));
    g.setGradientFill (sheen);
    g.fillPath (plate);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), 0.0f, area.getCentreY(), juce::Colour (0x28000000),
                                             0.0f, area.getBottom(), false));
    g.fillPath (plate);
    art::drawBevel (g, area, 5.0f, 1.2f, juce::Colour (0xa0fff8e6), juce::Colour (0x90000000), false);

    // The screws sit 8.5 px in from the plate's left and right edges. The last argument depends on
    // x: 0.765 for the left pair and 6.935 for the right pair.
    for (auto corner : { juce::Point<float> (16.5f, 42.5f), juce::Point<float> (633.5f, 42.5f),
                         juce::Point<float> (16.5f, 144.5f), juce::Point<float> (633.5f, 144.5f) })
        art::drawScrew (g, corner, 3.4f, 0.6f + corner.x * 0.01f);
}

// Dots around a knob for the ends and the steps of its travel.
void drawKnobScale (juce::Graphics& g, juce::Rectangle<float> knob)
{
    const auto c = knob.getCentre();
    for (int step = 0; step <= 10; ++step)
    {
        // Eleven dots at 30° steps from -150° to +150°, covering 300° of travel with step 5 in the
        // middle. The two ends and the middle dot get the larger radius.
        const float angle = (-150.0f + 30.0f * static_cast<float> (step)) * pi / 180.0f;
        const bool major = step == 0 || step == 5 || step == 10;
        // The dots lie 21.3 px from the knob box's centre, which is (133, 110) for the gain knob.
        const auto p = art::pointOnCircle (c, 21.3f, angle);
        const float r = major ? 1.25f : 0.8f;
        // Each dot is drawn twice: a highlight 0.7 px lower, then the ink dot on top, so it reads
        // as pressed into the plate.
        g.setColour (art::palette::faceplateHighlight);
        g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (p.translated (0.0f, 0.7f)));
        g.setColour (art::palette::faceplateInk);
        g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (p));
    }
}

// A section title with a rule to each side, e.g. ---- AMPLIFIER ----.
void drawSectionTitle (juce::Graphics& g, const juce::String& title, float left, float right, float y)
{
    auto style = plateLabel (7.5f);
    style.tracking = 0.22f;
    // Measured with the same font settings as the printed style, so the gap left for the rules
    // fits the text.
    const float textWidth = art::font (style.height, true, style.tracking).getStringWidthFloat (title);
    const float centre = 0.5f * (left + right);
    // The text box extends 4 px beyond the text on each side, and the rules stop 6 px from the
    // text. For AMPLIFIER between 111 and 385, everything centres on 248.
    printOnPlate (g, title, { centre - textWidth * 0.5f - 4.0f, y - 5.0f, textWidth + 8.0f, 10.0f }, style);
    for (auto [from, to] : { std::pair { left, centre - textWidth * 0.5f - 6.0f },
                             std::pair { centre + textWidth * 0.5f + 6.0f, right } })
    {
        // A rule shorter than 4 px is skipped, which happens when the title nearly fills the span.
        if (to - from < 4.0f)
            continue;
        g.setColour (art::palette::faceplateHighlight);
        g.fillRect (juce::Rectangle<float> (from, y + 0.6f, to - from, 0.7f));
        g.setColour (art::palette::faceplateInk.withAlpha (0.85f));
        g.fillRect (juce::Rectangle<float> (from, y - 0.2f, to - from, 0.8f));
    }
}

void drawBrand (juce::Graphics& g)
{
    // The maker's name in slanted bold at the left, the model's name across the middle.
    art::TextStyle maker = plateLabel (21.0f);
    maker.tracking = 0.02f;
    maker.justification = juce::Justification::centredLeft;
    {
        // The saved state confines the shear to the maker's name; the model name and section
        // titles print unslanted.
        juce::Graphics::ScopedSaveState state (g);
        // The shear moves x by -0.18 × y. Around the text's middle at y = 51 that is about -9.2
        // px, which the 10 px translation roughly cancels, keeping the name near its box.
        g.addTransform (juce::AffineTransform::shear (-0.18f, 0.0f).translated (10.0f, 0.0f));
        printOnPlate (g, "Talven", { 24.0f, 38.0f, 100.0f, 26.0f }, maker);
    }
    art::TextStyle model = plateLabel (14.0f);
    model.tracking = 0.28f;
    printOnPlate (g, "HOLLOWMERE SALTMERAN", { 190.0f, 40.0f, 270.0f, 16.0f }, model);

    drawSectionTitle (g, "AMPLIFIER", 111.0f, 385.0f, 72.0f);
    drawSectionTitle (g, "EFFECTS", 451.0f, 634.0f, 72.0f);
}

void drawAmpLabels (juce::Graphics& g)
{
    struct KnobLabel
    {
        const char* widget;
        const char* text;
    };
    // Each widget name has to match a placement row, or placementOf falls back to the top bar and
    // the print lands there.
    static constexpr KnobLabel knobs[] = {
        { "ampGainKnob_", "GAIN" },     { "ampLowKnob_", "LOW" },       { "ampMidKnob_", "MID" },
        { "ampHighKnob_", "HIGH" },     { "ampPresKnob_", "PRESENCE" }, { "ampMasterKnob_", "MASTER" },
        { "fxSpeedKnob_", "SPEED" },    { "fxDepthKnob_", "DEPTH" },    { "fxReverbKnob_", "REVERB" },
    };
    for (const auto& knob : knobs)
    {
        // The scale and label follow the knob's placement, so moving a knob in PanelLayout moves
        // its print as well.
        const auto bounds = boundsOf (knob.widget);
        drawKnobScale (g, bounds);
        // Labels sit at y 136, just below the knob boxes that end at 135 (85 + 50), and are
        // widened by 1 px on each side.
        printOnPlate (g, knob.text, { bounds.getX() - 1.0f, 136.0f, bounds.getWidth() + 2.0f, 10.0f }, plateLabel (7.8f));
    }

    auto left = plateLabel (7.5f);
    left.justification = juce::Justification::centredLeft;
    const auto type = boundsOf ("ampTypeSwitch_");
    printOnPlate (g, "TYPE", { type.getX() - 8.0f, 67.0f, type.getWidth() + 16.0f, 10.0f }, plateLabel (7.0f));
    const char* letters[] = { "A", "B", "C" };
    for (int i = 0; i < 3; ++i)
        printOnPlate (g, letters[i], { type.getRight() + 3.0f, type.getY() + 6.0f + 11.0f * static_cast<float> (i) - 5.0f, 12.0f, 10.0f }, left);
    const auto channel = boundsOf ("ampChannelSwitch_");
    printOnPlate (g, "CLEAN", { channel.getRight() + 3.0f, channel.getY() + 1.0f, 38.0f, 10.0f }, left);
    // CLEAN aligns with the switch's top and DRIVE with its bottom. For the switch spanning
    // 119..143, their boxes start at 120 and 132.
    printOnPlate (g, "DRIVE", { channel.getRight() + 3.0f, channel.getBottom() - 11.0f, 38.0f, 10.0f }, left);

    const auto ampOn = boundsOf ("ampOnSwitch_");
    printOnPlate (g, "AMP", { ampOn.getX(), 86.0f, ampOn.getWidth(), 10.0f }, plateLabel (7.5f));
    const auto sync = boundsOf ("fxSyncButton_");
    // SYNC and ON take their button's own y and height, so they stay vertically centred on the
    // button.
    printOnPlate (g, "SYNC", { sync.getRight() + 3.0f, sync.getY(), 30.0f, sync.getHeight() }, left);
    const auto fxOn = boundsOf ("fxOnSwitch_");
    printOnPlate (g, "ON", { fxOn.getRight() + 3.0f, fxOn.getY(), 30.0f, fxOn.getHeight() }, left);
}

void drawBaffle (juce::Graphics& g)
{
    const auto area = baffleArea;
    juce::Path opening;
    opening.addRoundedRectangle (area, 4.0f);
    const auto wood = art::paintedWoodTexture (static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()),
                                               art::palette::baffle, 303u);
    art::fillWithTexture (g, opening, wood, area.getTopLeft());
    // The covering's edge throws a shadow into the opening.
    juce::ColourGradient shade (juce::Colour (0xb0000000), 0.0f, area.getY(), juce::Colour (0x00000000), 0.0f,
                                area.getY() + 14.0f, false);
    g.setGradientFill (shade);
    g.fillPath (opening);
    art::drawBevel (g, area, 4.0f, 1.4f, juce::Colour (0x38ffffff), juce::Colour (0xd0000000), true);
    // The baffle is screwed to the cabinet at its corners.
    for (auto corner : { juce::Point<float> (13.5f, 167.5f), juce::Point<float> (636.5f, 167.5f),
                         juce::Point<float> (13.5f, 464.5f), juce::Point<float> (636.5f, 464.5f) })
        art::drawScrew (g, corner, 3.0f, 2.1f + corner.y * 0.01f);
}

// The cabinet panel's rows: what each side's toggle does, printed at the panel's edges.
void drawCabinetRowLabels (juce::Graphics& g)
{
    art::TextStyle style { 6.8f, true, 0.06f, art::palette::barInkDim };
    const char* rows[] = { "CAB", "PHASE", "ANGLE" };
    for (int row = 0; row < 3; ++row)
    {
        // Rows start at 160 and step 26, matching the cabinet rows at y 160, 186 and 212. The 5 px
        // offset centres 10 px text on the 20 px toggles, giving 165, 191 and 217.
        const float y = 160.0f + 26.0f * static_cast<float> (row) + 5.0f;
        style.justification = juce::Justification::centredRight;
        // The left label ends at x 37, 2 px before the left toggles at 39. The right label starts
        // at 613, 2 px after the right toggles end at 611.
        art::drawText (g, rows[row], { 7.0f, y, 30.0f, 10.0f }, style);
        style.justification = juce::Justification::centredLeft;
        art::drawText (g, rows[row], { 613.0f, y, 30.0f, 10.0f }, style);
    }
}
} // namespace

juce::Image drawBackground (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        drawTolex (g, area);
        drawBaffle (g);
        {
            juce::Graphics::ScopedSaveState state (g);
            // The clip keeps the speaker cones inside the baffle's opening. The saved state drops
            // the clip again before the row labels and faceplate are drawn.
            g.reduceClipRegion (baffleArea.toNearestInt());
            drawSpeakerCones (g);
        }
        // Row labels and the faceplate come after the cones, so nothing from the speakers covers
        // them.
        drawCabinetRowLabels (g);
        drawFaceplate (g);
        drawBrand (g);
        drawAmpLabels (g);
    });
}

namespace
{
art::TextStyle barLabel (float height = 7.0f)
{
    return { height, true, 0.08f, art::palette::barInk };
}

// A gunmetal bar: brushed along its length, lit at its upper edge.
void drawBar (juce::Graphics& g, juce::Rectangle<float> area, std::uint32_t seed)
{
    const auto metal = art::brushedMetalTexture (static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()),
                                                 art::palette::barMetal, seed);
    // The texture is drawn at 0, 0 rather than at the area's origin, so the bar's area is expected
    // to start at the picture's corner.
    g.drawImageAt (metal, 0, 0);
    // A sheen runs top to bottom with a faint light stop at 45%. Then a 1 px light top edge and a
    // 1 px dark bottom edge are added.
    juce::ColourGradient sheen (juce::Colour (0x30ffffff), 0.0f, 0.0f, juce::Colour (0x28000000), 0.0f, area.getBottom(), false);
    sheen.addColour (0.45, juce::Colour (0x08ffffff));
    g.setGradientFill (sheen);
    g.fillRect (area);
    g.setColour (juce::Colour (0x60ffffff));
    g.fillRect (area.withHeight (1.0f));
    g.setColour (juce::Colour (0xc0000000));
    g.fillRect (area.withTop (area.getBottom() - 1.0f));
}

// A groove between sections of a bar.
void drawGroove (juce::Graphics& g, float x, float top, float bottom)
{
    // A dark 1 px line with a light 1 px line to its right, forming a groove 2 px wide that starts
    // at x.
    g.setColour (juce::Colour (0xa0000000));
    g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
    g.setColour (juce::Colour (0x30ffffff));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, top, 1.0f, bottom - top));
}

void drawWindow (juce::Graphics& g, juce::Rectangle<float> area)
{
    art::drawDisplayWindow (g, area, 3.0f, art::palette::display);
}
} // namespace

juce::Image drawTopBar (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        drawBar (g, area, 404u);
        // The windows sit behind PanelLayout's menu text areas; for example, 1..57 surrounds
        // inChannelMenu_'s text at 2..56.
        drawWindow (g, { 1.0f, 6.5f, 56.0f, 18.0f });    // input routing menu
        drawWindow (g, { 169.0f, 4.0f, 170.0f, 22.0f }); // preset menu and its arrows
        // The meter's bezel.
        drawWindow (g, { 87.5f, 7.5f, 46.0f, 15.0f });
        auto small = barLabel (6.5f);
        small.justification = juce::Justification::centredLeft;
        art::drawText (g, "IN", { 89.0f, 22.5f, 20.0f, 7.0f }, small);

        const auto gateOn = boundsOf ("gateOnSwitch_");
        art::drawText (g, "GATE", { gateOn.getX() - 2.0f, 3.0f, gateOn.getWidth() + 4.0f, 9.0f }, barLabel());
        const char* gateKnobs[][2] = { { "gateThrKnob_", "THR" }, { "gateAttKnob_", "ATT" }, { "gateDecKnob_", "DEC" } };
        for (const auto& knob : gateKnobs)
        {
            const auto b = boundsOf (knob[0]);
            // Each gate label is a 22 px box centred on its knob. The threshold knob's centre at
            // 494.5 gives a box from 483.5 to 505.5.
            art::drawText (g, knob[1], { b.getCentreX() - 11.0f, 3.0f, 22.0f, 9.0f }, barLabel (6.5f));
        }
        // The grooves separate the bar's sections. For example, 137 falls between the meter, which
        // ends at 132, and the file button at 140.
        for (float x : { 137.0f, 341.0f, 445.0f, 554.0f })
            drawGroove (g, x, 3.0f, 27.0f);
    });
}

juce::Image drawOutputBar (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        drawBar (g, area, 505u);
        // The product's name and maker, where the about box opens.
        auto name = barLabel (7.6f);
        name.tracking = 0.1f;
        art::drawText (g, "HOLLOWMERE", { 10.0f, 7.0f, 80.0f, 9.0f }, name);
        auto maker = barLabel (6.6f);
        maker.colour = art::palette::barInkDim;
        maker.tracking = 0.16f;
        art::drawText (g, art::utf8 ("SALTMERAN \xc2\xb7 Talven"), { 8.0f, 16.5f, 84.0f, 8.0f }, maker);

        drawGroove (g, 93.0f, 3.0f, 27.0f);
        art::drawText (g, "IR", { 95.5f, 3.0f, 9.5f, 24.0f }, barLabel (6.5f));
        // The window spans 183..510, around the IR menu text at 185..475 and both arrows, which
        // end at 508.
        drawWindow (g, { 183.0f, 3.0f, 327.0f, 24.0f }); // impulse-response menu and its arrows
        drawGroove (g, 513.0f, 3.0f, 27.0f);
        // CLIP prints below the light at 558..570, in a box from 552 to 576 centred on 564.
        art::drawText (g, "CLIP", { 552.0f, 21.5f, 24.0f, 7.0f }, barLabel (6.0f));
        auto out = barLabel (8.0f);
        out.justification = juce::Justification::centredLeft;
        art::drawText (g, "OUT", { 610.0f, 10.0f, 36.0f, 10.0f }, out);
    });
}

juce::Image drawCabinetEmblem (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        // A shield: straight top, sides curving to a point.
        const auto shieldArea = area.reduced (1.5f, 1.0f);
        juce::Path shield;
        const float l = shieldArea.getX(), r = shieldArea.getRight(), t = shieldArea.getY(), b = shieldArea.getBottom();
        const float cx = shieldArea.getCentreX();
        shield.startNewSubPath (l, t + 2.0f);
        // The top edge bows upward between the two upper corners at t + 2.
        shield.quadraticTo (cx, t - 1.0f, r, t + 2.0f);
        shield.lineTo (r, t + shieldArea.getHeight() * 0.5f);
        // The lower half curves from each side down to the point at the bottom centre.
        shield.quadraticTo (r, b - 6.0f, cx, b);
        shield.quadraticTo (l, b - 6.0f, l, t + shieldArea.getHeight() * 0.5f);
        shield.closeSubPath();
        art::drawShadow (g, shield, juce::Colour (0xa0000000), 2, { 0, 1 });
        art::fillVertical (g, shield, shieldArea, juce::Colour (0xffe8d5a2), juce::Colour (0xff8a6c34));
        // A copy of the outline is scaled to 78% width and 80% height around a point 1 px above
        // the centre, forming the dark inner field.
        const auto inner = shield.createPathWithRoundedCorners (0.0f);
        juce::Path innerShield (inner);
        innerShield.applyTransform (juce::AffineTransform::scale (0.78f, 0.8f, cx, shieldArea.getCentreY() - 1.0f));
        art::fillVertical (g, innerShield, shieldArea, juce::Colour (0xff2a2520), juce::Colour (0xff100e0c));
        const art::TextStyle mono { 17.0f, true, 0.0f, juce::Colour (0xffe8d5a2) };
        // The letter's box starts 5 px below the top, inside the inner field.
        art::drawEngravedText (g, "T", { l, t + 5.0f, shieldArea.getWidth(), 17.0f }, mono, juce::Colour (0x80000000));
    });
}
