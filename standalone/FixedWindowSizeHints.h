#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a top-level window's size hints on the X display at one size (minimum equal to
// maximum), so that window managers offer neither resizing nor maximising. The
// framework writes such hints for a window that is not resizable, but replaces them
// with hints of position and size alone whenever it moves or sizes the window itself.
// This watches the window's hints over a display connection of its own and writes the
// fixed size back whenever they change. Without a display it does nothing.
class FixedWindowSizeHints
{
public:
    // `peer` is the window's; width and height in the window's own (logical) pixels.
    FixedWindowSizeHints (juce::ComponentPeer& peer, int width, int height);
    ~FixedWindowSizeHints();

    FixedWindowSizeHints (const FixedWindowSizeHints&) = delete;
    FixedWindowSizeHints& operator= (const FixedWindowSizeHints&) = delete;

private:
    void apply();
    void handleEvents();

    void* display = nullptr; // the connection's Display
    unsigned long window = 0;
    int width = 0;
    int height = 0;
};
