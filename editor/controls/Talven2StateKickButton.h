#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A momentary button with an up face and a down face: either two separate pictures
// (setImages) or one two-frame strip (setImage: frame 0 up, frame 1 down). Clicking
// does not toggle a state; listeners hear each click (buttonClicked).
class Talven2StateKickButton : public juce::Button
{
public:
    explicit Talven2StateKickButton (const juce::String& name);

    // Two faces of equal size; the face size follows the up face. Both must be valid
    // for anything to be drawn.
    void setImages (const juce::Image& normal, const juce::Image& down);

    // One two-frame strip; the separate down face, if any, is kept but not used.
    void setImage (const juce::Image& strip);

    bool hasSeparateFaces() const noexcept { return separateFaces; }
    juce::Rectangle<int> getFaceSize() const noexcept { return { faceWidth, faceHeight }; }

protected:
    // The down face (or frame 1) while the button is held down, else the up face
    // (frame 0), stretched over the whole button.
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Image normalImage; // the up face, or the whole two-frame strip
    juce::Image downImage;
    bool separateFaces = false;
    int faceWidth = 0;
    int faceHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Talven2StateKickButton)
};
