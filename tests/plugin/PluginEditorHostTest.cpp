// The plug-in's editor in our own test host (Vst2TestHost.h) on a real X display: the
// host makes a window of its own, asks the plug-in for its editor's size, has the editor
// embedded in that window (effEditOpen), drives the editor's events and timers through
// effEditIdle, and closes it again, several times, while its audio thread processes.
// Every error the X server reports to the process fails the test.
#include "plugin/Vst2TestHost.h"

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

namespace
{
using namespace testhost;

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
        display = XOpenDisplay (nullptr);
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
void idle (const LoadedPlugin& plugin, HostWindow& host, std::chrono::milliseconds duration)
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
                std::chrono::milliseconds limit = std::chrono::seconds (15))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        idle (plugin, host, std::chrono::milliseconds (100));
    }
    return true;
}

std::size_t distinctColours (const std::vector<unsigned long>& pixels)
{
    return std::set<unsigned long> (pixels.begin(), pixels.end()).size();
}

constexpr int editorWidth = 650, editorHeight = 500;
constexpr int ampGainIndex = 11;
constexpr Area ampGainKnob { 109, 85, 48, 50 }; // in the editor

TEST (PluginEditorHost, OpensIdlesAndClosesTheEditorRepeatedlyWhileAudioRuns)
{
    XErrorLog xErrors;
    {
        HostWindow host;
        ASSERT_TRUE (host.isOpen()) << "no X display (run under Xvfb)";
        hostRecord.tempo = 120.0;
        hostRecord.tempoValid = true;
        LoadedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());
        ASSERT_NE (plugin->flags & effFlagsHasEditor, 0);

        constexpr float sampleRate = 48000.0f;
        constexpr int blockSize = 256;
        plugin.resume (sampleRate, blockSize);
        AudioThread audio (plugin, sampleRate, blockSize);
        audio.waitForANewBlock();

        // A different "ampGain" each time: the open editor follows the host's change.
        const float gains[] { 0.9f, 0.1f, 0.6f };
        for (float gain : gains)
        {
            SCOPED_TRACE (testing::Message() << "ampGain " << gain);
            ERect* rect = nullptr;
            ASSERT_NE (plugin.dispatch (effEditGetRect, 0, 0, &rect), 0);
            ASSERT_NE (rect, nullptr);
            EXPECT_EQ (rect->right - rect->left, editorWidth);
            EXPECT_EQ (rect->bottom - rect->top, editorHeight);
            host.resize (editorWidth, editorHeight);

            const long blocksBefore = audio.blocks.load();
            ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle())), 1);
            idle (plugin, host, std::chrono::milliseconds (600));

            // One window embedded, shown at the editor's size, with the editor's picture
            // in it (not one flat colour).
            const auto children = host.children();
            ASSERT_EQ (children.size(), 1u);
            EXPECT_TRUE (children[0].mapped);
            EXPECT_EQ (children[0].width, editorWidth);
            EXPECT_EQ (children[0].height, editorHeight);
            EXPECT_TRUE (idleUntil (plugin, host, [&] {
                return distinctColours (host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
            })) << "the editor's picture was not shown";

            // The host automates while the editor is open; the editor's timer shows it.
            const auto knobBefore = host.pixels (ampGainKnob);
            plugin.setParameter (ampGainIndex, gain);
            EXPECT_TRUE (idleUntil (plugin, host, [&] { return host.pixels (ampGainKnob) != knobBefore; }))
                << "the gain knob's picture did not change";

            plugin.dispatch (effEditClose);
            idle (plugin, host, std::chrono::milliseconds (100));
            EXPECT_TRUE (host.children().empty());
            // The audio thread went on while the editor was open and closed.
            EXPECT_GT (audio.blocks.load(), blocksBefore);
        }

        audio.waitForANewBlock();
        audio.stop();
        plugin.suspend();
        EXPECT_EQ (audio.nonFinite, 0);
        EXPECT_GT (audio.soundingBlocks, 0);
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}

// Some hosts close the plug-in while its editor is still open, without effEditClose:
// the editor goes with the plug-in and its window leaves the host's window, cleanly
// (the plug-in closes its editor before it closes itself).
TEST (PluginEditorHost, ClosingThePlugInWithItsEditorOpenTakesTheEditorAway)
{
    XErrorLog xErrors;
    {
        HostWindow host;
        ASSERT_TRUE (host.isOpen()) << "no X display (run under Xvfb)";
        host.resize (editorWidth, editorHeight);
        {
            LoadedPlugin plugin;
            ASSERT_TRUE (plugin.loaded());
            plugin.resume (44100.0f, 512);
            ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle())), 1);
            idle (plugin, host, std::chrono::milliseconds (300));
            ASSERT_EQ (host.children().size(), 1u);
            plugin.suspend();
        }
        EXPECT_TRUE (host.children().empty());
    }
    EXPECT_TRUE (xErrors.empty()) << xErrors.report();
}
} // namespace
