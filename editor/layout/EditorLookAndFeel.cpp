#include "editor/layout/EditorLookAndFeel.h"

#include "editor/resources/BuiltInPictures.h"

namespace
{
constexpr float tooltipFontHeight = 13.0f;
constexpr float tooltipMaxWidth = 400.0f;
} // namespace

EditorLookAndFeel::EditorLookAndFeel()
{
    setDefaultSansSerifTypeface (BuiltInTypeface::get());
}

juce::Font EditorLookAndFeel::inBuiltInTypeface (const juce::Font& font)
{
    auto result = BuiltInTypeface::font (font.getHeight(), font.isBold());
    result.setItalic (font.isItalic());
    result.setUnderline (font.isUnderlined());
    result.setHorizontalScale (font.getHorizontalScale());
    result.setExtraKerningFactor (font.getExtraKerningFactor());
    return result;
}

juce::Font EditorLookAndFeel::getLabelFont (juce::Label& label)
{
    return inBuiltInTypeface (LookAndFeel_V3::getLabelFont (label));
}

juce::Font EditorLookAndFeel::getPopupMenuFont()
{
    return inBuiltInTypeface (LookAndFeel_V3::getPopupMenuFont());
}

juce::Font EditorLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return inBuiltInTypeface (LookAndFeel_V3::getComboBoxFont (box));
}

juce::Font EditorLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return inBuiltInTypeface (LookAndFeel_V3::getTextButtonFont (button, buttonHeight));
}

juce::Font EditorLookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return inBuiltInTypeface (LookAndFeel_V3::getSliderPopupFont (slider));
}

juce::TextLayout EditorLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, BuiltInTypeface::font (tooltipFontHeight, true), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> EditorLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    const auto w = static_cast<int> (layout.getWidth() + 14.0f);
    const auto h = static_cast<int> (layout.getHeight() + 6.0f);
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void EditorLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)));
}
