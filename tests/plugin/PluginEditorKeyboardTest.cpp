// The keyboard between a host and the plug-in's editor, in our own test host: a host's
// top-level window under a real window manager (openbox), holding the X keyboard focus,
// with the editor embedded in an area of it, as hosts embed plug-ins. The editor takes
// the keyboard only while the user types into one of its text boxes and gives it back
// when the box goes; a click on any other control leaves the keyboard with the host,
// whose own keys (space to start the transport) keep working.
#include "plugin/Vst2EditorDesktop.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace
{
using namespace testhost;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Space, pressed with the pointer over the editor, reaches the host: its own keys work.
::testing::AssertionResult hostHearsSpace (EditorDesktop& desktop, Hand& hand)
{
    desktop.host.keysRead();
    hand.pressKey (XK_space);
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
    std::optional<EditorDesktop> desktop;
    std::optional<Hand> hand;
};

struct ControlCase
{
    const char* what;
    std::function<void (Hand&, EditorDesktop&)> act;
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
        ControlCase { "knob click", [] (Hand& h, EditorDesktop&) { h.click (ampGainKnob.x, ampGainKnob.y); } },
        ControlCase { "knob drag", [] (Hand& h, EditorDesktop&) {
                         h.drag (ampGainKnob.x, ampGainKnob.y, ampGainKnob.x, ampGainKnob.y - 40);
                     } },
        ControlCase { "button", [] (Hand& h, EditorDesktop&) { h.click (fxSyncButton.x, fxSyncButton.y); } },
        ControlCase { "switch", [] (Hand& h, EditorDesktop&) { h.click (gateOnSwitch.x, gateOnSwitch.y); } },
        ControlCase { "microphone pad", [] (Hand& h, EditorDesktop&) {
                         h.drag (pad1Knob.x, pad1Knob.y, pad1Knob.x + 30, pad1Knob.y + 25);
                     } },
        ControlCase { "menu box and its list", [] (Hand& h, EditorDesktop& d) {
                         h.click (cabinet2Menu.x, cabinet2Menu.y);
                         std::vector<MappedTopLevelWindow> lists;
                         ASSERT_TRUE (idleUntil (d.plugin, d.host, [&] { return ! (lists = h.popups()).empty(); }));
                         EXPECT_TRUE (d.host.hasKeyboard()) << "while the list is open";
                         h.clickOnScreen (lists[0].x + lists[0].width / 2, lists[0].y + lists[0].height - 10);
                         ASSERT_TRUE (idleUntil (d.plugin, d.host, [&] { return h.popups().empty(); }));
                     } }));

// Clicks a text box and types `name` into it: the editor takes the keyboard for the box,
// and the host hears none of the name.
::testing::AssertionResult typesInto (EditorDesktop& desktop, Hand& hand, Spot box, const std::string& name)
{
    hand.click (box.x, box.y);
    if (! idleUntil (desktop.plugin, desktop.host, [&] { return desktop.host.editorReadsKeys(); }))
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

    EXPECT_TRUE (idleUntil (desktop->plugin, desktop->host, [&] { return desktop->host.hasKeyboard(); }))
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
                       ClosingCase { "Return", [] (Hand& h) { h.pressKey (XK_Return); }, true },
                       ClosingCase { "CANCEL", [] (Hand& h) { h.click (cancelButton.x, cancelButton.y); }, false },
                       ClosingCase { "Escape", [] (Hand& h) { h.pressKey (XK_Escape); }, false }));

// The new-folder box inside the save dialog takes a typed name too.
TEST_F (PluginEditorKeyboard, AFolderNameCanBeTypedInTheNewFolderBox)
{
    ASSERT_TRUE (openSaveAs (*desktop, *hand)) << "the save dialog did not open";
    hand->click (newFolderButton.x, newFolderButton.y);
    EXPECT_TRUE (typesInto (*desktop, *hand, folderNameBox, "lead"));
    hand->click (folderOkButton.x, folderOkButton.y);
    EXPECT_TRUE (idleUntil (desktop->plugin, desktop->host, [&] { return fs::is_directory (desktop->presetsFolder() + "/lead"); }));

    hand->click (cancelButton.x, cancelButton.y); // the save dialog
    EXPECT_TRUE (idleUntil (desktop->plugin, desktop->host, [&] { return desktop->host.hasKeyboard(); }))
        << "the keyboard is with window " << desktop->host.keyboardFocus();
}
} // namespace
