#pragma once

#include <juce_core/juce_core.h>

class HollowmereSaltmeranAudioProcessor;
class TalvenSaltmeranPresetMenu;

// The one way the save dialog and the overwrite question write a preset file.
//
// Preset paths are stored relative to the processor's presets folder with "\" between
// folders (the form preset files and host state carry); a juce::File is made from them
// only at the file-system boundary.
namespace PresetSaving
{
// Shown when a preset file could not be written.
inline constexpr const char* saveFailedMessage = "The preset couldn't be saved! Try different name or folder.";

// Shown for a preset or folder name that breaks PresetPaths::isUsableName (typed in the
// save dialog or in the new-folder box).
inline constexpr const char* unusableNameMessage
    = "This name can't be used! Names may not contain \\ or : nor begin with ~ or a dot. Try different name.";

// The stored form of `file`: its path relative to the presets folder, "\" between
// folders; empty unless the file lies inside the presets folder (by path components,
// not by text: a folder beside it whose name merely starts the same is outside) with
// usable names all the way (PresetPaths::isUsableName).
juce::String storedPathOf (const HollowmereSaltmeranAudioProcessor& processor, const juce::File& file);

// Writes the current channel to `file` through the preset menu (which then shows it)
// and stores the file's relative path as the channel's preset path. False, with nothing
// stored, when the file is outside the presets folder or could not be written.
bool save (HollowmereSaltmeranAudioProcessor& processor, TalvenSaltmeranPresetMenu& presetMenu, const juce::File& file);
} // namespace PresetSaving
