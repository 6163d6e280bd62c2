#pragma once

#include <juce_core/juce_core.h>

class PresetHost;

// Where preset files live, which file and folder names the program takes, and how stored
// preset paths are checked, resolved and named. Stored paths are relative to the presets
// folder with "\" between folders; "/" is accepted as a separator too.
//
// Files are only ever joined onto absolute folders here, character for character: a
// name is never read as a path of its own (juce::File::getChildFile would take "~x" for
// a user's home folder and ".." for the parent).
namespace PresetPaths
{
// <Documents>/Talven/Presets/HollowmereSaltmeran
juce::File defaultPresetsFolder();

// The one rule for names from outside (files on disk, typed names, stored paths): true
// for a file or folder name that a stored path can hold, and so the menus list, the
// dialogs offer and the save dialog writes. Not empty nor only blanks, without "\" or
// "/" (the separators of stored paths: "\" is an ordinary character in names here, but a
// stored path would name another file) and ":" (a drive elsewhere), and beginning
// neither with "~" (a home folder in paths) nor with "." (a hidden file, which no list
// shows; this also rules out "." and "..").
bool isUsableName (const juce::String& name);

// The file `name` names directly in `folder`; juce::File() unless the folder is an
// absolute path and the name is usable.
juce::File childOf (const juce::File& folder, const juce::String& name);

// True when `file` lies below `folder` (by path components; both absolute paths).
bool isInside (const juce::File& folder, const juce::File& file);

// True for a path that names a file inside the presets folder: not empty, relative (no
// leading separator), every folder and the file's name usable, not too long.
bool isConfined (const juce::String& relativePath);

// `relativePath` when it is confined, otherwise the empty text (no preset file).
juce::String confine (const juce::String& relativePath);

// The file a stored path names inside `folder`; a non-existent juce::File() when the
// path is not confined or the folder is not an absolute path.
juce::File resolve (const juce::File& folder, const juce::String& relativePath);

// The stored form (relative, "\" between folders) of a file inside `folder`; empty when
// the file is not inside it or its path there is not confined. Resolving the stored form
// gives the file back.
juce::String relativePathFor (const juce::File& folder, const juce::File& file);

// The file's own name without its extension.
juce::String nameOf (const juce::String& relativePath);

// The name a host shows for program `program` (empty outside 0..23).
juce::String getProgramName (const PresetHost& host, int program);
} // namespace PresetPaths
