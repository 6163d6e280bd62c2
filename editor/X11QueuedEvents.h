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

// While it lives, the framework's X connection drops each ConfigureNotify that a window
// manager sends (a synthetic one) when it only repeats the configure that came last for
// that window: the window has not moved, changed its size or its place in the stack.
//
// The framework takes any ConfigureNotify of a window with a native title bar as that
// bar being dragged and closes the pop-up menus that block the window (a drop-down list
// of the editor, a menu of the menu bar). openbox sends such a repeat when a window that
// has been left alone for a few seconds is clicked, right after the press, so the list
// that the press had just opened closed again at once. A real move or resize still comes
// through (its configure differs), and with it the menus' closing.
//
// For the application's window (the plug-in's editor has no title bar of its own). One
// at a time; message thread only. Elsewhere than X11, nothing.
class X11RepeatedConfigureFilter
{
public:
    X11RepeatedConfigureFilter();
    ~X11RepeatedConfigureFilter();

    X11RepeatedConfigureFilter (const X11RepeatedConfigureFilter&) = delete;
    X11RepeatedConfigureFilter& operator= (const X11RepeatedConfigureFilter&) = delete;

    // Whether the filter is in place on the framework's connection.
    bool isActive() const noexcept { return installed; }

private:
    bool installed = false;
};
