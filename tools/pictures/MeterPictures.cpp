/*
 * Paints the input meter as a strip of segment rows and the clip light as a two-frame strip of a
 * single lamp. The contact sheet shows meter frame 6.
 */
#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"

juce::Image drawInputMeter (const PictureInfo& info)
{
    // Frame k lights the first k of nine segments: green, then amber, then red.
    const int segments = info.frames - 1;
    return art::drawStrip (info, [=] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        g.setColour (art::palette::display);
        g.fillRoundedRectangle (area.reduced (0.5f), 2.0f);
        const auto row = area.reduced (2.0f, 3.0f);
        // Nine segments share the row; if the row were 90 pixels wide, each pitch would be 10 and
        // each cell 9 pixels wide.
        const float pitch = row.getWidth() / static_cast<float> (segments);
        for (int i = 0; i < segments; ++i)
        {
            // Segments 0 to 5 are green, 6 and 7 amber, and 8 red.
            const auto colour = i < 6 ? art::palette::ledGreen : (i < 8 ? art::palette::ledAmber : art::palette::ledRed);
            const auto cell = juce::Rectangle<float> (row.getX() + pitch * static_cast<float> (i) + 0.5f, row.getY(),
                                                      pitch - 1.0f, row.getHeight());
            // Frame 0 leaves every segment unlit.
            art::drawLampBar (g, cell, 0.8f, colour, i < frame);
        }
    });
}

juce::Image drawClipLight (const PictureInfo& info)
{
    return art::drawStrip (info, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        // Lit on frame 1 and dark on any other frame.
        art::drawLamp (g, area.getCentre(), area.getWidth() * 0.5f - 2.0f, art::palette::ledRed, frame == 1,
                       area.getWidth() * 0.5f);
    });
}
