#pragma once

#include "editor/menus/TalvenOptionMenuTree.h"

class HollowmereSaltmeranAudioProcessor;

// The editor's preset menu: the folder tree of ".tsp" files below the presets folder.
// It shows the current preset's name, marks it with "*" once the sound no longer matches
// the file, and loads and saves preset files through the processor.
//
// Preset arguments (loadPreset, savePreset) are either paths relative to the root folder
// in the stored form ("Sub\Name.tsp") or full native paths inside the root folder; both
// are confined by the presets folder's rules, so no argument reaches a file outside it.
// The editor sets the root folder to the processor's presets folder.
// Message thread only.
class TalvenSaltmeranPresetMenu : public TalvenOptionMenuTree
{
public:
    explicit TalvenSaltmeranPresetMenu (const juce::String& name);

    // As the tree's; a file the scan does not find shows its name with "*" and counts as
    // modified, a file it finds shows its plain name and is not modified.
    void setCurrentFile (const juce::String& file) override;
    // A choice in the menu also clears the mark's flag.
    void handleMenuResult (int id) override;

    // Appends "*" to the label once.
    virtual void markModified();
    // Compares the sound with the current preset file and marks it when they differ; never
    // removes the mark. Does nothing without a processor or a readable current file.
    virtual void checkModified (HollowmereSaltmeranAudioProcessor* processor);
    // The processor's preset-loading result for the file (1 loaded, 4 made by a newer
    // version, 6 an older binary preset, 2 another product's), 0 when nothing was loaded.
    // The menu's current file and label stay as they are.
    virtual int loadPreset (HollowmereSaltmeranAudioProcessor* processor, const juce::String& file);
    // Writes the current channel to the file (creating missing folders) and makes it the
    // current file. False, with the current file unchanged, when there is no processor,
    // the file lies outside the presets folder, is read-only or the write failed.
    virtual bool savePreset (HollowmereSaltmeranAudioProcessor* processor, const juce::String& file);
    // Sets the flag only; the label is not changed.
    virtual void setModified (bool value) { modified = value; }
    bool isModified() const noexcept { return modified; }

    // The preset file an argument of loadPreset / savePreset names; juce::File() when it
    // would lie outside the root folder.
    juce::File resolvePresetFile (const juce::String& file) const;

private:
    bool modified = false;
};
