#pragma once

// The mapped windows directly below the root window of an X display: a window
// manager's frames, override-redirect pop-ups (menus) and unmanaged top-level windows.

#include <X11/Xlib.h>

#include <vector>

struct MappedTopLevelWindow
{
    Window id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool overrideRedirect = false;
};

inline std::vector<MappedTopLevelWindow> mappedTopLevelWindows (Display* display)
{
    std::vector<MappedTopLevelWindow> result;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // With the server grabbed, no window goes between the list and the look at each.
    XGrabServer (display);
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state == IsViewable)
                result.push_back ({ children[i], a.x, a.y, a.width, a.height, a.override_redirect != 0 });
        }
    }
    XUngrabServer (display);
    XSync (display, False);
    if (children != nullptr)
        XFree (children);
    return result;
}
