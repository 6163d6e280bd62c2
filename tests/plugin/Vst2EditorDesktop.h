#pragma once

// The plug-in's editor in our test host as a user meets it on a desktop: a host's
// top-level window under a real window manager (openbox), holding the X keyboard focus,
// with the editor embedded in an area below the host's own bar. The plug-in's home (and
// so its presets folder) is a folder of the test's own. Shared by the tests of the
// keyboard and of closing the editor with its dialogs open.

#include "plugin/Vst2EditorHost.h"
#include "support/PrivateWindowManager.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedHome.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testhost
{
constexpr int editorWidth = 650, editorHeight = 500;

// Places in the editor.
struct Spot
{
    int x, y;
};
constexpr Spot ampGainKnob { 133, 110 }, fxSyncButton { 603, 95 }, gateOnSwitch { 466, 20 }, pad1Knob { 86, 330 },
               cabinet1Menu { 166, 169 }, cabinet2Menu { 480, 169 }, fileButton { 153, 15 }, irLoadButton { 151, 485 },
               presetMenu { 241, 15 }, irMenu { 330, 484 }, aboutButton { 50, 485 };
// The save dialog (at 50, 50 in the editor): its name box, SAVE, CANCEL and New Folder;
// the new-folder box (at 32, 100 in the dialog): its name box and OK.
constexpr Spot nameBox { 332, 377 }, saveButton { 421, 422 }, cancelButton { 539, 422 }, newFolderButton { 114, 422 },
               folderNameBox { 325, 244 }, folderOkButton { 265, 319 };

// A desktop of the test's own: a virtual X server, a window manager, and a home folder
// of the test's own (the plug-in's presets folder lies in it).
struct PrivateDesktop
{
    explicit PrivateDesktop (WindowManagerKind kind = WindowManagerKind::openbox) : manager (server.displayName(), home.path(), kind)
    {
        if (isReady())
            std::filesystem::create_directories (presetsFolder());
    }

    bool isReady() const { return server.isRunning() && manager.isReady(); }

    std::string presetsFolder() const { return home.path() + "/Documents/Talven/Presets/HollowmereSaltmeran"; }

    // The names in the presets folder (files and folders).
    std::vector<std::string> presetsFolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (presetsFolder()))
            names.push_back (entry.path().filename().string());
        std::sort (names.begin(), names.end());
        return names;
    }

    ScopedHome home;
    PrivateXServer server;
    ScopedEnvironmentVariable display { "DISPLAY", server.displayName() }; // for the host and the plug-in
    PrivateWindowManager manager;
};

// A host's window on the desktop holding the keyboard, and the plug-in loaded in the host
// with its editor open in the window and painted.
struct HostedEditor
{
    HostedEditor()
    {
        if (! host.isOpen() || ! plugin.loaded())
            return;
        idleUntil (plugin, host, [this] { return host.isViewable(); });
        host.takeKeyboard();
        plugin.resume (44100.0f, 512);
        ready = openEditor();
    }

    ~HostedEditor()
    {
        if (plugin.loaded() && editorOpen)
            plugin.dispatch (effEditClose);
        if (plugin.loaded())
            plugin.suspend();
    }

    HostedEditor (const HostedEditor&) = delete;
    HostedEditor& operator= (const HostedEditor&) = delete;

    // Opens the editor in the host's area; whether it was painted there with the host's
    // window holding the keyboard.
    bool openEditor()
    {
        editorOpen = plugin.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (host.handle())) != 0;
        const bool painted = editorOpen && idleUntil (plugin, host, [this] {
            return distinctColours (host.pixels ({ 0, 0, editorWidth, editorHeight })) > 64u;
        });
        const bool shown = painted && idleUntil (plugin, host, [this] { return host.hasKeyboard(); });
        host.keysRead();
        return shown;
    }

    void closeEditor()
    {
        plugin.dispatch (effEditClose);
        editorOpen = false;
    }

    HostWindow host { { 100, 100, 40, editorWidth, editorHeight } };
    LoadedPlugin plugin;
    bool editorOpen = false;
    bool ready = false;
};

// Both: the plug-in's editor in the host on a desktop of its own.
struct EditorDesktop : PrivateDesktop, HostedEditor
{
    explicit EditorDesktop (WindowManagerKind kind = WindowManagerKind::openbox) : PrivateDesktop (kind)
    {
        ready = ready && isReady();
    }
};

// The file menu's items, by the middle of each from the menu's top (items 24 pixels
// high, separators 12).
enum class FileMenuItem
{
    savePreset = 12,
    savePresetAs = 36,
    userManual = 72
};

// Picks an item of the FILE menu, reached over the items above it, as a hand moves;
// whether the menu came and went.
inline bool pickFromFileMenu (HostedEditor& desktop, Hand& hand, FileMenuItem item)
{
    hand.click (fileButton.x, fileButton.y);
    std::vector<MappedTopLevelWindow> menus;
    if (! idleUntil (desktop.plugin, desktop.host, [&] { return (menus = hand.popups()).size() == 1u; }))
        return false;
    const int x = menus[0].x + menus[0].width / 2;
    for (int y = static_cast<int> (FileMenuItem::savePreset); y < static_cast<int> (item); y += 24)
        hand.moveToOnScreen (x, menus[0].y + y);
    hand.clickOnScreen (x, menus[0].y + static_cast<int> (item));
    return idleUntil (desktop.plugin, desktop.host, [&] { return hand.popups().empty(); });
}

// Opens FILE > Save Preset As...; whether the dialog came.
inline bool openSaveAs (HostedEditor& desktop, Hand& hand)
{
    const Area dialogTitle { 280, 60, 90, 30 };
    const auto before = desktop.host.pixels (dialogTitle);
    return pickFromFileMenu (desktop, hand, FileMenuItem::savePresetAs)
           && idleUntil (desktop.plugin, desktop.host, [&] { return desktop.host.pixels (dialogTitle) != before; });
}
} // namespace testhost
