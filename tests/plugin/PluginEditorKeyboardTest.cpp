// The keyboard between a host and the plug-in's editor, in our own test host: a host's
// top-level window under a real window manager (openbox, and xfwm4), holding the X
// keyboard focus, with the editor embedded in an area of it, as hosts embed plug-ins.
// The editor takes the keyboard only while one of its dialogs or boxes is up or one of
// its text boxes is typed into, and gives it back when they go; a click on any other
// control, a list or a menu leaves the keyboard with the host, whose own keys (space to
// start the transport) keep working.
#include "plugin/Vst2EditorDesktop.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <tuple>

namespace
{
using namespace testhost;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr WindowManagerKind everyWindowManager[] { WindowManagerKind::openbox, WindowManagerKind::xfwm4 };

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

// The keyboard is the host's again: its window has it, the editor reads no keys, and
// space over the editor reaches the host.
::testing::AssertionResult keyboardIsTheHosts (EditorDesktop& desktop, Hand& hand)
{
    // Both at once: a window manager may hand the host's window the X focus at the click
    // that closes a box, before the editor has seen that click and let its keys go.
    if (! idleUntil (desktop.plugin, desktop.host, [&] { return desktop.host.hasKeyboard() && ! desktop.host.editorReadsKeys(); }))
        return ::testing::AssertionFailure() << (desktop.host.hasKeyboard() ? std::string ("the editor still reads keys")
                                                                            : "the keyboard is with window " + std::to_string (desktop.host.keyboardFocus()));
    hand.moveTo (ampGainKnob.x, ampGainKnob.y);
    return hostHearsSpace (desktop, hand);
}

// The editor holds the keyboard: it reads keys, and the X focus is its window's or the
// host's top-level window's (openbox at times hands it to the top-level window at a
// click; X then still passes the editor the keys typed over it).
::testing::AssertionResult editorHoldsTheKeyboard (EditorDesktop& desktop)
{
    if (! idleUntil (desktop.plugin, desktop.host, [&] { return desktop.host.editorReadsKeys(); }))
        return ::testing::AssertionFailure() << "the editor does not read keys";
    const auto children = desktop.host.children();
    const auto focus = desktop.host.keyboardFocus();
    if (children.size() != 1u || (children[0].id != focus && focus != desktop.host.window()))
        return ::testing::AssertionFailure() << "the keyboard is with window " << focus;
    return ::testing::AssertionSuccess();
}

// Types `name` where the keyboard goes: the host hears none of it.
::testing::AssertionResult typesIntoTheEditor (EditorDesktop& desktop, Hand& hand, const std::string& name)
{
    desktop.host.keysRead();
    hand.type (name);
    if (const auto heard = desktop.host.keysRead(); ! heard.empty())
        return ::testing::AssertionFailure() << "the host heard " << heard.size() << " keys of " << name;
    return ::testing::AssertionSuccess();
}

// Each test: the editor on a desktop of its own under a window manager, the user's hand
// on it; every error the X server reports to the process fails the test.
template <typename Case>
class KeyboardTest : public ::testing::TestWithParam<std::tuple<WindowManagerKind, Case>>
{
protected:
    void SetUp() override
    {
        desktop.emplace (std::get<0> (this->GetParam()));
        ASSERT_TRUE (desktop->ready) << "no desktop of the test's own with the editor shown (install xvfb, openbox, xfwm4)";
        hand.emplace (desktop->plugin, desktop->host);
        ASSERT_TRUE (hand->isAvailable()) << "the X server has no test extension";
    }

    void TearDown() override
    {
        hand.reset();
        desktop.reset();
        EXPECT_TRUE (xErrors.empty()) << xErrors.report();
    }

    const Case& theCase() const { return std::get<1> (this->GetParam()); }

    XErrorLog xErrors;
    std::optional<EditorDesktop> desktop;
    std::optional<Hand> hand;
};

template <typename Case>
std::string caseName (const ::testing::TestParamInfo<std::tuple<WindowManagerKind, Case>>& info)
{
    std::string name = std::string (nameOf (std::get<0> (info.param))) + "_" + std::get<1> (info.param).what;
    std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum (static_cast<unsigned char> (c)); }, '_');
    return name;
}

//==============================================================================
struct ControlCase
{
    const char* what;
    std::function<void (Hand&, EditorDesktop&)> act;
};

using PluginEditorKeyboardControls = KeyboardTest<ControlCase>;

// Picks the last item of the list a menu box opens.
void pickFromList (Hand& h, EditorDesktop& d, Spot menuBox)
{
    h.click (menuBox.x, menuBox.y);
    std::vector<MappedTopLevelWindow> lists;
    ASSERT_TRUE (idleUntil (d.plugin, d.host, [&] { return ! (lists = h.popups()).empty(); }));
    EXPECT_TRUE (d.host.hasKeyboard()) << "while the list is open";
    h.clickOnScreen (lists[0].x + lists[0].width / 2, lists[0].y + lists[0].height - 10);
    ASSERT_TRUE (idleUntil (d.plugin, d.host, [&] { return h.popups().empty(); }));
}

