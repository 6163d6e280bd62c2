/*
 * Sets up a private desktop: a virtual X server, an Xlib connection checked for the XTest
 * extension, and openbox started on that display. The desktop counts as ready once the root window
 * names a supporting window manager. The input methods send faked XTest pointer and key events,
 * then each one syncs and pauses. Window queries list the root's mapped children, and screenshots
 * run ImageMagick's import and read the file through JUCE into opaque ARGB pixels. The input and
 * window methods use the connection unchecked, so they belong after isReady() is true.
 */
#include "PrivateDesktop.h"

#include "AppProcess.h"
#include "support/X11TopLevelWindows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <thread>

// The process environment, read to build the one openbox gets.
extern char** environ;

namespace
{
using namespace std::chrono_literals;

Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}

// Copies the environment, leaving out any variable named in `replacements`, and appends the
// replacements. "DISPLAY=:5" compares the first 8 characters, "DISPLAY=", so "DISPLAY=:0" is
// dropped while "DISPLAYX=1" stays, since the '=' takes part.
std::vector<std::string> environmentWith (const std::vector<std::string>& replacements)
{
    std::vector<std::string> result;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        bool replaced = false;
        for (const auto& r : replacements)
            replaced = replaced || std::strncmp (*variable, r.c_str(), r.find ('=') + 1) == 0;
        if (! replaced)
            result.emplace_back (*variable);
    }
    result.insert (result.end(), replacements.begin(), replacements.end());
    return result;
}
} // namespace

PrivateDesktop::PrivateDesktop (const std::string& home) : server (home + "/xvfb.log")
{
    // If Xvfb did not start, name stays empty and ready false.
    if (! server.isRunning())
        return;
    name = server.displayName();

    display = XOpenDisplay (name.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    // Without a connection or XTest, openbox is never started and ready stays false.
    if (display == nullptr || ! XTestQueryExtension (asDisplay (display), &event, &error, &major, &minor))
        return;

    managerPid = TestPrograms::start ({ "openbox" }, environmentWith ({ "DISPLAY=" + name, "HOME=" + home }), home + "/openbox.log");
    // The manager has taken over once it announces itself on the root window.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The loop ends at once when openbox could not start (pid -1).
    while (managerPid > 0 && std::chrono::steady_clock::now() < deadline)
    {
        const auto check = runCommand ({ "xprop", "-display", name, "-root", "_NET_SUPPORTING_WM_CHECK" });
        // The output names a window id only once the property holds one.
        if (check.find ("window id") != std::string::npos)
        {
            ready = true;
            break;
        }
        std::this_thread::sleep_for (50ms);
    }
}

PrivateDesktop::~PrivateDesktop()
{
    // The connection closes before openbox is stopped; Xvfb ends after this body, with the server
    // member.
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
    TestPrograms::stop (managerPid);
}

void PrivateDesktop::sync()
{
    // XSync flushes the queued fake events and waits until the server has handled them.
    XSync (asDisplay (display), False);
    // Time for the program to take the event; what is checked afterwards waits for its
    // own condition.
    std::this_thread::sleep_for (60ms);
}

void PrivateDesktop::moveTo (int x, int y)
{
    // Screen -1 means the current screen; x and y are root coordinates.
    XTestFakeMotionEvent (asDisplay (display), -1, x, y, CurrentTime);
    sync();
}

void PrivateDesktop::press()
{
    // Button 1 is the left button.
    XTestFakeButtonEvent (asDisplay (display), 1, True, CurrentTime);
    sync();
}

void PrivateDesktop::release()
{
    XTestFakeButtonEvent (asDisplay (display), 1, False, CurrentTime);
    sync();
}

void PrivateDesktop::click (int x, int y)
{
    // Each step syncs, so press and release arrive as separate events, about 180 ms for the whole
    // click.
    moveTo (x, y);
    press();
    release();
}

void PrivateDesktop::type (const std::string& text)
{
    for (char c : text)
    {
        // Lower-case letters and digits are their own key symbols.
        const auto code = XKeysymToKeycode (asDisplay (display), static_cast<KeySym> (c));
        // Each character is a press then a release, with one sync per character.
        XTestFakeKeyEvent (asDisplay (display), code, True, CurrentTime);
        XTestFakeKeyEvent (asDisplay (display), code, False, CurrentTime);
        sync();
    }
}

std::vector<PrivateDesktop::TopLevel> PrivateDesktop::topLevelWindows()
{
    std::vector<TopLevel> result;
    for (const auto& w : mappedTopLevelWindows (asDisplay (display)))
        result.push_back ({ w.id, { w.x, w.y, w.width, w.height }, w.overrideRedirect });
    return result;
}

bool PrivateDesktop::waitForNewPopup (const std::vector<TopLevel>& before, Rect& popup, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& w : topLevelWindows())
        {
            bool known = false;
            for (const auto& b : before)
                known = known || b.id == w.id;
            // The first window of the list that is new, override-redirect and larger than 1×1
            // wins.
            if (! known && w.overrideRedirect && w.bounds.width > 1 && w.bounds.height > 1)
            {
                popup = w.bounds;
                return true;
            }
        }
        // Polls every 20 ms; a zero timeout makes no check and returns false.
        std::this_thread::sleep_for (20ms);
    }
    return false;
}

PrivateDesktop::Picture PrivateDesktop::screenshot (const std::string& file)
{
    Picture picture;
    // Removing the old file keeps an earlier picture at that path from being loaded as this one.
    std::remove (file.c_str());
    int status = -1;
    runCommand ({ "import", "-display", name, "-window", "root", file }, &status);
    // On failure the picture stays 0×0 with no pixels.
    if (status != 0)
        return picture;
    const auto image = juce::ImageFileFormat::loadFrom (juce::File (file));
    if (! image.isValid())
        return picture;
    picture.width = image.getWidth();
    picture.height = image.getHeight();
    // Pixels are row-major, y * width + x, as Picture::at() reads them.
    picture.pixels.resize (static_cast<std::size_t> (picture.width * picture.height));
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<std::size_t> (y * picture.width + x)] = data.getPixelColour (x, y).getARGB() | 0xff000000u;
    return picture;
}
