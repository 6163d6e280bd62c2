/*
 * Paints the dialog and alert pictures: framed backgrounds, engraved titles, two-frame buttons and
 * alert icons, each passed to art::drawSingle or art::drawStrip as a lambda that paints into its
 * area. Titles and buttons look up their words by PictureId in dialogTexts, so each such id needs
 * an entry there. Both backgrounds share drawFramedPanel and differ only in panel colour and
 * texture seed. Some fixed coordinates line up with where the contact sheet places these pictures,
 * so positions must change together.
 */
#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"
#include "tools/pictures/ArtText.h"
#include "tools/pictures/ArtTextures.h"

namespace
{
struct DialogText
{
    PictureId id;
    const char* text;
};

// The words of the titles and button faces.
constexpr DialogText dialogTexts[] = {
    { PictureId::dialogTitleSaveAs, "SAVE AS" },   { PictureId::dialogTitleLoad, "LOAD" },
    { PictureId::dialogButtonOk, "OK" },           { PictureId::dialogButtonCancel, "CANCEL" },
    { PictureId::dialogButtonSave, "SAVE" },       { PictureId::dialogButtonLoad, "LOAD" },
    { PictureId::dialogButtonNewFolder, "NEW FOLDER" },
};

// A linear search that returns the first matching entry; an unknown id asserts in debug builds and
// yields a default-constructed string.
juce::String textOf (PictureId id)
{
    for (const auto& entry : dialogTexts)
        if (entry.id == id)
            return entry.text;
    jassertfalse;
    return {};
}

// A frame of tolex with cream piping around a brushed panel.
void drawFramedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour panel, std::uint32_t seed)
{
    // The texture is sized to the area, truncated to whole pixels, and drawn at 0, 0, so the area
    // is expected to start at the origin.
    const auto tolex = art::tolexTexture (static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()),
                                          art::palette::tolex, seed);
    g.drawImageAt (tolex, 0, 0);
    const auto inner = area.reduced (7.0f);
    juce::Path plate;
    plate.addRoundedRectangle (inner, 3.0f);
    g.setColour (art::palette::piping.darker (0.2f));
    // The piping ring runs 2 pixels outside the inner plate, over the tolex.
    g.drawRoundedRectangle (inner.expanded (2.0f), 4.0f, 1.5f);
    const auto metal = art::brushedMetalTexture (static_cast<int> (inner.getWidth()), static_cast<int> (inner.getHeight()),
                                                 panel, seed + 1u);
    // The metal uses `seed + 1u` so that its grain differs from the tolex made from the same seed;
    // it is filled only inside the rounded plate.
    art::fillWithTexture (g, plate, metal, inner.getTopLeft());
    // A wash that is light at the top and dark at the bottom of the plate gives it a sense of
    // depth before the bevel is drawn.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x28ffffff), 0.0f, inner.getY(), juce::Colour (0x30000000), 0.0f,
                                             inner.getBottom(), false));
    g.fillPath (plate);
    art::drawBevel (g, inner, 3.0f, 1.0f, juce::Colour (0x60ffffff), juce::Colour (0xa0000000), false);
}
} // namespace

juce::Image drawDialogBackground (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        drawFramedPanel (g, area, art::palette::barMetal, 808u);
        // The well the file list sits in (rows 50 to 425 of the picture, and rows 60 to
        // 420 when the picture is shown at 550 x 400 with the list at 50 to 350).
        art::drawDisplayWindow (g, { 12.0f, 46.0f, area.getWidth() - 24.0f, 384.0f }, 3.0f, juce::Colour (0xff1a1b1d));
        // Each rule is a dark line with a light line one pixel below it, which reads as a groove;
        // one sits above the file-list well and one below it.
        for (float y : { 40.0f, 436.0f })
        {
            g.setColour (juce::Colour (0x70000000));
            g.fillRect (juce::Rectangle<float> (16.0f, y, area.getWidth() - 32.0f, 1.0f));
            g.setColour (juce::Colour (0x28ffffff));
            g.fillRect (juce::Rectangle<float> (16.0f, y + 1.0f, area.getWidth() - 32.0f, 1.0f));
        }
    });
}

juce::Image drawDialogTitle (const PictureInfo& info)
{
    return art::drawSingle (info, [&] (juce::Graphics& g, juce::Rectangle<float> area) {
        const art::TextStyle style { 15.0f, true, 0.18f, art::palette::barInk };
        // The title is set in a bold, widely spaced style with a dark engraving shade, and its
        // words come from the picture's id.
        art::drawEngravedText (g, textOf (info.id), area, style, juce::Colour (0xc0000000));
    });
}

