#pragma once

#include <cstddef>

// While it lives, the framework's X connection drops each ConfigureNotify that a window
// manager sends (a synthetic one) when it only repeats the configure that came last for
// that window: the window has not moved, changed its size or its place in the stack.
//
// The framework takes any ConfigureNotify of a window with a native title bar as that
// bar being dragged and closes the pop-up menus that block the window (a drop-down list
// of the editor, a menu of the menu bar). openbox sends such a repeat when a window that
// has been left alone for a few seconds is clicked, right after the press, so the list
// that the press had just opened closed again at once. A real move or resize still comes
// through (its configure differs), and with it the menus' closing. A destroyed window is
// forgotten.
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

    // The windows whose last configure the filter keeps: those that have had one and
    // have not been destroyed since.
    std::size_t windowsKnown() const;

private:
    bool installed = false;
};
