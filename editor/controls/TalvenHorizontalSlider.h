#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal slider drawn as one thumb picture moved along the width: value 0 puts the
// thumb at the left end, 1 at the right end. Values run from 0 to 1 in steps of
// 0.00001. Listeners hear value changes (sliderValueChanged).
class TalvenHorizontalSlider : public juce::Slider
{
public:
    explicit TalvenHorizontalSlider (const juce::String& name);

    // Takes the thumb picture (its size is kept while no valid picture is given).
    void setImage (const juce::Image& thumb);

    // The thumb's left edge: ceil ((width - thumb width) x value).
    int getThumbX() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    juce::Image thumbImage;
    int thumbHeight = 0;
    int thumbWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenHorizontalSlider)
};