// A control that takes no typing, clicked, dragged or picked from, leaves the keyboard
// with the host.
TEST_P (PluginEditorKeyboardControls, LeaveTheKeyboardWithTheHost)
{
    hand->moveTo (ampGainKnob.x, ampGainKnob.y);
    ASSERT_TRUE (hostHearsSpace (*desktop, *hand)) << "before the control was touched";

    theCase().act (*hand, *desktop);
    EXPECT_TRUE (desktop->host.hasKeyboard()) << "the keyboard is with window " << desktop->host.keyboardFocus();
    EXPECT_FALSE (desktop->host.editorReadsKeys());
    hand->moveTo (ampGainKnob.x, ampGainKnob.y);
    EXPECT_TRUE (hostHearsSpace (*desktop, *hand));
}

const ControlCase controlCases[] {
    { "knob click", [] (Hand& h, EditorDesktop&) { h.click (ampGainKnob.x, ampGainKnob.y); } },
    { "knob drag", [] (Hand& h, EditorDesktop&) { h.drag (ampGainKnob.x, ampGainKnob.y, ampGainKnob.x, ampGainKnob.y - 40); } },
    { "button", [] (Hand& h, EditorDesktop&) { h.click (fxSyncButton.x, fxSyncButton.y); } },
    { "switch", [] (Hand& h, EditorDesktop&) { h.click (gateOnSwitch.x, gateOnSwitch.y); } },
    { "microphone pad", [] (Hand& h, EditorDesktop&) { h.drag (pad1Knob.x, pad1Knob.y, pad1Knob.x + 30, pad1Knob.y + 25); } },
    { "cabinet 1 list", [] (Hand& h, EditorDesktop& d) { pickFromList (h, d, cabinet1Menu); } },
    { "cabinet 2 list", [] (Hand& h, EditorDesktop& d) { pickFromList (h, d, cabinet2Menu); } },
    { "file menu, dismissed", [] (Hand& h, EditorDesktop& d) {
         h.click (fileButton.x, fileButton.y);
         ASSERT_TRUE (idleUntil (d.plugin, d.host, [&] { return h.popups().size() == 1u; }));
         EXPECT_TRUE (d.host.hasKeyboard()) << "while the menu is open";
         h.click (20, 440); // a bare spot of the editor
         ASSERT_TRUE (idleUntil (d.plugin, d.host, [&] { return h.popups().empty(); }));
     } },
};

INSTANTIATE_TEST_SUITE_P (EveryKindOfControl, PluginEditorKeyboardControls,
                          ::testing::Combine (::testing::ValuesIn (everyWindowManager), ::testing::ValuesIn (controlCases)),
                          caseName<ControlCase>);

//==============================================================================
struct ClosingCase
{
    const char* what;
    std::function<void (Hand&)> close;
    bool saves;
};

using PluginEditorKeyboardTyping = KeyboardTest<ClosingCase>;

// The save dialog opens ready to type: the name typed at once saves the preset and the
// host hears none of it. However the dialog closes, the keyboard goes back to the host's
// window.
TEST_P (PluginEditorKeyboardTyping, ANameIsTypedAsTheDialogOpensAndTheKeyboardGoesBackWhenItCloses)
{
    hand->click (ampGainKnob.x, ampGainKnob.y);
    ASSERT_TRUE (desktop->host.hasKeyboard());
    ASSERT_TRUE (openSaveAs (*desktop, *hand)) << "the save dialog did not open";
    EXPECT_TRUE (editorHoldsTheKeyboard (*desktop));
    EXPECT_TRUE (typesIntoTheEditor (*desktop, *hand, "crunch2"));
    theCase().close (*hand);

    EXPECT_TRUE (keyboardIsTheHosts (*desktop, *hand));
    EXPECT_EQ (fs::exists (desktop->presetsFolder() + "/crunch2.tsp"), theCase().saves);
}

const ClosingCase closingCases[] {
    { "SAVE", [] (Hand& h) { h.click (saveButton.x, saveButton.y); }, true },
    { "Return", [] (Hand& h) { h.pressKey (XK_Return); }, true },
    { "CANCEL", [] (Hand& h) { h.click (cancelButton.x, cancelButton.y); }, false },
    { "Escape", [] (Hand& h) { h.pressKey (XK_Escape); }, false },
};

INSTANTIATE_TEST_SUITE_P (EveryWayOut, PluginEditorKeyboardTyping,
                          ::testing::Combine (::testing::ValuesIn (everyWindowManager), ::testing::ValuesIn (closingCases)),
                          caseName<ClosingCase>);

//==============================================================================
// The boxes that take no name hold the keyboard too while they are up, so that Return
// and Escape work on them; it goes back to the host with them.
struct BoxCase
{
    const char* what;
    std::function<bool (Hand&, EditorDesktop&)> open;
    KeySym key;
};

using PluginEditorKeyboardBoxes = KeyboardTest<BoxCase>;

TEST_P (PluginEditorKeyboardBoxes, HoldTheKeyboardWhileUpAndCloseWithAKey)
{
    ASSERT_TRUE (theCase().open (*hand, *desktop)) << "it did not open";
    EXPECT_TRUE (editorHoldsTheKeyboard (*desktop));
    desktop->host.keysRead();
    hand->pressKey (theCase().key);
    EXPECT_TRUE (keyboardIsTheHosts (*desktop, *hand));
}

