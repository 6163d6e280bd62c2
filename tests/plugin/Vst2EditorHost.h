#pragma once

// What the editor tests of our VST 2.4 test host share: the host's own window on a real X
// display that the plug-in's editor is embedded in, the host's idle calls, and a log of
// the errors the X server reports.

#include "plugin/Vst2TestHost.h"
#include "support/WaitUntil.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testhost
{
// Records every error the X server reports, on any connection of the process (Xlib's
// error handler is one for the whole process, so the plug-in's own connection reports
// here too). Without it, Xlib's default handler would end the process on the first one.
class XErrorLog
{
public:
    XErrorLog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex());
            entries().clear();
        }
        previous = XSetErrorHandler (record);
    }
    ~XErrorLog() { XSetErrorHandler (previous); }
    XErrorLog (const XErrorLog&) = delete;
    XErrorLog& operator= (const XErrorLog&) = delete;

    std::string report() const
    {
        const std::lock_guard<std::mutex> lock (mutex());
        std::string text;
        for (const auto& entry : entries())
            text += entry + "\n";
        return text;
    }

    bool empty() const
    {
        const std::lock_guard<std::mutex> lock (mutex());
        return entries().empty();
    }

private:
    static int record (Display* display, XErrorEvent* event)
    {
        char name[256] {};
        XGetErrorText (display, event->error_code, name, sizeof (name));
        std::ostringstream entry;
        entry << name << " (error " << int (event->error_code) << ") in request " << int (event->request_code) << "."
              << int (event->minor_code) << ", resource 0x" << std::hex << event->resourceid;
        const std::lock_guard<std::mutex> lock (mutex());
        entries().push_back (entry.str());
        return 0;
    }

    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static std::vector<std::string>& entries()
    {
        static std::vector<std::string> e;
        return e;
    }

    XErrorHandler previous = nullptr;
};

struct Area
{
    int x, y, width, height;
};

// The host's own top-level window on its own connection to the display, the parent the
// plug-in's editor is embedded in.
class HostWindow
{
public:
    HostWindow()
    {
        // A virtual server that has just lost its last client starts afresh and refuses
        // connections for a moment meanwhile: try again for a while.
        for (int attempt = 0; attempt < 100 && display == nullptr; ++attempt)
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        if (display == nullptr)
            return;
        const int screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 320, 240, 0,
                                      BlackPixel (display, screen), BlackPixel (display, screen));
        // Nothing here creates a window-manager atom (no WM_PROTOCOLS on this window):
        // on a display without a window manager the plug-in meets a bare server.
        XStoreName (display, window, "Plug-in editor host");
        XSelectInput (display, window, StructureNotifyMask | ExposureMask);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    bool isOpen() const { return display != nullptr; }
    Window handle() const { return window; }

    void resize (int width, int height)
    {
        XResizeWindow (display, window, static_cast<unsigned> (width), static_cast<unsigned> (height));
        XSync (display, False);
    }

    // Reads and drops the events the server sent the host's window.
    void drainEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }

    // The windows embedded in the host's window, mapped or not, with their sizes.
    struct Child
    {
        bool mapped;
        int width, height;
    };

    std::vector<Child> children()
    {
        XSync (display, False);
        Window root = 0, parent = 0, *list = nullptr;
        unsigned count = 0;
        std::vector<Child> result;
        if (XQueryTree (display, window, &root, &parent, &list, &count) == 0)
            return result;
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, list[i], &attributes) != 0)
                result.push_back ({ attributes.map_state == IsViewable, attributes.width, attributes.height });
        }
        if (list != nullptr)
            XFree (list);
        return result;
    }

    // The pixels shown in an area of the host's window, the embedded editor included.
    std::vector<unsigned long> pixels (Area area)
    {
        XSync (display, False);
        std::vector<unsigned long> result;
        XImage* image = XGetImage (display, window, area.x, area.y, static_cast<unsigned> (area.width),
                                   static_cast<unsigned> (area.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return result;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                result.push_back (XGetPixel (image, x, y));
        XDestroyImage (image);
        return result;
    }

private:
    Display* display = nullptr;
    Window window = 0;
};

// What a host does between the plug-in's editor calls: gives the editor its idle calls
// (the plug-in's events, repaints and timers run inside them) every 20 ms.
inline void idle (const LoadedPlugin& plugin, HostWindow& host, std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        plugin.dispatch (effEditIdle);
        host.drainEvents();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

// Idles the editor until `done` holds or `limit` has passed (a loaded machine may take
// a while to build and paint it); whether it holds.
template <typename Condition>
bool idleUntil (const LoadedPlugin& plugin, HostWindow& host, Condition done,
                std::chrono::milliseconds limit = testwait::generousBound)
{
    return testwait::waitUntil (done, limit, [&] { idle (plugin, host, std::chrono::milliseconds (100)); });
}

inline std::size_t distinctColours (const std::vector<unsigned long>& pixels)
{
    return std::set<unsigned long> (pixels.begin(), pixels.end()).size();
}

} // namespace testhost
