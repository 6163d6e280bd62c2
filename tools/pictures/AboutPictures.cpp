/*
 * Draws two fixed pictures for an about box: the box itself and a round close button. Each is
 * painted through art::drawSingle into a blank image sized by the PictureInfo it is given. The box
 * is drawn in layers, back to front: a tolex background, then the card, then text and rules placed
 * at fixed coordinates inside the card. The close button is a bezel ring, a domed cap and a cross.
 */
#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"
#include "tools/pictures/ArtText.h"
#include "tools/pictures/ArtTextures.h"

namespace
{
// The card: ivory paper inside a tolex frame. The box prints its version (dark grey,
// height 15) at 90, 105, 350 x 16, so that stretch of the card stays plain and light.
const juce::Rectangle<float> card { 16.0f, 26.0f, 428.0f, 339.0f };

// Builds a text style in the card's one dark ink colour, so each call only chooses size, weight
// and alignment.
art::TextStyle ink (float height, bool bold, juce::Justification justification = juce::Justification::centred)
{
    return { height, bold, 0.0f, juce::Colour (0xff2a241c), justification };
}

// Order matters here: shadow, then texture, then a tint, then the inset border. Each layer paints
// over the one before it.
void drawCard (juce::Graphics& g)
{
    juce::Path paper;
    paper.addRoundedRectangle (card, 3.0f);
    art::drawShadow (g, paper, juce::Colour (0xc0000000), 5, { 0, 2 });
    // The float size is truncated to 428 x 339 pixels. A fixed seed is passed for the texture.
    const auto texture = art::brushedMetalTexture (static_cast<int> (card.getWidth()), static_cast<int> (card.getHeight()),
                                                   juce::Colour (0xfff1ead8), 606u);
    art::fillWithTexture (g, paper, texture, card.getTopLeft());
    // A faint light-to-dark wash runs from the card's top edge to its bottom edge, laid over the
    // texture.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x20ffffff), 0.0f, card.getY(), juce::Colour (0x18000000), 0.0f,
                                             card.getBottom(), false));
    g.fillPath (paper);
    g.setColour (juce::Colour (0xff9c8656));
    // The thin border sits 5 units inside the paper's edge.
    g.drawRoundedRectangle (card.reduced (5.0f), 2.0f, 0.8f);
}

void drawRule (juce::Graphics& g, float y, float left, float right)
{
    g.setColour (juce::Colour (0xff9c8656));
    g.fillRect (juce::Rectangle<float> (left, y, right - left, 0.8f));
}
} // namespace

juce::Image drawAboutBox (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        // The tolex is sized to the whole image and fills it, so it must be drawn before anything
        // else.
        const auto tolex = art::tolexTexture (static_cast<int> (area.getWidth()), static_cast<int> (area.getHeight()),
                                              art::palette::tolex, 707u);
        g.drawImageAt (tolex, 0, 0);
        g.setColour (art::palette::piping);
        g.drawRect (area.reduced (2.0f), 1.2f);
        // The card is drawn after the tolex and its piping, so it sits on top of both.
        drawCard (g);

        auto title = ink (30.0f, true);
        title.tracking = 0.16f;
        art::drawEngravedText (g, "HOLLOWMERE", { card.getX(), 38.0f, card.getWidth(), 34.0f }, title, juce::Colour (0x80ffffff));
        auto subtitle = ink (15.0f, true);
        subtitle.tracking = 0.5f;
        art::drawText (g, "SALTMERAN", { card.getX(), 72.0f, card.getWidth(), 18.0f }, subtitle);

        // The label is bottom-right aligned in the box from x 30 to 86, at the same y (105) as the
        // version the box prints at x 90. The two read as one line.
        art::drawText (g, "Version", { 30.0f, 105.0f, 56.0f, 16.0f }, ink (11.0f, false, juce::Justification::bottomRight));
        drawRule (g, 132.0f, 40.0f, 420.0f);

        const char* lines[] = {
            "Guitar amplifier simulator",
            "Three amplifier types, each with a Clean and a Drive channel",
            "Noise gate \xc2\xb7 Tremolo \xc2\xb7 Spring reverb \xc2\xb7 Limiter",
            "Two cabinets with microphones \xc2\xb7 Impulse-response loader",
        };
        // Four lines, stepped 19 apart, start at y 146, 165, 184 and 203. The last one ends at
        // 219, above the rule at 232.
        float y = 146.0f;
        for (const auto* line : lines)
        {
            // The strings hold UTF-8 byte escapes, so they go through art::utf8 rather than being
            // passed as plain char text.
            art::drawText (g, art::utf8 (line), { card.getX() + 10.0f, y, card.getWidth() - 20.0f, 16.0f }, ink (11.0f, false));
            y += 19.0f;
        }
        drawRule (g, 232.0f, 40.0f, 420.0f);
        art::drawText (g, "Made by Talven", { card.getX(), 246.0f, card.getWidth(), 18.0f }, ink (13.0f, true));
        art::drawText (g, art::utf8 ("Built with JUCE \xc2\xb7 Typeface DejaVu Sans"), { card.getX(), 268.0f, card.getWidth(), 15.0f },
                       ink (10.0f, false));

        // The maker's mark at the foot of the card.
        auto mark = ink (24.0f, true);
        mark.colour = juce::Colour (0xff7d6a40);
        {
            // The saved state undoes the shear once the block ends, so later drawing is not
            // slanted.
            juce::Graphics::ScopedSaveState state (g);
            // The shear moves each point by -0.18 times its y. At y 300 that is -54, and the 60
            // translation brings it back to +6. At y 334 the net shift is about 0, so the slanted
            // text stays over the card.
            g.addTransform (juce::AffineTransform::shear (-0.18f, 0.0f).translated (60.0f, 0.0f));
            art::drawEngravedText (g, "Talven", { card.getX(), 300.0f, card.getWidth(), 34.0f }, mark, juce::Colour (0x80ffffff));
        }
    });
}

juce::Image drawAboutClose (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        // The half-unit inset keeps the antialiased rim inside the image.
        const auto disc = area.reduced (0.5f);
        // The diagonal gradient lights the rim at the top left and darkens it at the bottom right.
        juce::ColourGradient bezel (juce::Colour (0xffe6e7e9), disc.getX(), disc.getY(), juce::Colour (0xff4a4b4e),
                                    disc.getRight(), disc.getBottom(), false);
        g.setGradientFill (bezel);
        g.fillEllipse (disc);
        // The 1.6 inset leaves a ring of the bezel showing around the domed cap.
        const auto cap = disc.reduced (1.6f);
        juce::ColourGradient dome (juce::Colour (0xff4a4b4e), cap.getCentreX(), cap.getY(), juce::Colour (0xff111113),
                                   cap.getCentreX(), cap.getBottom(), false);
        g.setGradientFill (dome);
        g.fillEllipse (cap);
        // The cross's strokes run corner to corner of a square 3.6 inside the cap. The two
        // subpaths make the two separate strokes.
        const auto cross = cap.reduced (3.6f);
        juce::Path x;
        x.startNewSubPath (cross.getTopLeft());
        x.lineTo (cross.getBottomRight());
        x.startNewSubPath (cross.getTopRight());
        x.lineTo (cross.getBottomLeft());
        g.setColour (art::palette::barInk);
        g.strokePath (x, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}
