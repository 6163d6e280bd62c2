// The program on a desktop without a compositor (openbox on a virtual server of the
// test's own): where a menu closes or a dialog shrinks, the window below paints itself
// again at once, without waiting for the mouse to move. After each step the test takes
// pictures of the screen, without moving the pointer, and compares the area that was
// covered with the editor's own rendering before it was covered. And a list or menu
// that a short tap opens stays open, however long the pointer rested before.
#include "processor/PresetTestSupport.h"
#include "standalone/HollowmereSaltmeranApplication.h"
#include "standalone/StandaloneFilterWindow.h"
#include "standalone/StandalonePluginHolder.h"
#include "standalone/support/AppProcess.h"
#include "standalone/support/PrivateDesktop.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <X11/Xlib.h> // after the others: its macros (None, Bool) clash with their names

namespace
{
using namespace std::chrono_literals;
using Rect = PrivateDesktop::Rect;

const std::string title = HollowmereSaltmeranApplication::windowTitle;
const std::string pictureFile = HOLLOWMERE_TEST_OUTPUT_DIR "/repaint-screen.png";

int menuBarHeight()
{
    juce::LookAndFeel_V3 lookAndFeel; // the application's
    return lookAndFeel.getDefaultMenuBarHeight();
}

Rect intersection (const Rect& a, const Rect& b)
{
    const int x = std::max (a.x, b.x), y = std::max (a.y, b.y);
    const int right = std::min (a.right(), b.right()), bottom = std::min (a.bottom(), b.bottom());
    return right > x && bottom > y ? Rect { x, y, right - x, bottom - y } : Rect {};
}

// The pixels of `area` (minus `except`) that differ between two pictures of the screen.
int differingPixels (const PrivateDesktop::Picture& a, const PrivateDesktop::Picture& b, const Rect& area,
                     const Rect& except = {})
{
    if (a.pixels.empty() || b.pixels.empty())
        return -1;
    int count = 0;
    for (int y = std::max (area.y, 0); y < std::min (area.bottom(), a.height); ++y)
        for (int x = std::max (area.x, 0); x < std::min (area.right(), a.width); ++x)
        {
            const bool excepted = x >= except.x && x < except.right() && y >= except.y && y < except.bottom();
            count += ! excepted && a.at (x, y) != b.at (x, y) ? 1 : 0;
        }
    return count;
}

class RepaintEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop.emplace (home.get().getFullPathName().toStdString());
        ASSERT_TRUE (desktop->isReady()) << "no virtual server with openbox (install xvfb and openbox)";
        // The X tools the test runs work on the private desktop.
        display.emplace ("DISPLAY", desktop->displayName());
        writeSettings();
    }

    void TearDown() override
    {
        if (app != nullptr)
        {
            app->sendSignal (SIGINT);
            EXPECT_EQ (app->waitForExit (10s), 0) << juce::File (app->logFile()).loadFileAsString();
        }
        app.reset();
        display.reset();
        desktop.reset();
    }

    // The JACK device of the tests' server, and the window where it overlaps the middle
    // of the screen (where dialogs appear).
    void writeSettings()
    {
        juce::XmlElement settings ("PROPERTIES");
        auto* device = settings.createNewChildElement ("VALUE");
        device->setAttribute ("name", StandalonePluginHolder::audioDeviceStateKey);
        device->addChildElement (juce::parseXML ("<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                                 "audioInputDeviceName=\"system\"/>")
                                     .release());
        auto* position = settings.createNewChildElement ("VALUE");
        position->setAttribute ("name", StandaloneFilterWindow::mainWindowPosKey);
        position->setAttribute ("val", "300 380 650 524");
        const auto file = home.get().getChildFile (".config/Talven/HollowmereSaltmeran.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.writeTo (file));
    }

    // Starts the program and waits until its editor shows its picture; the editor's area
    // on the screen.
    std::optional<Rect> startAndShowEditor()
    {
        app = std::make_unique<AppProcess> (HOLLOWMERE_APPLICATION_FILE, home.get().getFullPathName().toStdString(), true,
                                            std::vector<std::string> { "DISPLAY=" + desktop->displayName() });
        const auto id = waitForWindow (title, 30s);
        if (id.empty())
            return std::nullopt;
        const auto window = describeWindow (id);
        const Rect editor { window.x, window.y + menuBarHeight(), 650, 500 };
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const auto picture = desktop->screenshot (pictureFile);
            std::set<unsigned> colours;
            for (int y = editor.y; y < editor.bottom() && y < picture.height; ++y)
                for (int x = editor.x; x < editor.right() && x < picture.width; ++x)
                    colours.insert (picture.at (x, y));
            if (colours.size() > 64)
            {
                // The first refresh ticks have changed what they change.
                EXPECT_TRUE (waitUntilSteady (editor)) << "the editor's picture kept changing (" << pictureFile << ")";
                return editor;
            }
        }
        return std::nullopt;
    }

    // Waits until `area` of the screen shows the same picture three times in a row.
    bool waitUntilSteady (const Rect& area)
    {
        auto previous = desktop->screenshot (pictureFile);
        int sameInARow = 1;
        return testwait::waitUntil ([&] { return sameInARow >= 3; }, testwait::generousBound, [&] {
            std::this_thread::sleep_for (100ms);
            auto next = desktop->screenshot (pictureFile);
            sameInARow = differingPixels (next, previous, area) == 0 ? sameInARow + 1 : 1;
            previous = std::move (next);
        });
    }

    // Picks the item at `x`, `y` of a pop-up menu that opened at `opened`: the menu
    // follows the pointer on a timer of its own and takes a click only on the item it
    // has highlighted, and only once it has been open for a quarter of a second.
    void chooseItemAt (const Rect& menu, std::chrono::steady_clock::time_point opened, int x, int y)
    {
        ASSERT_TRUE (waitUntilSteady (menu)) << "the menu's picture kept changing (" << pictureFile << ")";
        const auto unhighlighted = desktop->screenshot (pictureFile);
        desktop->moveTo (x, y);
        ASSERT_TRUE (testwait::waitUntil ([&] {
            return differingPixels (desktop->screenshot (pictureFile), unhighlighted, menu) > 0;
        })) << "the item under the pointer was not highlighted (" << pictureFile << ")";
        std::this_thread::sleep_until (opened + 300ms);
        desktop->press();
        desktop->release();
    }

    // Clicks the file button of the editor at `editor` and waits for the file menu; false
    // when it did not open.
    bool openFileMenu (const Rect& editor, Rect& menu)
    {
        const auto before = desktop->topLevelWindows();
        desktop->click (editor.x + 153, editor.y + 15);
        return desktop->waitForNewPopup (before, menu, 10s);
    }

    // Whether the window manager has taken the window in: framed (no longer a child of
    // the root) and shown, where it placed it.
    static bool placedByTheWindowManager (const std::string& id)
    {
        const auto tree = runCommand ({ "xwininfo", "-children", "-id", id });
        const auto parent = tree.find ("Parent window id:");
        if (parent == std::string::npos
            || tree.substr (parent, tree.find ('\n', parent) - parent).find ("(the root window)") != std::string::npos)
            return false;
        return runCommand ({ "xwininfo", "-id", id }).find ("Map State: IsViewable") != std::string::npos;
    }

    // Waits (without moving the pointer) until no pixel of `area` but those in `except`
    // differs from `reference`; the differing pixels of the last picture.
    int waitUntilRepainted (const PrivateDesktop::Picture& reference, const Rect& area, const Rect& except = {})
    {
        int differing = -1;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        do
        {
            differing = differingPixels (desktop->screenshot (pictureFile), reference, area, except);
            if (differing == 0)
                break;
            std::this_thread::sleep_for (100ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return differing;
    }

    TemporaryFolder home;
    std::optional<PrivateDesktop> desktop;
    std::optional<ScopedEnvironmentVariable> display;
    std::unique_ptr<AppProcess> app;
};

// File > Save Preset over an existing preset: the overwrite question comes up and the
// file menu's area around it shows the panel again.
TEST_F (RepaintEndToEndTest, AClosedMenuLeavesNoPictureBehindTheOverwriteQuestion)
{
    const auto presets = home.get().getChildFile ("Documents/Talven/Presets/HollowmereSaltmeran");
    ASSERT_TRUE (presets.createDirectory());
    {
        HollowmereSaltmeranAudioProcessor processor;
        ASSERT_TRUE (processor.savePreset (presets.getChildFile ("Clean Reverb.tsp")));
    }
    const auto editor = startAndShowEditor();
    ASSERT_TRUE (editor.has_value()) << "the editor did not show";
    const auto reference = desktop->screenshot (pictureFile);

    Rect menu;
    ASSERT_TRUE (openFileMenu (*editor, menu)) << "the file menu did not open";
    const auto menuOpened = std::chrono::steady_clock::now();
    EXPECT_GT (differingPixels (desktop->screenshot (pictureFile), reference, menu), 0) << "the menu is not shown";

    chooseItemAt (menu, menuOpened, menu.x + menu.width / 2, menu.y + 12); // "Save Preset", the first item
    if (HasFatalFailure())
        return;
    const Rect question { editor->x + 82, editor->y + 150, 486, 200 };
    const auto covered = intersection (menu, *editor);
    ASSERT_GT (covered.width, 0);
    EXPECT_EQ (waitUntilRepainted (reference, covered, question), 0)
        << "the menu's picture stayed on the panel (" << pictureFile << ")";
    // The question is up.
    EXPECT_GT (differingPixels (desktop->screenshot (pictureFile), reference, question), 1000);
}

// The save dialog, opened from the file menu, has its name box ready: a name typed at
// once, without a click, saves the preset.
TEST_F (RepaintEndToEndTest, ANameTypedAsTheSaveDialogOpensSavesThePreset)
{
    const auto editor = startAndShowEditor();
    ASSERT_TRUE (editor.has_value()) << "the editor did not show";
    Rect menu;
    ASSERT_TRUE (openFileMenu (*editor, menu)) << "the file menu did not open";
    const auto menuOpened = std::chrono::steady_clock::now();
    chooseItemAt (menu, menuOpened, menu.x + menu.width / 2, menu.y + 36); // "Save Preset As...", the second item
    if (HasFatalFailure())
        return;
    // The box has the keyboard as the dialog opens: its caret blinks at its left end.
    // Where the name shows, right of that; the dialog above the box settles.
    const Rect nameBox { editor->x + 125, editor->y + 370, 175, 14 };
    const Rect dialogAboveTheBox { editor->x + 50, editor->y + 50, 550, 300 };
    ASSERT_TRUE (waitUntilSteady (dialogAboveTheBox)) << "the dialog's picture kept changing (" << pictureFile << ")";
    const auto empty = desktop->screenshot (pictureFile);
    desktop->type ("crunch3"); // the dialog opens ready for the name
    EXPECT_TRUE (testwait::waitUntil ([&] {
        return differingPixels (desktop->screenshot (pictureFile), empty, nameBox) > 0;
    })) << "the typed name did not show (" << pictureFile << ")";
    desktop->click (editor->x + 421, editor->y + 422); // SAVE
    const auto file = home.get().getChildFile ("Documents/Talven/Presets/HollowmereSaltmeran/crunch3.tsp");
    EXPECT_TRUE (testwait::waitUntil ([&] { return file.existsAsFile(); })) << "no " << file.getFullPathName();
}

// The window dragged by its title bar to another place: the window manager's configure
// that tells the application so comes through, and the file menu opens under the file
// button where the window now is.
TEST_F (RepaintEndToEndTest, TheFileMenuOpensInPlaceAfterTheWindowMoved)
{
    const auto editor = startAndShowEditor();
    ASSERT_TRUE (editor.has_value()) << "the editor did not show";
    Rect menuBefore;
    ASSERT_TRUE (openFileMenu (*editor, menuBefore)) << "the file menu did not open";
    desktop->click (5, 5); // beside the window
    ASSERT_TRUE (testwait::waitUntil ([&] {
        for (const auto& w : desktop->topLevelWindows())
            if (w.overrideRedirect && w.bounds == menuBefore)
                return false;
        return true;
    })) << "the file menu did not close";

    // The frame's title bar: the band of the window manager's frame above the window.
    const auto id = waitForWindow (title, 0s);
    ASSERT_FALSE (id.empty());
    const auto placed = describeWindow (id);
    int titleBarY = -1;
    for (const auto& w : desktop->topLevelWindows())
        if (! w.overrideRedirect && w.bounds.x <= placed.x && w.bounds.y < placed.y && w.bounds.right() >= placed.x + placed.width
            && w.bounds.bottom() >= placed.y + placed.height)
            titleBarY = (w.bounds.y + placed.y) / 2;
    ASSERT_GE (titleBarY, 0) << "no frame around the window";

    // Dragged up and to the left, in steps, as a hand drags.
    const int grabX = placed.x + 200;
    desktop->moveTo (grabX, titleBarY);
    desktop->press();
    for (int step = 1; step <= 5; ++step)
        desktop->moveTo (grabX - 30 * step, titleBarY - 40 * step);
    desktop->release();
    WindowInfo moved;
    ASSERT_TRUE (testwait::waitUntil ([&] {
        moved = describeWindow (id);
        return moved.x != placed.x && moved.y != placed.y;
    })) << "the window manager did not move the window";

    const Rect editorMoved { editor->x + moved.x - placed.x, editor->y + moved.y - placed.y, editor->width, editor->height };
    Rect menuAfter;
    ASSERT_TRUE (openFileMenu (editorMoved, menuAfter)) << "the file menu did not open after the move";
    // Where it opened before, moved as the window moved.
    EXPECT_EQ (std::make_pair (menuAfter.x, menuAfter.y),
               std::make_pair (menuBefore.x + moved.x - placed.x, menuBefore.y + moved.y - placed.y));
}

// Preference > Audio Settings, then JACK -> ALSA: the dialog shrinks and the part of the
// editor it no longer covers shows the editor again.
TEST_F (RepaintEndToEndTest, AShrunkDialogLeavesNoPictureOnTheEditor)
{
    const auto editor = startAndShowEditor();
    ASSERT_TRUE (editor.has_value()) << "the editor did not show";
    const auto reference = desktop->screenshot (pictureFile);

    auto before = desktop->topLevelWindows();
    desktop->click (editor->x + 30, editor->y - menuBarHeight() / 2); // "Preference"
    Rect menu;
    ASSERT_TRUE (desktop->waitForNewPopup (before, menu, 10s)) << "the Preference menu did not open";
    chooseItemAt (menu, std::chrono::steady_clock::now(), menu.x + menu.width / 2, menu.y + 12); // "Audio Settings"
    if (HasFatalFailure())
        return;
    ASSERT_FALSE (waitForWindow ("Audio Settings", 30s).empty()) << "the audio settings did not open";
    // The framework makes a dialog's window twice (once more when it takes the native
    // title bar): the window is looked up afresh until the one that stays is shown.
    std::string dialogId;
    ASSERT_TRUE (testwait::waitUntil ([&] {
        dialogId = waitForWindow ("Audio Settings", 0s);
        return ! dialogId.empty() && placedByTheWindowManager (dialogId);
    })) << "the window manager did not show the audio settings";
    const auto opened = describeWindow (dialogId);
    const Rect dialog { opened.x, opened.y, opened.width, opened.height };
    ASSERT_GT (intersection (dialog, *editor).height, 0) << "the dialog does not cover the editor";

    before = desktop->topLevelWindows();
    desktop->click (dialog.x + 325, dialog.y + 27); // the device type list
    Rect list;
    ASSERT_TRUE (desktop->waitForNewPopup (before, list, 10s)) << "the device types did not open";
    chooseItemAt (list, std::chrono::steady_clock::now(), list.x + list.width / 2, list.y + 14); // "ALSA", the first type
    if (HasFatalFailure())
        return;

    auto shrunk = describeWindow (dialogId);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (shrunk.height >= dialog.height && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (50ms);
        shrunk = describeWindow (dialogId);
    }
    ASSERT_LT (shrunk.height, dialog.height) << "the dialog did not shrink";
    // What the dialog and its frame's lower border left of the editor.
    const Rect left { dialog.x, shrunk.y + shrunk.height + 8, dialog.width, dialog.bottom() - (shrunk.y + shrunk.height + 8) };
    const auto uncovered = intersection (left, *editor);
    ASSERT_GT (uncovered.height, 0);
    EXPECT_EQ (waitUntilRepainted (reference, uncovered), 0)
        << "the dialog's old picture stayed on the editor (" << pictureFile << ")";
}

// The pop-up windows (override-redirect) that are shown and closed on a display, as its
// root window reports them to a connection of the watcher's own, from its making on.
class PopupWatch
{
public:
    explicit PopupWatch (const std::string& displayName) : display (XOpenDisplay (displayName.c_str()))
    {
        if (display != nullptr)
        {
            XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
            XSync (display, False);
        }
    }

    ~PopupWatch()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    PopupWatch (const PopupWatch&) = delete;
    PopupWatch& operator= (const PopupWatch&) = delete;

    bool isWatching() const noexcept { return display != nullptr; }

    // Takes what the root window has reported so far.
    void update()
    {
        XSync (display, False);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == MapNotify && event.xmap.override_redirect)
                shown.insert (event.xmap.window);
            else if (event.type == UnmapNotify && shown.count (event.xunmap.window) != 0)
                closed.insert (event.xunmap.window);
        }
    }

    std::set<Window> shown, closed;

