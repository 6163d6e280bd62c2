#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Hands the X events that wait in Xlib's queue to the framework, checked about once a
// frame for as long as the object lives.
//
// The framework's message loop sleeps in poll() on the X connection's socket and reads
// events only when the socket has some. But its own X calls made outside its event
// handler also read the socket: the XSync that follows the destruction of a window (a
// pop-up menu goes that way after it has handed its choice over, asynchronously), the
// check for finished shared-memory paints on every frame, the replies it waits for when
// it asks the server something. Whatever events came with them (the Expose events for
// the area a closed menu or a shrunk dialog leaves behind, a mouse release) then lie in
// Xlib's queue while the socket is empty, and nothing handles them until the next event
// arrives, a mouse move for example: the old menu stays on the screen, a release is not
// seen. At the next check this finds them and runs the framework's own handler for the
// connection, which takes the whole queue (from a timer's message, like any other
// message: never inside a window's painting). Elsewhere than X11, nothing.
class X11QueuedEvents : private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 15;

    X11QueuedEvents();
    ~X11QueuedEvents() override;

    // Runs the framework's handler when events wait in the queue; whether any waited.
    // Message thread only.
    static bool dispatchWaitingEvents();

private:
    void timerCallback() override;
};
