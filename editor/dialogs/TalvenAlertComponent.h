#pragma once

#include "editor/controls/Talven2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A small modal box with a message, a warning or failure icon and either OK alone or OK
// and CANCEL, drawn from the built-in pictures (486 x 200). A hidden child of its owner
// until shown; reused for every message. Message thread only.
class TalvenAlertComponent : public juce::Component,
                             public juce::Button::Listener
{
public:
    // Button sets for show().
    static constexpr int okOnly = 1;
    static constexpr int okAndCancel = 2;
    // Icons for show().
    static constexpr int warningIcon = 1;
    static constexpr int failureIcon = 4;

    explicit TalvenAlertComponent (const juce::String& componentName);
    ~TalvenAlertComponent() override;

    void paint (juce::Graphics& g) override;

    // Sets the message (no notification); it stays until the next setMessage.
    virtual void setMessage (const juce::String& text);
    // buttons 1 = OK only, 2 = OK and CANCEL (any other value does nothing at all);
    // icon 4 = failure face, anything else the warning triangle. Enters the modal state.
    virtual void show (int buttons, int icon);
    // Leaves the modal state and hides the box.
    virtual void hide();
    virtual void okClicked();
    virtual void cancelClicked();
    // Non-zero: the box takes the modal state over from its parent while it is up.
    virtual void setNestedModal (int value);

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    // Escape clicks CANCEL, or OK when OK is the only button (it then only closes the
    // box). Other keys, Return included, are left to the focused button and the owner.
    bool keyPressed (const juce::KeyPress& key) override;

    juce::String getMessage() const { return messageLabel->getText(); }

    juce::Image backgroundImage;
    juce::Image iconImage;
    int nestedModal = 0;
    int iconType = warningIcon;
    std::unique_ptr<juce::Label> messageLabel;           // "titleText_"
    std::unique_ptr<Talven2StateKickButton> okButton;     // "OK"
    std::unique_ptr<Talven2StateKickButton> cancelButton; // "CANCEL"

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenAlertComponent)
};
