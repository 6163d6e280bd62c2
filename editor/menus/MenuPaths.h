#pragma once

#include <juce_core/juce_core.h>

// How the folder-tree menus and the file dialogs meet the file system on this platform.
// Decided once, here:
// - A stored relative path (a preset's place below the presets folder, the form preset
//   files and host state carry) keeps "\" between folders. It becomes a juce::File only
//   in fromStoredForm and a file becomes a stored path only in toStoredForm, both under
//   the presets folder's rules (PresetPaths: usable names only, joined character for
//   character, nothing absolute).
// - Root folders and entry paths are native full paths ("/home/…/ir.wav").
// - A path counts as absolute only when it starts with "/": Windows-style paths from
//   older presets ("C:\Users\x\ir.wav") and "~" paths are not absolute here and never
//   reach juce::File as such.
// - Folder listings leave out hidden (dot) files and folders, symbolic links to folders
//   and everything whose name is not usable (PresetPaths::isUsableName; names that are
//   not UTF-8 never get this far), and are sorted by name without regard to letter case
//   (then by exact name, so the order is total). Wildcards ("*.tsp", "*.wav", several
//   separated by ";" or ",") match without regard to letter case, so "X.WAV" is listed
//   like the file dialogs do.
namespace MenuPaths
{
bool isAbsolute (const juce::String& path);

// The file at a native absolute path; juce::File() for anything else.
juce::File absoluteFile (const juce::String& path);

// `file`'s path relative to `root` in the stored form ("Sub\x.tsp"); empty when it has
// none.
juce::String toStoredForm (const juce::File& root, const juce::File& file);

// The file a stored relative path names below `root`; juce::File() when the path would
// leave it or is not a relative path.
juce::File fromStoredForm (const juce::File& root, const juce::String& storedPath);

// The file a name typed in a file dialog stands for, seen from the dialog's `folder`: a
// typed absolute path ("/...") as it is; otherwise "/" separates folders, "." and empty
// parts are passed over, ".." goes up one folder and every other part is a name, joined
// as it is ("~" is no home folder here). juce::File() when `folder` is not an absolute
// path.
juce::File typedFile (const juce::File& folder, const juce::String& typed);

// The file or folder a name typed for one yet to be made stands for: as typedFile, but
// the blanks at the start and end of the text and of each name in it are not kept
// ("  Sub / Crunch " is "Sub/Crunch"), so that a name of blanks alone is no name.
juce::File typedNewFile (const juce::File& folder, const juce::String& typed);

// The last component of a path in either separator form.
juce::String lastComponent (const juce::String& path);

// The last component of a path in either separator form, without its extension.
juce::String nameWithoutExtension (const juce::String& path);

bool matchesWildcard (const juce::String& fileName, const juce::String& wildcard);

// The sub-folders of `folder` (no hidden ones, no symbolic links, usable names only),
// sorted.
juce::Array<juce::File> listSubfolders (const juce::File& folder);

// The files of `folder` matching `wildcard` (no hidden ones, usable names only), sorted.
juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard);
} // namespace MenuPaths
