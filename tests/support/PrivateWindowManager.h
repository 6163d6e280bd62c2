#pragma once

// A window manager that does not composite on a display of the test's own, as a user's
// desktop has one: it frames, places and focuses the test's top-level windows. Openbox
// by default; xfwm4 (Xfce's, with its compositor off) runs with a D-Bus session of its
// own, which its settings need. It ends with the object, helpers and all.

#include "support/PrivateXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

enum class WindowManagerKind
{
    openbox,
    xfwm4
};

inline const char* nameOf (WindowManagerKind kind)
{
    return kind == WindowManagerKind::openbox ? "openbox" : "xfwm4";
}

class PrivateWindowManager
{
public:
    // `home` is the manager's home folder (its settings and its log).
    PrivateWindowManager (const std::string& displayName, const std::string& home,
                          WindowManagerKind kind = WindowManagerKind::openbox)
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string entry (*variable);
            if (entry.rfind ("DISPLAY=", 0) != 0 && entry.rfind ("HOME=", 0) != 0)
                environment.push_back (entry);
        }
        environment.push_back ("DISPLAY=" + displayName);
        environment.push_back ("HOME=" + home);
        environment.push_back ("NO_AT_BRIDGE=1"); // no accessibility bus for xfwm4's toolkit
        const std::vector<std::string> command = kind == WindowManagerKind::openbox
                                                     ? std::vector<std::string> { "openbox" }
                                                     : std::vector<std::string> { "dbus-run-session", "--", "xfwm4", "--compositor=off" };
        pid = TestPrograms::start (command, environment, home + "/" + nameOf (kind) + ".log", true);

        // The manager has taken over once it announces itself on the root window.
        display = XOpenDisplay (displayName.c_str());
        if (display == nullptr)
            return;
        const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (pid > 0 && ! ready && std::chrono::steady_clock::now() < deadline)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &items, &remaining, &data)
                    == Success
                && items == 1)
                ready = true;
            if (data != nullptr)
                XFree (data);
            if (! ready)
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        // It announces itself before it manages windows: it is ready once it has framed a
        // window of ours.
        if (ready)
            ready = framesAWindow (display);
    }

    // The connection stays open as long as the manager runs: a connection opened after
    // it closed would be given the same window ids, and the manager, which may still be
    // forgetting the probe window, would take a new window for it.
    ~PrivateWindowManager()
    {
        if (display != nullptr)
            XCloseDisplay (display);
        TestPrograms::stop (pid, true);
    }

    PrivateWindowManager (const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator= (const PrivateWindowManager&) = delete;

    bool isReady() const noexcept { return ready; }

private:
    static bool framesAWindow (Display* display)
    {
        const Window probe = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow (display, probe);
        bool framed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! framed && std::chrono::steady_clock::now() < deadline)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree (display, probe, &root, &parent, &children, &count) != 0)
            {
                framed = parent != root;
                if (children != nullptr)
                    XFree (children);
            }
            if (! framed)
            {
                XMapWindow (display, probe); // a request that came too early is asked again
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            }
        }
        XUnmapWindow (display, probe);
        XSync (display, False);
        return framed;
    }

    Display* display = nullptr;
    pid_t pid = -1;
    bool ready = false;
};
