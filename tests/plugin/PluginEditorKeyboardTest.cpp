// The keyboard between a host and the plug-in's editor, in our own test host: a host's
// top-level window under a real window manager (openbox), holding the X keyboard focus,
// with the editor embedded in an area of it, as hosts embed plug-ins. The editor takes
// the keyboard only while the user types into one of its text boxes and gives it back
// when the box goes; a click on any other control leaves the keyboard with the host,
// whose own keys (space to start the transport) keep working.
#include "plugin/Vst2EditorHost.h"
#include "support/PrivateWindowManager.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedHome.h"
#include "support/X11TopLevelWindows.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>

namespace
{
using namespace testhost;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int editorWidth = 650, editorHeight = 500;
// Where the editor sits in the host's window, below the host's own bar.
constexpr int areaX = 0, areaY = 40;

// A host's top-level window, managed by the window manager, with an area (a child
// window) the editor is embedded in. It reads the keys that reach it, as a host does
// for its own shortcuts.
class KeyboardHost
{
public:
    KeyboardHost()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        const int screen = DefaultScreen (display);
        topLevel = XCreateSimpleWindow (display, RootWindow (display, screen), 100, 100, editorWidth, editorHeight + areaY, 0,
                                        BlackPixel (display, screen), WhitePixel (display, screen));
        XStoreName (display, topLevel, "Keyboard test host");
        XWMHints hints {};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints (display, topLevel, &hints);
        XSelectInput (display, topLevel, KeyPressMask | StructureNotifyMask | ExposureMask);
        area = XCreateSimpleWindow (display, topLevel, areaX, areaY, editorWidth, editorHeight, 0,
                                    BlackPixel (display, screen), BlackPixel (display, screen));
        XMapWindow (display, area);
        XMapWindow (display, topLevel);
        XSync (display, False);
    }

    ~KeyboardHost()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, topLevel);
        XCloseDisplay (display);
    }

    KeyboardHost (const KeyboardHost&) = delete;
    KeyboardHost& operator= (const KeyboardHost&) = delete;

    bool isOpen() const { return display != nullptr; }
    Window editorArea() const { return area; }
    Window window() const { return topLevel; }

    bool isViewable()
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, topLevel, &attributes) != 0 && attributes.map_state == IsViewable;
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

    // Whether the editor's window reads the keys typed into it (or over it).
    bool editorReadsKeys()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool reads = false;
        if (XQueryTree (display, area, &root, &parent, &children, &count) != 0)
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                if (XGetWindowAttributes (display, children[i], &attributes) != 0)
                    reads = reads || (attributes.all_event_masks & KeyPressMask) != 0;
            }
        if (children != nullptr)
            XFree (children);
        return reads;
    }

    // The keys the host's window has read since the last call, as key symbols.
    std::vector<KeySym> keysRead()
    {
        std::vector<KeySym> keys;
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == KeyPress)
                keys.push_back (XLookupKeysym (&event.xkey, 0));
        }
        return keys;
    }

    // The editor's origin on the screen.
    std::pair<int, int> editorOrigin()
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, area, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y };
    }

    // The pixels of an area of the editor.
    std::vector<unsigned long> pixels (Area r)
    {
        XSync (display, False);
        std::vector<unsigned long> result;
        XImage* image = XGetImage (display, area, r.x, r.y, static_cast<unsigned> (r.width), static_cast<unsigned> (r.height),
                                   AllPlanes, ZPixmap);
        if (image == nullptr)
            return result;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                result.push_back (XGetPixel (image, x, y));
        XDestroyImage (image);
        return result;
    }

private:
    Display* display = nullptr;
    Window topLevel = 0, area = 0;
};

// The user's hand and keyboard: the X test extension on a connection of its own, in the
// editor's coordinates; between steps the host idles the editor.
class Hand
{
public:
    Hand (const LoadedPlugin& p, KeyboardHost& h) : plugin (p), host (h)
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

    void click (int x, int y)
    {
        const auto [originX, originY] = host.editorOrigin();
        clickOnScreen (originX + x, originY + y);
    }

    void moveTo (int x, int y)
    {
        const auto [originX, originY] = host.editorOrigin();
        XTestFakeMotionEvent (display, -1, originX + x, originY + y, CurrentTime);
        settle();
    }

