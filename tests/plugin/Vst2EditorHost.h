#pragma once

// What the editor tests of our VST 2.4 test host share: the host's own window on a real X
// display that the plug-in's editor is embedded in, the host's idle calls, the user's hand
// and keyboard, and a log of the errors the X server reports.

#include "plugin/Vst2TestHost.h"
#include "support/WaitUntil.h"
#include "support/X11TopLevelWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testhost
{
// Records every error the X server reports, on any connection of the process (Xlib's
// error handler is one for the whole process, so the plug-in's own connection reports
// here too). Without it, Xlib's default handler would end the process on the first one.
class XErrorLog
{
public:
    struct Entry
    {
        int errorCode, requestCode;
        unsigned long resource;
        std::string text;
    };

    XErrorLog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex());
            log().clear();
        }
        previous = XSetErrorHandler (record);
    }
    ~XErrorLog() { XSetErrorHandler (previous); }
    XErrorLog (const XErrorLog&) = delete;
    XErrorLog& operator= (const XErrorLog&) = delete;

    std::vector<Entry> entries() const
    {
        const std::lock_guard<std::mutex> lock (mutex());
        return log();
    }

    std::string report() const
    {
        std::string text;
        for (const auto& entry : entries())
            text += entry.text + "\n";
        return text;
    }

    bool empty() const { return entries().empty(); }

private:
    static int record (Display* display, XErrorEvent* event)
    {
        char name[256] {};
        XGetErrorText (display, event->error_code, name, sizeof (name));
        std::ostringstream text;
        text << name << " (error " << int (event->error_code) << ") in request " << int (event->request_code) << "."
             << int (event->minor_code) << ", resource 0x" << std::hex << event->resourceid;
        const std::lock_guard<std::mutex> lock (mutex());
        log().push_back ({ event->error_code, event->request_code, event->resourceid, text.str() });
        return 0;
    }

    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static std::vector<Entry>& log()
    {
        static std::vector<Entry> e;
        return e;
    }

    XErrorHandler previous = nullptr;
};

struct Area
{
    int x, y, width, height;
};

// The host's own top-level window on its own connection to the display, with an area (a
// child window) below a bar of its own that the plug-in's editor is embedded in, as hosts
// embed plug-ins. The top-level window reads the keys that reach it, as a host does for
// its own shortcuts.
struct HostLayout
{
    int x = 0, y = 0;              // of the top-level window on the screen
    int barHeight = 0;             // the host's own bar above the editor's area
    int width = 320, height = 240; // of the editor's area
};

