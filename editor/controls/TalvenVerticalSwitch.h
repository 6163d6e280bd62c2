#pragma once

#include "editor/controls/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A lever of two or more positions drawn from a picture strip, one frame per position:
// position k (value k / (positions - 1)) shows frame k. The top end of its travel is
// value 0 and the bottom end value 1; a click or drag puts the lever at the position
// nearest the pointer. Listeners hear value changes (sliderValueChanged).
//
// A value set from outside (the host's automation through the editor) takes position
// ceil(v x (positions - 1)), the position the processor decodes and plays, and the
// switch then holds exactly that position's value.
class TalvenVerticalSwitch : public juce::Slider
{
public:
    explicit TalvenVerticalSwitch (const juce::String& name);

    // Takes the strip of `frameCount` positions (at least 2): the range becomes 0..1 in
    // frameCount positions (the value moves to its position silently), then repaints.
    void setImage (const juce::Image& strip, int frameCount);

    // The frame the lever shows now.
    int getShownFrame() const noexcept;

    const FilmStrip& getStrip() const noexcept { return strip; }

    void paint (juce::Graphics& g) override;

    // The travel is mirrored: the top of the lever is the minimum.
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    // A pointer picks the nearest position (setValue then keeps it as it is).
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

private:
    FilmStrip strip;
    const bool framesAscending = true;
    const bool invertedTravel = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenVerticalSwitch)
};