// An alert's or a question's box (at 82, 150 in the editor) came up.
bool boxCameUp (EditorDesktop& d, const std::vector<unsigned long>& before)
{
    return idleUntil (d.plugin, d.host, [&] { return d.host.pixels ({ 300, 160, 50, 50 }) != before; });
}

const BoxCase boxCases[] {
    { "load dialog, Escape",
      [] (Hand& h, EditorDesktop& d) {
          const auto before = d.host.pixels ({ 280, 60, 90, 30 });
          h.click (irLoadButton.x, irLoadButton.y);
          return idleUntil (d.plugin, d.host, [&] { return d.host.pixels ({ 280, 60, 90, 30 }) != before; });
      },
      XK_Escape },
    { "editor's alert, Return",
      [] (Hand& h, EditorDesktop& d) {
          const auto before = d.host.pixels ({ 300, 160, 50, 50 });
          return pickFromFileMenu (d, h, FileMenuItem::userManual) && boxCameUp (d, before); // no manual there
      },
      XK_Return },
    { "about box, Escape",
      [] (Hand& h, EditorDesktop& d) {
          const auto before = d.host.pixels ({ 300, 160, 50, 50 });
          h.click (aboutButton.x, aboutButton.y);
          return boxCameUp (d, before);
      },
      XK_Escape },
    { "overwrite question, Return",
      [] (Hand& h, EditorDesktop& d) {
          std::ofstream (d.presetsFolder() + "/crunch.tsp") << "<talvenPatch/>";
          if (! openSaveAs (d, h))
              return false;
          h.type ("crunch");
          const auto before = d.host.pixels ({ 300, 160, 50, 50 });
          h.pressKey (XK_Return);
          return boxCameUp (d, before);
      },
      XK_Return },
};

INSTANTIATE_TEST_SUITE_P (WithoutAName, PluginEditorKeyboardBoxes,
                          ::testing::Combine (::testing::ValuesIn (everyWindowManager), ::testing::ValuesIn (boxCases)),
                          caseName<BoxCase>);

//==============================================================================
struct NoCase
{
    const char* what = "";
};

using PluginEditorKeyboard = KeyboardTest<NoCase>;

// The new-folder box inside the save dialog opens ready for a folder name too.
TEST_P (PluginEditorKeyboard, AFolderNameIsTypedAsTheNewFolderBoxOpens)
{
    ASSERT_TRUE (openSaveAs (*desktop, *hand)) << "the save dialog did not open";
    hand->click (newFolderButton.x, newFolderButton.y);
    EXPECT_TRUE (editorHoldsTheKeyboard (*desktop));
    EXPECT_TRUE (typesIntoTheEditor (*desktop, *hand, "lead"));
    hand->pressKey (XK_Return);
    EXPECT_TRUE (idleUntil (desktop->plugin, desktop->host, [&] { return fs::is_directory (desktop->presetsFolder() + "/lead"); }));

    hand->click (cancelButton.x, cancelButton.y); // the save dialog
    EXPECT_TRUE (keyboardIsTheHosts (*desktop, *hand));
}

// The host takes the keyboard to a window of its own while a name is typed (the user
// clicked into the host's own text field): the editor lets it go, and does not take it
// back at its next looks; the host's field gets the keys. A click in the name box gives
// the editor the keyboard again.
TEST_P (PluginEditorKeyboard, TheHostTakingTheKeyboardBackKeepsIt)
{
    ASSERT_TRUE (openSaveAs (*desktop, *hand)) << "the save dialog did not open";
    ASSERT_TRUE (typesIntoTheEditor (*desktop, *hand, "lea"));
    desktop->host.giveKeyboardToBarField();
    idle (desktop->plugin, desktop->host, 500ms); // ten looks of the editor's
    EXPECT_TRUE (desktop->host.barFieldHasKeyboard()) << "the keyboard is with window " << desktop->host.keyboardFocus();
    EXPECT_FALSE (desktop->host.editorReadsKeys());
    desktop->host.keysRead();
    hand->type ("d");
    EXPECT_EQ (desktop->host.keysRead(), std::vector<KeySym> { XK_d }) << "the host's field did not get the key";

    hand->click (nameBox.x, nameBox.y); // the name shows selected, and is typed anew
    EXPECT_TRUE (editorHoldsTheKeyboard (*desktop));
    EXPECT_TRUE (typesIntoTheEditor (*desktop, *hand, "lead"));
    hand->pressKey (XK_Return);
    EXPECT_TRUE (idleUntil (desktop->plugin, desktop->host, [&] { return fs::exists (desktop->presetsFolder() + "/lead.tsp"); }));
}

INSTANTIATE_TEST_SUITE_P (UnderEachWindowManager, PluginEditorKeyboard,
                          ::testing::Combine (::testing::ValuesIn (everyWindowManager), ::testing::Values (NoCase {})),
                          caseName<NoCase>);
} // namespace