    // A drag in small steps, as a hand moves.
    void drag (int fromX, int fromY, int toX, int toY)
    {
        moveTo (fromX, fromY);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        settle();
        constexpr int steps = 6;
        for (int i = 1; i <= steps; ++i)
            moveTo (fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        settle();
    }

    void moveToOnScreen (int x, int y)
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        settle();
    }

    void clickOnScreen (int x, int y)
    {
        moveToOnScreen (x, y);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        settle();
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        settle();
    }

    void press (KeySym key)
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        settle();
    }

    void type (const std::string& letters)
    {
        for (char c : letters)
            press (static_cast<KeySym> (c)); // lower-case letters and digits are their own key symbols
    }

    std::vector<MappedTopLevelWindow> popups()
    {
        std::vector<MappedTopLevelWindow> result;
        for (const auto& w : mappedTopLevelWindows (display))
            if (w.overrideRedirect && w.width > 1 && w.height > 1)
                result.push_back (w);
        return result;
    }

private:
    void settle()
    {
        XFlush (display);
        const auto end = std::chrono::steady_clock::now() + 80ms;
        while (std::chrono::steady_clock::now() < end)
        {
            plugin.dispatch (effEditIdle);
            std::this_thread::sleep_for (10ms);
        }
    }

    const LoadedPlugin& plugin;
    KeyboardHost& host;
    Display* display = nullptr;
    bool available = false;
};

// Idles the editor until `done` holds (or a generous bound has passed); whether it held.
bool idleUntil (const LoadedPlugin& plugin, const std::function<bool()>& done)
{
    return testwait::waitUntil (done, testwait::generousBound, [&] {
        for (int i = 0; i < 5; ++i)
        {
            plugin.dispatch (effEditIdle);
            std::this_thread::sleep_for (20ms);
        }
    });
}

// The plug-in in the keyboard host on a desktop of the test's own, its editor open and
// painted, the host's window holding the keyboard. The plug-in's home (and so its
// presets folder) is a folder of the test's own.
struct KeyboardDesktop
{
    KeyboardDesktop()
    {
        if (! server.isRunning() || ! manager.isReady() || ! host.isOpen() || ! plugin.loaded())
            return;
        fs::create_directories (presetsFolder());
        idleUntil (plugin, [this] { return host.isViewable(); });
        host.takeKeyboard();
        plugin.resume (44100.0f, 512);
        plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.editorArea()));
        const bool painted = idleUntil (plugin, [this] {
            return distinctColours (host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
        });
        ready = painted && idleUntil (plugin, [this] { return host.hasKeyboard(); });

        host.keysRead();
    }

    ~KeyboardDesktop()
    {
        if (plugin.loaded())
        {
            plugin.dispatch (effEditClose);
            plugin.suspend();
        }
    }

    std::string presetsFolder() const { return home.path() + "/Documents/Talven/Presets/HollowmereSaltmeran"; }

    ScopedHome home;
    PrivateXServer server;
    ScopedEnvironmentVariable display { "DISPLAY", server.displayName() }; // for the host and the plug-in
    PrivateWindowManager manager { server.displayName(), home.path() };
    KeyboardHost host;
    LoadedPlugin plugin;
    bool ready = false;
};

// Places in the editor.
struct Spot
{
    int x, y;
};
constexpr Spot ampGainKnob { 133, 110 }, fxSyncButton { 603, 95 }, gateOnSwitch { 466, 20 }, pad1Knob { 86, 330 },
               cabinet2Menu { 480, 169 }, fileButton { 153, 15 };
// The save dialog (at 50, 50 in the editor): its name box, SAVE, CANCEL and New Folder;
// the new-folder box (at 32, 100 in the dialog): its name box and OK.
constexpr Spot nameBox { 332, 377 }, saveButton { 421, 422 }, cancelButton { 539, 422 }, newFolderButton { 114, 422 },
               folderNameBox { 325, 244 }, folderOkButton { 265, 319 };

// Space, pressed with the pointer over the editor, reaches the host: its own keys work.
::testing::AssertionResult hostHearsSpace (KeyboardDesktop& desktop, Hand& hand)
{
    desktop.host.keysRead();
    hand.press (XK_space);
    const auto keys = desktop.host.keysRead();
    if (std::find (keys.begin(), keys.end(), static_cast<KeySym> (XK_space)) == keys.end())
        return ::testing::AssertionFailure() << "the host did not hear space (it heard " << keys.size() << " keys)";
    return ::testing::AssertionSuccess();
}

