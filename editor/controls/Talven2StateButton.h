#pragma once

#include "editor/controls/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An on/off switch drawn from a two-frame strip: frame 0 off, frame 1 on. Clicking
// toggles its state; listeners hear the click (buttonClicked) after the toggle.
class Talven2StateButton : public juce::Button
{
public:
    explicit Talven2StateButton (const juce::String& name);

    // Takes the two-frame strip (frame height = image height / 2) and repaints.
    void setImage (const juce::Image& strip);

    const FilmStrip& getStrip() const noexcept { return strip; }

protected:
    // Frame 1 while the toggle state is on; when clicking does not toggle the state,
    // frame 1 while the button is held down. Nothing without an image.
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    FilmStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Talven2StateButton)
};
