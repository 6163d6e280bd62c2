#pragma once

// The save-preset dialog with a processor, a preset menu and a temporary presets folder
// ("<temporary>/Talven/Presets/HollowmereSaltmeran"), as the editor sets them up.

#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include "editor/dialogs/DialogTestSupport.h"

namespace DialogTest
{
inline juce::File makeFolder (const juce::File& folder)
{
    folder.createDirectory();
    return folder;
}

struct PresetDialog
{
    TemporaryFolder documents;
    const juce::File presets = makeFolder (documents.get().getChildFile ("Talven").getChildFile ("Presets").getChildFile ("HollowmereSaltmeran"));
    HollowmereSaltmeranAudioProcessor processor;
    Host host;
    TalvenSaltmeranPresetMenu& menu = host.adopt (new TalvenSaltmeranPresetMenu ("presetMenu_"));
    TalvenSaltmeranPresetBrowser& dialog = host.adopt (new TalvenSaltmeranPresetBrowser ("savePresetBrowser_", presets, "*.tsp",
                                                                                         &processor, &menu));

    // The current channel's preset path before the dialog is used.
    const juce::String pathBefore { "Before.tsp" };

    PresetDialog()
    {
        processor.setPresetsFolder (presets);
        processor.setPresetPath (pathBefore);
        menu.setRootFolder (presets.getFullPathName());
        menu.setWildcard ("*.tsp");
        dialog.setNestedModal (0);
        dialog.setBounds (50, 50, 550, 400);
        dialog.show();
    }

    // The user moves to `folder` and types `name`.
    void choose (const juce::File& folder, const juce::String& name)
    {
        dialog.fileBrowser->setRoot (folder);
        dialog.fileBrowser->setFileName (name);
    }
    void choose (const juce::String& name) { choose (presets, name); }

    bool okAvailable()
    {
        dialog.timerCallback();
        return isAvailable (*dialog.okButton);
    }
    bool newFolderAvailable()
    {
        dialog.timerCallback();
        return isAvailable (*dialog.newFolderButton);
    }

    // A preset file as the processor writes it.
    juce::File savedPreset (const juce::String& relativePath)
    {
        auto file = presets.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (processor.savePreset (file));
        return file;
    }

    // Changes the sound, so that a written preset differs from the one before.
    void turnAKnob (float value)
    {
        processor.setProgramValue (processor.getCurrentProgram(), processor.getActiveChannel(), ampGain, value);
    }

    // The preset files anywhere below the temporary folder.
    int presetFileCount() const
    {
        return documents.get().findChildFiles (juce::File::findFiles, true, "*.tsp", juce::File::FollowSymlinks::no).size();
    }
};
} // namespace DialogTest