// Each test: the editor on a desktop of its own, the user's hand on it; every error the X
// server reports to the process fails the test.
class PluginEditorKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop.emplace();
        ASSERT_TRUE (desktop->ready) << "no desktop of the test's own with the editor shown (install xvfb and openbox)";
        hand.emplace (desktop->plugin, desktop->host);
        ASSERT_TRUE (hand->isAvailable()) << "the X server has no test extension";
    }

    void TearDown() override
    {
        hand.reset();
        desktop.reset();
        EXPECT_TRUE (xErrors.empty()) << xErrors.report();
    }

    XErrorLog xErrors;
    std::optional<KeyboardDesktop> desktop;
    std::optional<Hand> hand;
};

struct ControlCase
{
    const char* what;
    std::function<void (Hand&, KeyboardDesktop&)> act;
};

void PrintTo (const ControlCase& c, std::ostream* out)
{
    *out << c.what;
}

class PluginEditorKeyboardControls : public PluginEditorKeyboard, public ::testing::WithParamInterface<ControlCase>
{
};

// A control that takes no typing, clicked, dragged or picked from, leaves the keyboard
// with the host.
TEST_P (PluginEditorKeyboardControls, LeaveTheKeyboardWithTheHost)
{
    hand->moveTo (ampGainKnob.x, ampGainKnob.y);
    ASSERT_TRUE (hostHearsSpace (*desktop, *hand)) << "before the control was touched";

    GetParam().act (*hand, *desktop);
    EXPECT_TRUE (desktop->host.hasKeyboard()) << "the keyboard is with window " << desktop->host.keyboardFocus();
    EXPECT_FALSE (desktop->host.editorReadsKeys());
    hand->moveTo (ampGainKnob.x, ampGainKnob.y);
    EXPECT_TRUE (hostHearsSpace (*desktop, *hand));
}

INSTANTIATE_TEST_SUITE_P (
    EveryKindOfControl,
    PluginEditorKeyboardControls,
    ::testing::Values (
        ControlCase { "knob click", [] (Hand& h, KeyboardDesktop&) { h.click (ampGainKnob.x, ampGainKnob.y); } },
        ControlCase { "knob drag", [] (Hand& h, KeyboardDesktop&) {
                         h.drag (ampGainKnob.x, ampGainKnob.y, ampGainKnob.x, ampGainKnob.y - 40);
                     } },
        ControlCase { "button", [] (Hand& h, KeyboardDesktop&) { h.click (fxSyncButton.x, fxSyncButton.y); } },
        ControlCase { "switch", [] (Hand& h, KeyboardDesktop&) { h.click (gateOnSwitch.x, gateOnSwitch.y); } },
        ControlCase { "microphone pad", [] (Hand& h, KeyboardDesktop&) {
                         h.drag (pad1Knob.x, pad1Knob.y, pad1Knob.x + 30, pad1Knob.y + 25);
                     } },
        ControlCase { "menu box and its list", [] (Hand& h, KeyboardDesktop& d) {
                         h.click (cabinet2Menu.x, cabinet2Menu.y);
                         std::vector<MappedTopLevelWindow> lists;
                         ASSERT_TRUE (idleUntil (d.plugin, [&] { return ! (lists = h.popups()).empty(); }));
                         EXPECT_TRUE (d.host.hasKeyboard()) << "while the list is open";
                         h.clickOnScreen (lists[0].x + lists[0].width / 2, lists[0].y + lists[0].height - 10);
                         ASSERT_TRUE (idleUntil (d.plugin, [&] { return h.popups().empty(); }));
                     } }));

// Opens FILE > Save Preset As...; whether the dialog came.
bool openSaveAs (KeyboardDesktop& desktop, Hand& hand)
{
    const Area dialogTitle { 280, 60, 90, 30 };
    const auto before = desktop.host.pixels (dialogTitle);
    hand.click (fileButton.x, fileButton.y);
    std::vector<MappedTopLevelWindow> menus;
    if (! idleUntil (desktop.plugin, [&] { return (menus = hand.popups()).size() == 1u; }))
        return false;
    // The menu's second item (items 24 pixels high), "Save Preset As...", reached over
    // the first, as a hand moves.
    const int x = menus[0].x + menus[0].width / 2;
    hand.moveToOnScreen (x, menus[0].y + 12);
    hand.clickOnScreen (x, menus[0].y + 36);
    return idleUntil (desktop.plugin, [&] { return hand.popups().empty(); })
           && idleUntil (desktop.plugin, [&] { return desktop.host.pixels (dialogTitle) != before; });
}

