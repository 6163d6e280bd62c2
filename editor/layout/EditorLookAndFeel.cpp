/*
 * Gives the framework's V3 look-and-feel text fonts rebuilt in the built-in typeface. Each font
 * getter takes the base class's font for the widget and passes it through inBuiltInTypeface, which
 * keeps the size and style but swaps the typeface. Tooltips use their own 13-point font for both
 * sizing and drawing, so the box measured by getTooltipBounds fits the text that drawTooltip
 * draws.
 */
#include "editor/layout/EditorLookAndFeel.h"

#include "editor/resources/BuiltInTypeface.h"

#include <cmath>

namespace
{
constexpr float tooltipFontHeight = 13.0f;
constexpr int tooltipMargin = 6;
const juce::Point<int> tooltipOffset { 12, 16 };
} // namespace

EditorLookAndFeel::EditorLookAndFeel()
{
    setDefaultSansSerifTypeface (BuiltInTypeface::get());
}

juce::Font EditorLookAndFeel::inBuiltInTypeface (const juce::Font& font)
{
    // Height and weight pick the font; the other style settings are then copied across one by one.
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

juce::Font EditorLookAndFeel::tooltipFont()
{
    return BuiltInTypeface::font (tooltipFontHeight);
}

juce::Rectangle<int> EditorLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // One line of text in a small margin, below and right of the pointer, kept on screen.
    const auto font = tooltipFont();
    // Example: text 80.3 pixels wide rounds up to 81, plus a 6-pixel margin on each side, giving
    // 93. The height is ceil(13) + 6 = 19. The box starts 12 right of and 16 below the pointer,
    // and constrainedWithin moves it back inside parentArea if it would stick out, shrinking it
    // only if it is larger than that area.
    const int width = static_cast<int> (std::ceil (font.getStringWidthFloat (tipText))) + 2 * tooltipMargin;
    const int height = static_cast<int> (std::ceil (font.getHeight())) + tooltipMargin;
    return juce::Rectangle<int> (screenPos.x + tooltipOffset.x, screenPos.y + tooltipOffset.y, width, height)
        .constrainedWithin (parentArea);
}

void EditorLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (tooltipFont());
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}
