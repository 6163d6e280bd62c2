#pragma once

#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenFileBrowser.h"
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent2.h"

class HollowmereSaltmeranAudioProcessor;
class TalvenSaltmeranPresetMenu;

// The save-preset dialog: the user names a ".tsp" file inside the processor's presets
// folder (or a folder below it) and the current channel is written there through the
// preset menu. An existing file is overwritten only after the overwrite question; a
// name that cannot be used (PresetPaths::isUsableName) and a failed write are reported
// in the dialog's alert and the dialog stays open.
class TalvenSaltmeranPresetBrowser : public TalvenFileBrowser
{
public:
    static constexpr const char* extension = ".tsp";

    // Save mode, title SAVE AS, OK face SAVE. The processor and the menu are not owned.
    TalvenSaltmeranPresetBrowser (const juce::String& componentName,
                                  const juce::File& initialFileOrDirectory,
                                  const juce::String& wildcard,
                                  HollowmereSaltmeranAudioProcessor* processor,
                                  TalvenSaltmeranPresetMenu* presetMenu);
    ~TalvenSaltmeranPresetBrowser() override;

    void okClicked() override;
    void cancelClicked() override;
    // New Folder only while the browser shows the presets folder or a folder inside it.
    void newFolderClicked() override;
    void layoutComponents() override;
    // OK only for a name of a file (not a folder) inside the presets folder; New Folder
    // only while the browser shows the presets folder or a folder inside it.
    void timerCallback() override;

    // OK's work: writes the named preset, or asks before overwriting an existing one.
    void savePresetFromBrowser();

    HollowmereSaltmeranAudioProcessor* processor = nullptr;
    TalvenSaltmeranPresetMenu* presetMenu = nullptr;
    std::unique_ptr<TalvenSaltmeranOverwriteComponent2> overwriteComponent; // "overwriteComponent_"
    std::unique_ptr<TalvenAlertComponent> alert;                            // "alert_", failed writes

private:
    // The preset file the browser's name stands for (".tsp" added unless the name ends
    // in it, letter case kept); File() when there is none inside the presets folder. Its
    // names may still be ones a stored path cannot hold: OK then says so.
    juce::File chosenPresetFile() const;
    bool showsFolderInsidePresets() const;
};
