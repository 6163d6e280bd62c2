#pragma once

#include "support/PrivateXServer.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A desktop of the test's own: a virtual X server (Xvfb, on a display number it picks
// itself) with a real window manager that does not composite (openbox), so a window
// that goes away or shrinks leaves the windows below it to repaint themselves, as on
// such a desktop of a user's. The test's hand on it is the server's test extension; its
// pictures are taken with ImageMagick's import. Both programs end with the object.
class PrivateDesktop
{
public:
    struct Rect
    {
        int x = 0, y = 0, width = 0, height = 0;
        int right() const { return x + width; }
        int bottom() const { return y + height; }
        bool operator== (const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    };

    // `home` is the window manager's home folder (its settings and logs).
    explicit PrivateDesktop (const std::string& home);
    ~PrivateDesktop();
    PrivateDesktop (const PrivateDesktop&) = delete;
    PrivateDesktop& operator= (const PrivateDesktop&) = delete;

    // Whether the server runs and the window manager has taken the screen over.
    bool isReady() const noexcept { return ready; }
    // ":N", for DISPLAY.
    const std::string& displayName() const noexcept { return name; }

    void moveTo (int x, int y);
    void press();
    void release();
    void click (int x, int y);
    // Types lower-case letters and digits, a key each.
    void type (const std::string& text);

    // The mapped windows directly below the root: the window manager's frames and the
    // override-redirect ones (pop-up menus), on screen.
    struct TopLevel
    {
        unsigned long id = 0;
        Rect bounds;
        bool overrideRedirect = false;
    };
    std::vector<TopLevel> topLevelWindows();

    // Waits until a mapped override-redirect window appears that is not in `before`.
    bool waitForNewPopup (const std::vector<TopLevel>& before, Rect& popup, std::chrono::milliseconds timeout);

    // A picture of the whole screen as ARGB rows; empty when import failed.
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned> pixels;
        unsigned at (int x, int y) const { return pixels[static_cast<std::size_t> (y * width + x)]; }
    };
    Picture screenshot (const std::string& file);

private:
    void sync();

    PrivateXServer server;
    std::string name;
    pid_t managerPid = -1;
    void* display = nullptr; // Display*
    bool ready = false;
};
