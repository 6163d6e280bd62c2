#pragma once

#include "editor/controls/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn from a picture strip: the frame follows the value. Values run
// from 0 to 1 in steps of 0.00001; vertical mouse travel turns it (upwards raises, 250
// pixels for the whole range). Listeners hear value changes (sliderValueChanged).
class TalvenKnob : public juce::Slider
{
public:
    explicit TalvenKnob (const juce::String& name);

    // Takes the strip of `frameCount` frames (at least 1) and repaints.
    void setImage (const juce::Image& strip, int frameCount);

    // The frame the knob shows now: ceil (value x (frames - 1)).
    int getShownFrame() const noexcept;

    const FilmStrip& getStrip() const noexcept { return strip; }

    void paint (juce::Graphics& g) override;

private:
    FilmStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenKnob)
};
