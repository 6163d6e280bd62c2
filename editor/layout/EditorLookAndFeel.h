#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look-and-feel: the framework's V3 style, with every text the editor and
// its children draw set in the built-in typeface. A font's typeface is normally chosen
// by the process-wide default look-and-feel (which the editor does not own: a host or
// the application sets it), so the fonts handed out here carry the typeface
// themselves; only their height and weight come from the widget.
class EditorLookAndFeel : public juce::LookAndFeel_V3
{
public:
    EditorLookAndFeel();

    // `font`'s height, weight and style in the built-in typeface.
    static juce::Font inBuiltInTypeface (const juce::Font& font);

    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    static juce::Font tooltipFont();
};
