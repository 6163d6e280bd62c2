/*
 * Implements MenuPaths on top of PresetPaths. Stored paths, names and usability checks go to
 * PresetPaths, and a path is absolute only when it starts with "/". Typed dialog names are joined
 * part by part onto the dialog's folder. Both listers start from one helper that keeps only
 * visible, usable names and does not recurse; they then filter and sort.
 */
#include "editor/menus/MenuPaths.h"

#include "processor/PresetPaths.h"

#include <algorithm>

namespace
{
// Names no stored path can hold, hidden (dot) files among them.
bool isLeftOut (const juce::File& file)
{
    return ! PresetPaths::isUsableName (file.getFileName());
}

// A name typed in a file dialog, joined onto `folder` (MenuPaths::typedFile), with the
// blanks around each name removed when `trimNames` is set.
juce::File joinTyped (const juce::File& folder, const juce::String& typed, bool trimNames)
{
    if (MenuPaths::isAbsolute (typed))
        return juce::File (typed);
    // A relative dialog folder gives juce::File().
    if (! MenuPaths::isAbsolute (folder.getFullPathName()))
        return {};

    auto file = folder;
    juce::StringArray parts;
    // Splits on "/" only, so a "\" stays inside a name.
    parts.addTokens (typed, "/", "");
    if (trimNames)
        parts.trim();
    for (const auto& part : parts)
    {
        if (part.isEmpty() || part == ".")
            continue;
        // Folder /x with "Sub/../y" becomes /x/Sub, then /x, then /x/y.
        file = part == ".." ? file.getParentDirectory()
                            : juce::File (juce::File::addTrailingSeparator (file.getFullPathName()) + part);
    }
    return file;
}

void sortByName (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        const auto nameA = a.getFileName();
        const auto nameB = b.getFileName();
        const int order = nameA.compareIgnoreCase (nameB);
        // Case is ignored first and exact comparison breaks ties, so "A.wav" comes before "a.wav".
        return order != 0 ? order < 0 : nameA.compare (nameB) < 0;
    });
}

juce::Array<juce::File> listChildren (const juce::File& folder, int types)
{
    if (! folder.isDirectory())
        return {};
    // Looks in this folder only, without following symbolic links.
    auto children = folder.findChildFiles (types | juce::File::ignoreHiddenFiles, false, "*",
                                           juce::File::FollowSymlinks::no);
    children.removeIf (isLeftOut);
    return children;
}
} // namespace

namespace MenuPaths
{
bool isAbsolute (const juce::String& path)
{
    return path.startsWithChar ('/');
}

juce::File absoluteFile (const juce::String& path)
{
    return isAbsolute (path) ? juce::File (path) : juce::File();
}

juce::String toStoredForm (const juce::File& root, const juce::File& file)
{
    return PresetPaths::relativePathFor (root, file);
}

juce::File fromStoredForm (const juce::File& root, const juce::String& storedPath)
{
    return PresetPaths::resolve (root, storedPath);
}

juce::File typedFile (const juce::File& folder, const juce::String& typed)
{
    return joinTyped (folder, typed, false);
}

juce::File typedNewFile (const juce::File& folder, const juce::String& typed)
{
    return joinTyped (folder, typed.trim(), true);
}

juce::String lastComponent (const juce::String& path)
{
    // The later of the two separators counts; with none it is -1 and the whole path is kept.
    // "a/b\c.wav" gives "c.wav".
    const int separator = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (separator + 1);
}

juce::String nameWithoutExtension (const juce::String& path)
{
    return PresetPaths::nameOf (path);
}

bool matchesWildcard (const juce::String& fileName, const juce::String& wildcard)
{
    juce::StringArray patterns;
    // Patterns are separated by ";" or ",", quotes group, and blank patterns are dropped.
    patterns.addTokens (wildcard, ";,", "\"'");
    patterns.trim();
    patterns.removeEmptyStrings();
    for (const auto& pattern : patterns)
        if (fileName.matchesWildcard (pattern, true))
            return true;
    return false;
}

juce::Array<juce::File> listSubfolders (const juce::File& folder)
{
    auto folders = listChildren (folder, juce::File::findDirectories);
    // Symbolic links to folders are left out.
    folders.removeIf ([] (const juce::File& f) { return f.isSymbolicLink(); });
    sortByName (folders);
    return folders;
}

juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard)
{
    auto files = listChildren (folder, juce::File::findFiles);
    files.removeIf ([&wildcard] (const juce::File& f) { return ! matchesWildcard (f.getFileName(), wildcard); });
    sortByName (files);
    return files;
}
} // namespace MenuPaths