class HostWindow
{
public:
    explicit HostWindow (HostLayout l = {}) : layout (l)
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
        topLevel = XCreateSimpleWindow (display, RootWindow (display, screen), layout.x, layout.y,
                                        static_cast<unsigned> (layout.width),
                                        static_cast<unsigned> (layout.height + layout.barHeight), 0,
                                        BlackPixel (display, screen), WhitePixel (display, screen));
        // Nothing here creates a window-manager atom (no WM_PROTOCOLS on this window):
        // on a display without a window manager the plug-in meets a bare server.
        XStoreName (display, topLevel, "Plug-in editor host");
        XWMHints hints {};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints (display, topLevel, &hints);
        XSelectInput (display, topLevel, KeyPressMask | StructureNotifyMask | ExposureMask);
        area = XCreateSimpleWindow (display, topLevel, 0, layout.barHeight, static_cast<unsigned> (layout.width),
                                    static_cast<unsigned> (layout.height), 0, BlackPixel (display, screen),
                                    BlackPixel (display, screen));
        XMapWindow (display, area);
        if (layout.barHeight > 10)
        {
            // A text field of the host's own in its bar.
            barField = XCreateSimpleWindow (display, topLevel, 10, 5, 100, static_cast<unsigned> (layout.barHeight - 10),
                                            1, BlackPixel (display, screen), WhitePixel (display, screen));
            XSelectInput (display, barField, KeyPressMask);
            XMapWindow (display, barField);
        }
        XMapWindow (display, topLevel);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        destroy();
        XCloseDisplay (display);
    }

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    bool isOpen() const { return display != nullptr; }
    // The window the editor is embedded in.
    Window handle() const { return area; }
    Window window() const { return topLevel; }

    // Destroys the host's windows (as a host that closes its own window before it closes
    // the plug-in's editor); the editor's window goes with them.
    void destroy()
    {
        if (topLevel == 0)
            return;
        XDestroyWindow (display, topLevel);
        XSync (display, False);
        topLevel = area = barField = 0;
    }

    bool isViewable()
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, topLevel, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    void resize (int width, int height)
    {
        XResizeWindow (display, topLevel, static_cast<unsigned> (width), static_cast<unsigned> (height + layout.barHeight));
        XResizeWindow (display, area, static_cast<unsigned> (width), static_cast<unsigned> (height));
        XSync (display, False);
    }

    // Reads the events the server sent the host's window; the keys are kept for
    // keysRead().
    void drainEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == KeyPress)
                keys.push_back (XLookupKeysym (&event.xkey, 0));
        }
    }

    // The keys the host's window has read since the last call, as key symbols.
    std::vector<KeySym> keysRead()
    {
        drainEvents();
        return std::exchange (keys, {});
    }

    // Takes the keyboard, as a host's window does when the user activates it.
    void takeKeyboard()
    {
        XSetInputFocus (display, topLevel, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    // The window that has the keyboard.
    Window keyboardFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        return focus;
    }

    bool hasKeyboard() { return keyboardFocus() == topLevel; }

    // Gives the keyboard to the host's own text field (a click of the user's in it).
    void giveKeyboardToBarField()
    {
        XSetInputFocus (display, barField, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    bool barFieldHasKeyboard() { return barField != 0 && keyboardFocus() == barField; }

    // The windows embedded in the host's area, mapped or not, with their sizes and
    // whether they read the keys typed into them (or over them).
    struct Child
    {
        Window id;
        bool mapped;
        int width, height;
        bool readsKeys;
    };

    std::vector<Child> children()
    {
        Window root = 0, parent = 0, *list = nullptr;
        unsigned count = 0;
        std::vector<Child> result;
        if (area == 0)
            return result;
        // With the server grabbed, no window goes between the list and the look at each.
        XGrabServer (display);
        if (XQueryTree (display, area, &root, &parent, &list, &count) != 0)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                if (XGetWindowAttributes (display, list[i], &attributes) != 0)
                    result.push_back ({ list[i], attributes.map_state == IsViewable, attributes.width, attributes.height,
                                        (attributes.all_event_masks & KeyPressMask) != 0 });
            }
        }
        XUngrabServer (display);
        XSync (display, False);
        if (list != nullptr)
            XFree (list);
        return result;
    }

    bool editorReadsKeys()
    {
        const auto shown = children();
        return std::any_of (shown.begin(), shown.end(), [] (const Child& c) { return c.readsKeys; });
    }

    // The editor's origin on the screen.
    std::pair<int, int> editorOrigin()
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, area, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y };
    }

    // The pixels shown in an area of the editor's area.
    std::vector<unsigned long> pixels (Area r)
    {
        XSync (display, False);
        std::vector<unsigned long> result;
        XImage* image = XGetImage (display, area, r.x, r.y, static_cast<unsigned> (r.width),
                                   static_cast<unsigned> (r.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return result;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                result.push_back (XGetPixel (image, x, y));
        XDestroyImage (image);
        return result;
    }

private:
    HostLayout layout;
    Display* display = nullptr;
    Window topLevel = 0, area = 0, barField = 0;
    std::vector<KeySym> keys;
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

// The user's hand and keyboard: the X server's test extension on a connection of its
// own, in the coordinates of the editor's area. Between steps the host idles the editor,
// so the plug-in takes each event as it would from a person.
class Hand
{
public:
    Hand (const LoadedPlugin& p, HostWindow& h) : plugin (p), host (h)
    {
        display = XOpenDisplay (nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        available = display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    ~Hand()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Hand (const Hand&) = delete;
    Hand& operator= (const Hand&) = delete;

    bool isAvailable() const { return available; }

    void moveTo (int x, int y)
    {
        const auto [originX, originY] = host.editorOrigin();
        moveToOnScreen (originX + x, originY + y);
    }

    // Moves to a point of the screen (not of the editor).
    void moveToOnScreen (int x, int y)
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        settle();
    }

    void press (int button = 1)
    {
        XTestFakeButtonEvent (display, static_cast<unsigned> (button), True, CurrentTime);
        settle();
    }

    void release (int button = 1)
    {
        XTestFakeButtonEvent (display, static_cast<unsigned> (button), False, CurrentTime);
        settle();
    }

    void click (int x, int y)
    {
        moveTo (x, y);
        press();
        release();
    }

    void clickOnScreen (int x, int y)
    {
        moveToOnScreen (x, y);
        press();
        release();
    }

    // A drag in small steps, as a hand moves.
    void drag (int fromX, int fromY, int toX, int toY, bool releaseAtTheEnd = true)
    {
        moveTo (fromX, fromY);
        press();
        constexpr int steps = 6;
        for (int i = 1; i <= steps; ++i)
            moveTo (fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        if (releaseAtTheEnd)
            release();
    }

    void doubleClick (int x, int y)
    {
        moveTo (x, y);
        for (int i = 0; i < 2; ++i)
        {
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XFlush (display);
            idle (plugin, host, std::chrono::milliseconds (30));
        }
        settle();
    }

    // One notch of the wheel, away from the user (button 4).
    void wheelUp (int x, int y)
    {
        moveTo (x, y);
        press (4);
        release (4);
    }

    void pressKey (KeySym key)
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        settle();
    }

    void type (const std::string& letters)
    {
        for (char c : letters)
            pressKey (static_cast<KeySym> (c)); // lower-case letters and digits are their own key symbols
    }

    // The pop-up windows on the screen (the plug-in's lists and menus), in screen
    // coordinates. (Window managers keep small helper windows of their own: lines, and
    // windows off the screen.)
    std::vector<MappedTopLevelWindow> popups()
    {
        std::vector<MappedTopLevelWindow> result;
        for (const auto& w : mappedTopLevelWindows (display))
            if (w.overrideRedirect && w.width > 1 && w.height > 1 && w.x + w.width > 0 && w.y + w.height > 0)
                result.push_back (w);
        return result;
    }

private:
    void settle()
    {
        XFlush (display);
        idle (plugin, host, std::chrono::milliseconds (80));
    }

    const LoadedPlugin& plugin;
    HostWindow& host;
    Display* display = nullptr;
    bool available = false;
};

} // namespace testhost
