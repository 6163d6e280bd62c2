#include "tools/pictures/PictureGroups.h"

#include "tools/pictures/ArtPalette.h"
#include "tools/pictures/ArtShapes.h"
#include "tools/pictures/ArtText.h"

namespace
{
// The sliders of the rows are 9 pixels high at the top of their background and carry a
// 10 x 8 thumb; the groove runs under the thumb's centre.
constexpr float thumbWidth = 10.0f;

// A translucent dark plate that keeps the row legible over the speakers.
void drawRowPlate (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xa0080808));
    g.fillRoundedRectangle (area, 3.0f);
    art::drawBevel (g, area, 3.0f, 1.0f, juce::Colour (0x30ffffff), juce::Colour (0x90000000), true);
}

void drawGroove (juce::Graphics& g, float left, float width, bool centreMark)
{
    const auto groove = juce::Rectangle<float> (left + thumbWidth * 0.5f - 1.0f, 2.5f, width - thumbWidth + 2.0f, 3.0f);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (groove, 1.5f);
    g.setColour (juce::Colour (0x40ffffff));
    g.fillRect (groove.withTop (groove.getBottom()).withHeight (0.7f));
    // Step marks under the groove: ends, quarters and (for balance and pan) the centre.
    for (int i = 0; i <= 4; ++i)
    {
        const float x = groove.getX() + 1.0f + (groove.getWidth() - 2.0f) * static_cast<float> (i) / 4.0f;
        const bool tall = i == 0 || i == 4 || (centreMark && i == 2);
        g.setColour (art::palette::barInkDim.withAlpha (tall ? 0.9f : 0.5f));
        g.fillRect (juce::Rectangle<float> (x - 0.4f, 6.5f, 0.8f, tall ? 2.5f : 1.5f));
    }
}

void drawRowLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification = juce::Justification::centred)
{
    const art::TextStyle style { 6.8f, true, 0.1f, art::palette::barInk, justification };
    art::drawText (g, text, area, style);
}

// One slider's groove and its labels: the title in the middle, the end marks at the ends.
void drawSliderRow (juce::Graphics& g, float left, float width, const char* title, const char* low,
                    const char* high, bool centreMark)
{
    drawGroove (g, left, width, centreMark);
    const juce::Rectangle<float> labels (left + 2.0f, 10.5f, width - 4.0f, 8.0f);
    drawRowLabel (g, title, labels);
    drawRowLabel (g, low, labels, juce::Justification::centredLeft);
    drawRowLabel (g, high, labels, juce::Justification::centredRight);
}
} // namespace

juce::Image drawMenuBackground (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        art::drawDisplayWindow (g, area.reduced (0.5f), 3.0f, art::palette::display);
    });
}

juce::Image drawSliderBackground (const PictureInfo& info)
{
    return art::drawSingle (info, [&] (juce::Graphics& g, juce::Rectangle<float> area) {
        drawRowPlate (g, area.reduced (0.5f));
        if (info.id == PictureId::monoBalanceBackground)
        {
            drawSliderRow (g, 0.0f, area.getWidth(), "BALANCE", "MIC 1", "MIC 2", true);
            return;
        }
        // Volume and pan; the second microphone's row is mirrored (pan at the left).
        const bool mirrored = info.id == PictureId::mic2VolPanBackground;
        const float volumeLeft = mirrored ? 124.0f : 0.0f, panLeft = mirrored ? 0.0f : 125.0f;
        drawSliderRow (g, volumeLeft, 116.0f, "VOLUME", "", "", false);
        drawSliderRow (g, panLeft, 116.0f, "PAN", "L", "R", true);
    });
}

juce::Image drawSliderThumb (const PictureInfo& info)
{
    return art::drawSingle (info, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        const auto body = area.reduced (0.5f);
        juce::Path outline;
        outline.addRoundedRectangle (body, 1.5f);
        art::fillVertical (g, outline, body, juce::Colour (0xfffafaf8), juce::Colour (0xff7d7f83));
        g.setColour (juce::Colour (0xb0000000));
        g.strokePath (outline, juce::PathStrokeType (0.7f));
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (juce::Rectangle<float> (body.getCentreX() - 0.5f, body.getY() + 1.5f, 1.0f, body.getHeight() - 3.0f));
    });
}
