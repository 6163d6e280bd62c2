#pragma once

#include "editor/controls/Talven2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about box: the built-in about picture (460 x 381) with the program's version
// printed on it and a small close button. The editor keeps it hidden and shows it
// modally over itself from its about button.
class TalvenSplashScreen : public juce::Component,
                           public juce::Button::Listener
{
public:
    explicit TalvenSplashScreen (const juce::String& name);
    ~TalvenSplashScreen() override;

    // Draws the picture 1:1 (the box has the picture's size).
    void paint (juce::Graphics& g) override;

    // Enters the modal state (once: showing it again while it is modal does not enter
    // it twice), takes the keyboard focus and is visible.
    virtual void show();

    // Leaves the modal state and hides.
    virtual void hide();

    // The version line, e.g. "1.1.3 (64bit)"; set without notification.
    void setVersionText (const juce::String& text);

    // The close button hides the box and ends its modal state; other buttons are ignored.
    void buttonClicked (juce::Button* button) override;

    // Escape closes the box as its close button does.
    bool keyPressed (const juce::KeyPress& key) override;

    Talven2StateKickButton& getCloseButton() noexcept { return *closeButton; }
    juce::Label& getVersionLabel() noexcept { return *versionLabel; }

    static constexpr juce::uint32 versionColour = 0xff323232;

private:
    juce::Image backgroundImage;
    std::unique_ptr<Talven2StateKickButton> closeButton;
    std::unique_ptr<juce::Label> versionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenSplashScreen)
};
