// A host closing the plug-in's editor, and the plug-in, whatever the editor has open: a
// dialog with or without a name being typed, a box or an alert above it, a list or a
// menu. In our own test host on a desktop of the test's own (a window manager, the
// framework's message thread running as in a host), the host closes the editor and then
// the plug-in at once, or after idling it, or after destroying its own window first, or
// opens the editor again. The host lives on: the editor's window is gone as soon as the
// host closed it, the keyboard is the host's again, nothing the user did not confirm is
// written, and a reopened editor is whole, with nothing left over.
#include "plugin/Vst2EditorDesktop.h"

#include <X11/Xproto.h>

#include <fstream>
#include <functional>
#include <optional>

namespace
{
using namespace testhost;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int fxSync = 18;

// What stands in the desktop's folders for the things to open: a preset the save dialog
// asks to overwrite, a folder the new-folder box finds taken, and a response the load
// dialog refuses.
void prepareFiles (const PrivateDesktop& desktop)
{
    std::ofstream (desktop.presetsFolder() + "/crunch.tsp") << "<talvenPatch/>";
    fs::create_directories (desktop.presetsFolder() + "/taken");
    std::ofstream (desktop.home.path() + "/Documents/bad.wav") << "not a sound";
}

using Opener = std::function<bool (HostedEditor&, Hand&)>;

bool opensPopup (HostedEditor& e, Hand& hand, Spot spot)
{
    hand.click (spot.x, spot.y);
    return idleUntil (e.plugin, e.host, [&] { return hand.popups().size() == 1u; });
}

bool opensNewFolderBox (HostedEditor& e, Hand& hand)
{
    const Area prompt { 150, 170, 300, 40 };
    if (! openSaveAs (e, hand))
        return false;
    const auto before = e.host.pixels (prompt);
    hand.click (newFolderButton.x, newFolderButton.y);
    return idleUntil (e.plugin, e.host, [&] { return e.host.pixels (prompt) != before; });
}

// An alert's or a question's box (at 82, 150 in the editor) came up over what was shown.
bool boxCameUp (HostedEditor& e, const std::vector<unsigned long>& before)
{
    const Area icon { 300, 160, 50, 50 };
    return idleUntil (e.plugin, e.host, [&] { return e.host.pixels (icon) != before; });
}

std::vector<unsigned long> iconArea (HostedEditor& e)
{
    return e.host.pixels ({ 300, 160, 50, 50 });
}

bool opensLoadDialog (HostedEditor& e, Hand& hand)
{
    const Area dialogTitle { 280, 60, 90, 30 };
    const auto before = e.host.pixels (dialogTitle);
    hand.click (irLoadButton.x, irLoadButton.y);
    return idleUntil (e.plugin, e.host, [&] { return e.host.pixels (dialogTitle) != before; });
}

struct OpenCase
{
    const char* what;
    Opener open;
};

void PrintTo (const OpenCase& c, std::ostream* out)
{
    *out << c.what;
}

// `first`, then a step of the hand.
Opener then (Opener first, std::function<void (Hand&)> step)
{
    return [=] (HostedEditor& e, Hand& h) {
        if (! first (e, h))
            return false;
        step (h);
        return true;
    };
}

// `first`, then a name typed and a button clicked that bring up a box.
Opener thenABox (Opener first, std::string name, Spot button)
{
    return [=] (HostedEditor& e, Hand& h) {
        if (! first (e, h))
            return false;
        h.type (name);
        const auto before = iconArea (e);
        h.click (button.x, button.y);
        return boxCameUp (e, before);
    };
}

const Opener opensSaveDialog = [] (HostedEditor& e, Hand& h) { return openSaveAs (e, h); };

const OpenCase openCases[] {
    { "the save dialog", opensSaveDialog },
    { "the save dialog with a name being typed", then (opensSaveDialog, [] (Hand& h) { h.type ("lead"); }) },
    { "the save dialog after SAVE without a name", then (opensSaveDialog, [] (Hand& h) { h.click (saveButton.x, saveButton.y); }) },
    { "the new-folder box with a name being typed", then (opensNewFolderBox, [] (Hand& h) { h.type ("solo"); }) },
    { "the new-folder box's alert", thenABox (opensNewFolderBox, "taken", folderOkButton) },
    { "the overwrite question", thenABox (opensSaveDialog, "crunch", saveButton) },
    { "the load dialog", opensLoadDialog },
    { "the load dialog's alert", // LOAD on a file that is no response
      thenABox (then (opensLoadDialog, [] (Hand& h) { h.click (nameBox.x, nameBox.y); }), "bad.wav", saveButton) },
    { "the editor's alert",
      [] (HostedEditor& e, Hand& h) {
          const auto before = iconArea (e);
          return pickFromFileMenu (e, h, FileMenuItem::userManual) && boxCameUp (e, before); // no manual there
      } },
    { "the about box",
      [] (HostedEditor& e, Hand& h) {
          const auto before = iconArea (e);
          h.click (aboutButton.x, aboutButton.y);
          return boxCameUp (e, before);
      } },
    { "a list", [] (HostedEditor& e, Hand& h) { return opensPopup (e, h, cabinet1Menu); } },
    { "the file menu", [] (HostedEditor& e, Hand& h) { return opensPopup (e, h, fileButton); } },
    { "the preset menu", [] (HostedEditor& e, Hand& h) { return opensPopup (e, h, presetMenu); } },
};

// How the host closes it all.
enum class Closing
{
    atOnce,             // effEditClose, effMainsChanged 0, effClose
    afterIdling,        // the same, with idle calls after effEditClose
    hostWindowFirst,    // the host destroys its window, then closes the editor and the plug-in
    reopeningTheEditor  // effEditClose, effEditOpen, then the editor is used
};

const char* nameOf (Closing c)
{
    switch (c)
    {
        case Closing::atOnce: return "at once";
        case Closing::afterIdling: return "after idling";
        case Closing::hostWindowFirst: return "host's window first";
        case Closing::reopeningTheEditor: return "reopening the editor";
    }
    return "";
}

// With the host's window destroyed first, the editor's window is gone while the editor
// still ticks, and then closes. The framework's own handling of it then fails (reading
// its properties, checking where it sits, painting, destroying it), on that window only;
// the editor's keyboard code checks the window at every tick, and none of its kinds of
// request (walking the window tree, reading or changing the window's attributes, moving
// the keyboard) may fail again and again: at most once, the framework's own check of
// where its window sits.
::testing::AssertionResult onlyTheFrameworksHandlingFails (const XErrorLog& errors, Window editorWindow)
{
    int keyboardKindFailures = 0;
    for (const auto& e : errors.entries())
    {
        if (e.resource != editorWindow)
            return ::testing::AssertionFailure() << "not on the editor's window: " << e.text;
        for (int request : { X_QueryTree, X_GetWindowAttributes, X_ChangeWindowAttributes, X_SetInputFocus })
            keyboardKindFailures += e.requestCode == request ? 1 : 0;
    }
    if (keyboardKindFailures > 1)
        return ::testing::AssertionFailure() << keyboardKindFailures << " failures of the keyboard's kinds of request";
    return ::testing::AssertionSuccess();
}

class PluginEditorClosing : public ::testing::TestWithParam<OpenCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (desktop.isReady()) << "no desktop of the test's own (install xvfb and openbox)";
        prepareFiles (desktop);
    }

    // Opens the editor, opens the case's thing in it and closes as `closing` says.
    void openAndClose (Closing closing)
    {
        SCOPED_TRACE (nameOf (closing));
        const auto folderBefore = desktop.presetsFolderContents();
        XErrorLog xErrors;
        Window editorWindow = 0;
        {
            std::optional<HostedEditor> e;
            e.emplace();
            ASSERT_TRUE (e->ready) << "the editor was not shown";
            Hand hand (e->plugin, e->host);
            ASSERT_TRUE (hand.isAvailable()) << "the X server has no test extension";
            const auto editorBefore = e->host.pixels ({ 0, 0, editorWidth, editorHeight });
            ASSERT_TRUE (GetParam().open (*e, hand)) << "it did not open";

            const auto children = e->host.children();
            ASSERT_EQ (children.size(), 1u);
            editorWindow = children[0].id;
            if (closing == Closing::hostWindowFirst)
            {
                e->host.destroy();
                idle (e->plugin, e->host, 1s); // the editor ticks on, its window gone
            }
            e->closeEditor();
            if (closing != Closing::hostWindowFirst)
            {
                // Gone at once, before any idle call: the editor's window, its lists and
                // menus, its hold on the keyboard.
                EXPECT_TRUE (e->host.children().empty()) << "the closed editor's window is still there";
                EXPECT_TRUE (hand.popups().empty()) << "a list or menu of the closed editor is still on the screen";
                EXPECT_TRUE (e->host.hasKeyboard()) << "the keyboard is with window " << e->host.keyboardFocus();
            }
            if (closing == Closing::afterIdling)
                idle (e->plugin, e->host, 500ms);
            if (closing == Closing::reopeningTheEditor)
                expectReopenedWhole (*e, hand, editorBefore);

            e->plugin.suspend();
            e->plugin.close();
            EXPECT_TRUE (hand.popups().empty());
        }
        EXPECT_EQ (desktop.presetsFolderContents(), folderBefore) << "something was written";
        if (closing == Closing::hostWindowFirst)
            EXPECT_TRUE (onlyTheFrameworksHandlingFails (xErrors, editorWindow)) << xErrors.report();
        else
            EXPECT_TRUE (xErrors.empty()) << xErrors.report();
    }

    // The editor opened again shows as it did before anything was opened in it, leaves the
    // keyboard with the host and takes clicks again.
    void expectReopenedWhole (HostedEditor& e, Hand& hand, const std::vector<unsigned long>& editorBefore)
    {
        ASSERT_TRUE (e.openEditor()) << "the reopened editor was not shown";
        EXPECT_TRUE (idleUntil (e.plugin, e.host, [&] {
            return e.host.pixels ({ 0, 0, editorWidth, editorHeight }) == editorBefore;
        })) << "the reopened editor does not look as it did before (a dialog left over?)";
        EXPECT_TRUE (hand.popups().empty());
        EXPECT_TRUE (e.host.hasKeyboard());
        EXPECT_FALSE (e.host.editorReadsKeys());
        const float before = e.plugin.parameter (fxSync);
        hand.click (fxSyncButton.x, fxSyncButton.y);
        EXPECT_TRUE (idleUntil (e.plugin, e.host, [&] { return e.plugin.parameter (fxSync) != before; }))
            << "the reopened editor does not take a click";
        e.closeEditor();
    }

    PrivateDesktop desktop;
};

TEST_P (PluginEditorClosing, TheHostLivesOnAndGetsItsKeyboardBackWhicheverWayItCloses)
{
    for (const auto closing : { Closing::atOnce, Closing::afterIdling, Closing::hostWindowFirst, Closing::reopeningTheEditor })
        openAndClose (closing);
}

INSTANTIATE_TEST_SUITE_P (WhateverIsOpen, PluginEditorClosing, ::testing::ValuesIn (openCases));
} // namespace
