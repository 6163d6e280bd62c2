#pragma once

#include <juce_core/juce_core.h>

class PresetHost;

// Where preset files live and how stored preset paths are checked, resolved and named.
// Stored paths are relative to the presets folder with "\" between folders; "/" is
// accepted as a separator too.
namespace PresetPaths
{
// <Documents>/Talven/Presets/HollowmereSaltmeran
juce::File defaultPresetsFolder();

// True for a path that names a file inside the presets folder: not empty, relative (no
// leading separator, no drive letter), no empty, "." or ".." folder, not too long.
bool isConfined (const juce::String& relativePath);

// `relativePath` when it is confined, otherwise the empty text (no preset file).
juce::String confine (const juce::String& relativePath);

// The file a stored path names inside `folder`; a non-existent juce::File() when the
// path is not confined.
juce::File resolve (const juce::File& folder, const juce::String& relativePath);

// The stored form (relative, "\" between folders) of a file inside `folder`; empty when
// the file is not inside it.
juce::String relativePathFor (const juce::File& folder, const juce::File& file);

// The file's own name without its extension.
juce::String nameOf (const juce::String& relativePath);

// The name a host shows for program `program` (empty outside 0..23).
juce::String getProgramName (const PresetHost& host, int program);
} // namespace PresetPaths