private:
    Display* display = nullptr;
};

// A short tap on a drop-down list of the editor or on the menu bar, after the pointer
// has rested on it for a while: a touchpad's tap, about 120 ms from press to release.
struct TapCase
{
    const char* what;
    int x, y; // in the editor's area; negative y is the menu bar above it
    std::chrono::milliseconds rest;
};

void PrintTo (const TapCase& c, std::ostream* out)
{
    *out << c.what << " after " << c.rest.count() << " ms";
}

// The window manager answers a press on a window that has been left alone for a few
// seconds with a repeat of the window's configure; the pop-up the press has just opened
// stays open through it. After a rest of a second it sends none (the control).
TEST_F (RepaintEndToEndTest, AListATapOpensAfterARestStaysOpen)
{
    const auto editor = startAndShowEditor();
    ASSERT_TRUE (editor.has_value()) << "the editor did not show";
    const TapCase cases[] {
        { "the second cabinet's list", 480, 169, 3500ms },
        { "the menu bar's Preference menu", 30, -menuBarHeight() / 2, 3500ms },
        { "the second cabinet's list", 480, 169, 1000ms },
    };
    constexpr int tapsPerCase = 4; // the lists closed at about two taps of three
    for (const auto& tap : cases)
        for (int i = 0; i < tapsPerCase; ++i)
        {
            SCOPED_TRACE (::testing::PrintToString (tap) + ", tap " + std::to_string (i + 1));
            desktop->moveTo (editor->x + tap.x, editor->y + tap.y);
            std::this_thread::sleep_for (tap.rest);
            PopupWatch popups (desktop->displayName());
            ASSERT_TRUE (popups.isWatching());
            desktop->press(); // with a 60 ms pause after it
            std::this_thread::sleep_for (60ms);
            desktop->release();
            // A list closed by the window manager's configure goes within a few tens of
            // milliseconds; half a second after the release it has long gone.
            std::this_thread::sleep_for (500ms);
            popups.update();
            EXPECT_EQ (popups.shown.size(), 1u) << "the tap opened no list, or more than one";
            EXPECT_TRUE (popups.closed.empty()) << "the list that opened closed again";

            // Closed with a click beside the window, before the next rest.
            desktop->click (5, 5);
            ASSERT_TRUE (testwait::waitUntil ([&] {
                popups.update();
                return popups.closed.size() == popups.shown.size();
            })) << "the list did not close";
        }
}
} // namespace