// Clicks a text box and types `name` into it: the editor takes the keyboard for the box,
// and the host hears none of the name.
::testing::AssertionResult typesInto (KeyboardDesktop& desktop, Hand& hand, Spot box, const std::string& name)
{
    hand.click (box.x, box.y);
    if (! idleUntil (desktop.plugin, [&] { return desktop.host.editorReadsKeys(); }))
        return ::testing::AssertionFailure() << "the editor did not take the keyboard for the box";
    desktop.host.keysRead();
    hand.type (name);
    if (const auto heard = desktop.host.keysRead(); ! heard.empty())
        return ::testing::AssertionFailure() << "the host heard " << heard.size() << " keys of the name";
    return ::testing::AssertionSuccess();
}

struct ClosingCase
{
    const char* what;
    std::function<void (Hand&)> close;
    bool saves;
};

void PrintTo (const ClosingCase& c, std::ostream* out)
{
    *out << c.what;
}

class PluginEditorKeyboardTyping : public PluginEditorKeyboard, public ::testing::WithParamInterface<ClosingCase>
{
};

// A click in the dialog's name box gives the editor the keyboard: the typed name saves
// the preset. However the dialog closes, the keyboard goes back to the host's window.
TEST_P (PluginEditorKeyboardTyping, ANameCanBeTypedAndTheKeyboardGoesBackWhenTheDialogCloses)
{
    hand->click (ampGainKnob.x, ampGainKnob.y);
    ASSERT_TRUE (desktop->host.hasKeyboard());
    ASSERT_TRUE (openSaveAs (*desktop, *hand)) << "the save dialog did not open";
    EXPECT_TRUE (typesInto (*desktop, *hand, nameBox, "crunch2"));
    GetParam().close (*hand);

    EXPECT_TRUE (idleUntil (desktop->plugin, [&] { return desktop->host.hasKeyboard(); }))
        << "the keyboard is with window " << desktop->host.keyboardFocus();
    EXPECT_FALSE (desktop->host.editorReadsKeys());
    EXPECT_EQ (fs::exists (desktop->presetsFolder() + "/crunch2.tsp"), GetParam().saves);
    hand->moveTo (ampGainKnob.x, ampGainKnob.y);
    EXPECT_TRUE (hostHearsSpace (*desktop, *hand));
}

INSTANTIATE_TEST_SUITE_P (
    EveryWayOut,
    PluginEditorKeyboardTyping,
    ::testing::Values (ClosingCase { "SAVE", [] (Hand& h) { h.click (saveButton.x, saveButton.y); }, true },
                       ClosingCase { "Return", [] (Hand& h) { h.press (XK_Return); }, true },
                       ClosingCase { "CANCEL", [] (Hand& h) { h.click (cancelButton.x, cancelButton.y); }, false },
                       ClosingCase { "Escape", [] (Hand& h) { h.press (XK_Escape); }, false }));

// The new-folder box inside the save dialog takes a typed name too.
TEST_F (PluginEditorKeyboard, AFolderNameCanBeTypedInTheNewFolderBox)
{
    ASSERT_TRUE (openSaveAs (*desktop, *hand)) << "the save dialog did not open";
    hand->click (newFolderButton.x, newFolderButton.y);
    EXPECT_TRUE (typesInto (*desktop, *hand, folderNameBox, "lead"));
    hand->click (folderOkButton.x, folderOkButton.y);
    EXPECT_TRUE (idleUntil (desktop->plugin, [&] { return fs::is_directory (desktop->presetsFolder() + "/lead"); }));

    hand->click (cancelButton.x, cancelButton.y); // the save dialog
    EXPECT_TRUE (idleUntil (desktop->plugin, [&] { return desktop->host.hasKeyboard(); }))
        << "the keyboard is with window " << desktop->host.keyboardFocus();
}
} // namespace
