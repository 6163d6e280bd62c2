/*
 * Keeps a window's X size hints fixed through a display connection of its own, watching the
 * window's property changes and rewriting the minimum and maximum size when the normal hints
 * change. The constructor scales the size to physical pixels, opens the connection, registers its
 * socket with the framework's event loop and applies once. The destructor unregisters the socket
 * before closing the connection.
 */
#include "standalone/FixedWindowSizeHints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>

namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}
} // namespace

FixedWindowSizeHints::FixedWindowSizeHints (juce::ComponentPeer& peer, int logicalWidth, int logicalHeight)
    : window (static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle())))
{
    // X hints are in physical pixels: 400 x 300 logical at scale 1.5 becomes 600 x 450.
    const double scale = peer.getPlatformScaleFactor();
    width = static_cast<int> (std::lround (logicalWidth * scale));
    height = static_cast<int> (std::lround (logicalHeight * scale));
    if (window == 0)
        return;
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    XSelectInput (asDisplay (display), window, PropertyChangeMask);
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (asDisplay (display)), [this] (int) { handleEvents(); });
    apply();
}

FixedWindowSizeHints::~FixedWindowSizeHints()
{
    if (display == nullptr)
        return;
    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (asDisplay (display)));
    XCloseDisplay (asDisplay (display));
}

void FixedWindowSizeHints::apply()
{
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (asDisplay (display), window, &hints, &supplied) == 0)
        hints = {};
    const long fixed = PMinSize | PMaxSize;
    // Writing the hints raises another PropertyNotify on this connection, so returning when they
    // already match ends that cycle.
    if ((hints.flags & fixed) == fixed && hints.min_width == width && hints.max_width == width
        && hints.min_height == height && hints.max_height == height)
        return;

    // The framework's position and size stay as they are; only the limits are added.
    hints.flags |= fixed;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints (asDisplay (display), window, &hints);
    XFlush (asDisplay (display));
}

void FixedWindowSizeHints::handleEvents()
{
    bool hintsChanged = false;
    // Drains every queued event, then applies at most once per wake-up.
    while (XPending (asDisplay (display)) > 0)
    {
        XEvent event;
        XNextEvent (asDisplay (display), &event);
        hintsChanged = hintsChanged || (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS);
    }
    if (hintsChanged)
        apply();
}
