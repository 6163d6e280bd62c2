/*
 * Turns a chosen file into its stored path relative to the presets folder, then writes the preset,
 * and records the path only after the write succeeds.
 */
#include "editor/dialogs/PresetSaving.h"

#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/PresetPaths.h"

namespace PresetSaving
{
juce::String storedPathOf (const HollowmereSaltmeranAudioProcessor& processor, const juce::File& file)
{
    return PresetPaths::relativePathFor (processor.getPresetsFolder(), file);
}

bool save (HollowmereSaltmeranAudioProcessor& processor, TalvenSaltmeranPresetMenu& presetMenu, const juce::File& file)
{
    const auto storedPath = storedPathOf (processor, file);
    // An empty stored path means the file lies outside the presets folder, so nothing is written
    // and nothing is stored.
    if (storedPath.isEmpty() || ! presetMenu.savePreset (&processor, file.getFullPathName()))
        return false;
    processor.setPresetPath (storedPath);
    return true;
}
} // namespace PresetSaving
