#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard of an editor embedded in a host's window (the plug-in's editor in a
// host). The host keeps the keyboard, and every key pressed over the editor, until the
// user types into one of the editor's text boxes (a click in the name box of a dialog):
// then the editor takes the X keyboard focus, and gives it back to the window that had
// it as soon as no text box of the editor has the focus any more (its dialog closed with
// SAVE, CANCEL or Escape; another control was clicked) or when the editor goes. When the
// host takes the keyboard back itself (the user clicked into the host), the text box
// loses its focus. The framework's own focus moves inside the editor without the X
// focus (cmake/juce-patches/embedded-window-focus.patch).
//
// An editor with a window of its own (the standalone application's), or on no screen at
// all, is left alone. Message thread only.
class HostKeyboard : private juce::FocusChangeListener,
                     private juce::Timer
{
public:
    explicit HostKeyboard (juce::Component& editor);
    ~HostKeyboard() override;

    HostKeyboard (const HostKeyboard&) = delete;
    HostKeyboard& operator= (const HostKeyboard&) = delete;

    // Whether the editor holds the host's keyboard now.
    bool holdsKeyboard() const noexcept { return holding; }

    // How often the editor looks whether it is embedded, and whether the host took the
    // keyboard back.
    static constexpr int checkIntervalMs = 50;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;

    // The X window of the editor's own window when that is embedded in a host's window,
    // else 0. The editor's keys are left to the host from the moment it is found.
    unsigned long attachedWindow();
    bool aTextBoxIsBeingTypedInto() const;
    void follow();
    void take (unsigned long window);
    void giveBack();

    juce::Component& editor;
    unsigned long window = 0;        // the embedded window, once found
    unsigned long previousFocus = 0; // the window that had the keyboard before the editor
    int previousRevert = 0;
    bool holding = false;
};