juce::Image drawDialogButton (const PictureInfo& info)
{
    // The text is looked up once, outside the lambda, rather than once for each frame.
    const auto text = textOf (info.id);
    return art::drawStrip (info, [&] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        // Released: light metal with dark print; pressed: dark with light print.
        const bool pressed = frame == 1;
        // The pressed face drops half a pixel and the released face rises half a pixel, and the
        // shadow shrinks when pressed, so the button appears to sink.
        const auto body = area.reduced (2.0f, 2.0f).translated (0.0f, pressed ? 0.5f : -0.5f);
        juce::Path outline;
        outline.addRoundedRectangle (body, 4.0f);
        art::drawShadow (g, outline, juce::Colour (0xb0000000), pressed ? 1 : 2, { 0, pressed ? 0 : 1 });
        if (pressed)
            art::fillVertical (g, outline, body, juce::Colour (0xff2e3033), juce::Colour (0xff1a1b1d));
        else
            art::fillVertical (g, outline, body, juce::Colour (0xfff2f0ea), juce::Colour (0xffb4b1a8));
        art::drawBevel (g, body, 4.0f, 1.0f, juce::Colour (pressed ? 0x30ffffff : 0xc0ffffff), juce::Colour (0x90000000), false);
        // Pressed faces print amber text with a glow; released faces print dark text with a light
        // engraving.
        const art::TextStyle style { 11.0f, true, 0.12f, pressed ? art::palette::ledAmber : juce::Colour (0xff24201a) };
        if (pressed)
            art::drawGlowingText (g, text, body.reduced (6.0f, 0.0f), style, art::palette::ledAmber);
        else
            art::drawEngravedText (g, text, body.reduced (6.0f, 0.0f), style, juce::Colour (0x90ffffff));
    });
}

juce::Image drawAlertIcon (const PictureInfo& info)
{
    // Any id other than the warning icon gets the round face; the flag is captured by value into
    // the lambda.
    const bool warning = info.id == PictureId::alertIconWarning;
    return art::drawSingle (info, [=] (juce::Graphics& g, juce::Rectangle<float> area) {
        const auto box = area.reduced (3.0f);
        juce::Path shape;
        if (warning)
        {
            shape.addTriangle (box.getCentreX(), box.getY() + 1.0f, box.getRight(), box.getBottom() - 2.0f, box.getX(),
                               box.getBottom() - 2.0f);
            // Rounding the triangle's corners by 5 pixels softens its tips.
            shape = shape.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            shape.addEllipse (box);
        }
        art::drawShadow (g, shape, juce::Colour (0xa0000000), 2, { 0, 1 });
        if (warning)
            art::fillVertical (g, shape, box, juce::Colour (0xffffe26a), juce::Colour (0xffe9a910));
        else
            art::fillVertical (g, shape, box, juce::Colour (0xffc9cacc), juce::Colour (0xff7c7e82));
        g.setColour (juce::Colour (0xb0000000));
        g.strokePath (shape, juce::PathStrokeType (1.2f));

        g.setColour (juce::Colour (0xff1c1c1c));
        if (warning)
        {
            const float cx = box.getCentreX();
            juce::Path bar;
            bar.addRoundedRectangle (cx - 2.6f, box.getY() + 14.0f, 5.2f, 17.0f, 2.2f);
            g.fillPath (bar);
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ cx, box.getBottom() - 8.5f }));
            // Returning here keeps the face from being drawn over the warning triangle.
            return;
        }
        // A frowning face: two eyes and a downturned mouth.
        const auto c = box.getCentre();
        g.fillEllipse (juce::Rectangle<float> (5.0f, 6.0f).withCentre (c.translated (-8.0f, -6.0f)));
        g.fillEllipse (juce::Rectangle<float> (5.0f, 6.0f).withCentre (c.translated (8.0f, -6.0f)));
        juce::Path mouth;
        mouth.startNewSubPath (c.x - 11.0f, c.y + 13.0f);
        // The control point lies 10 pixels above both end points, so the curve arches upward and
        // reads as a frown.
        mouth.quadraticTo (c.x, c.y + 3.0f, c.x + 11.0f, c.y + 13.0f);
        g.strokePath (mouth, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

juce::Image drawAlertBackground (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        // Light paper inside the frame: the message is printed over it in black.
        drawFramedPanel (g, area, juce::Colour (0xffe8e2d2), 909u);
        g.setColour (juce::Colour (0x30000000));
        // A groove one pixel dark over one pixel light; in the contact sheet's alert it sits just
        // above the buttons, which are placed at row 154.
        g.fillRect (juce::Rectangle<float> (20.0f, 147.0f, area.getWidth() - 40.0f, 1.0f));
        g.setColour (juce::Colour (0x60ffffff));
        g.fillRect (juce::Rectangle<float> (20.0f, 148.0f, area.getWidth() - 40.0f, 1.0f));
    });
}
