#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard of an editor embedded in a host's window (the plug-in's editor in a
// host). The host keeps the keyboard, and every key pressed over the editor, except
// while one of the editor's dialogs or boxes is up or one of its text boxes is typed
// into: then the editor takes the X keyboard focus (so a name is typed into the save
// dialog as soon as it opens, and Return and Escape work on an alert), and it gives the
// keyboard back to the window that had it as soon as neither holds any more (the dialog
// closed with SAVE, CANCEL, Return or Escape; another control was clicked), or when the
// editor goes. The editor's lists and menus never take it. The framework's own focus
// moves inside the editor without the X focus (cmake/juce-patches/embedded-window-focus.patch).
//
// When the keyboard goes to a window that is neither the editor's nor one it sits in
// (the user clicked into the host, or the host moved the keyboard to a window of its
// own), the editor lets it go: its text box loses the focus, and the editor takes the
// keyboard again only when the user clicks into it or another of its boxes comes up. A
// window the editor sits in (the host's own top-level window) is no such case: a window
// manager may hand the keyboard straight back to the host's top-level window (openbox
// does), and X then still passes the editor the keys typed with the pointer over it, so
// the name box keeps its focus and those keys; keys typed elsewhere go to the host.
//
// A window the host has destroyed is let go at the first request that fails; the
// requests are made so that a failure raises no X error in the host's process.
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

    // How often the editor looks whether it is embedded, whether it should hold the
    // keyboard, and whether the host took the keyboard back.
    static constexpr int checkIntervalMs = 50;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;

    // The X window of the editor's own window when that is embedded in a host's window,
    // else 0. The editor's keys are left to the host from the moment it is found.
    unsigned long attachedWindow();
    bool aTextBoxIsBeingTypedInto() const;
    bool aBoxOfTheEditorIsUp() const;
    bool wantsKeyboard() const;
    void follow();
    void take (unsigned long window);
    void giveBack();
    // The host took the keyboard to a window of its own: the editor lets it go.
    void letGo();
    // The editor's window is gone (the host destroyed its window): nothing more is asked
    // of it.
    void forgetWindow();

    juce::Component& editor;
    unsigned long window = 0;        // the embedded window, once found
    unsigned long goneWindow = 0;    // a window that turned out to be destroyed
    unsigned long previousFocus = 0; // the window that had the keyboard before the editor
    int previousRevert = 0;
    bool holding = false;
    // Set when the host took the keyboard back: the editor waits for the user's next
    // click into it (or a box that comes up) before it takes it again.
    bool declined = false;
};
