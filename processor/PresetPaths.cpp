/*
 * Validates, joins and splits the relative preset paths kept in the program table. isConfined and
 * resolve split a stored path on either separator and apply isUsableName to every segment. resolve
 * then walks the segments down from the folder with childOf. relativePathFor does the reverse: it
 * cuts the folder prefix off an absolute path and joins the rest with "\". getProgramName reads
 * the active channel's stored path and shows its file name without the extension.
 */
#include "processor/PresetPaths.h"

#include "processor/PresetHost.h"
#include "processor/ProgramRecord.h"

namespace
{
// Longer stored paths are not accepted (the older format's path field held 260 bytes).
constexpr int maxPathLength = 1024;

bool isSeparator (juce::juce_wchar c) noexcept
{
    return c == '\\' || c == '/';
}

juce::StringArray segmentsOf (const juce::String& relativePath)
{
    juce::StringArray segments;
    segments.addTokens (relativePath, "\\/", "");
    return segments;
}
} // namespace

namespace PresetPaths
{
juce::File defaultPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Talven")
        .getChildFile ("Presets")
        .getChildFile ("HollowmereSaltmeran");
}

bool isUsableName (const juce::String& name)
{
    // E.g. "Lead" passes, while " ", "a:b", "~x", ".." and ".hidden" fail.
    return name.trim().isNotEmpty() && ! name.containsAnyOf ("\\/:") && ! name.startsWithChar ('~')
           && ! name.startsWithChar ('.');
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    const auto folderPath = folder.getFullPathName();
    // A folder path not starting with "/" fails, including the empty path of juce::File(). So once
    // resolve holds an empty file, every later step stays empty.
    if (! folderPath.startsWithChar ('/') || ! isUsableName (name))
        return {};
    return juce::File (juce::File::addTrailingSeparator (folderPath) + name);
}

bool isInside (const juce::File& folder, const juce::File& file)
{
    const auto folderPath = folder.getFullPathName();
    const auto filePath = file.getFullPathName();
    // The trailing separator stops "/p/ab" counting as inside "/p/a"; the folder itself is not
    // inside.
    return folderPath.startsWithChar ('/') && filePath.startsWithChar ('/') && filePath != folderPath
           && filePath.startsWith (juce::File::addTrailingSeparator (folderPath));
}

bool isConfined (const juce::String& relativePath)
{
    // The empty check comes first, so relativePath[0] is only read on a non-empty path.
    if (relativePath.isEmpty() || relativePath.length() > maxPathLength || isSeparator (relativePath[0]))
        return false;
    for (const auto& segment : segmentsOf (relativePath))
        if (! isUsableName (segment))
            return false;
    return true;
}

juce::String confine (const juce::String& relativePath)
{
    return isConfined (relativePath) ? relativePath : juce::String();
}

juce::File resolve (const juce::File& folder, const juce::String& relativePath)
{
    if (! isConfined (relativePath))
        return {};
    auto file = folder;
    for (const auto& segment : segmentsOf (relativePath))
        file = childOf (file, segment);
    return file;
}

juce::String relativePathFor (const juce::File& folder, const juce::File& file)
{
    if (! isInside (folder, file))
        return {};
    juce::StringArray names;
    // E.g. folder "/p" and file "/p/a/b.tsp" leave "a/b.tsp", which splits on "/" into "a" and
    // "b.tsp" and is stored as "a\b.tsp".
    names.addTokens (file.getFullPathName().substring (juce::File::addTrailingSeparator (folder.getFullPathName()).length()),
                     "/", "");
    for (const auto& name : names)
        if (! isUsableName (name))
            return {}; // "a\\b" would be stored as, and so name, "a/b"
    return confine (names.joinIntoString ("\\"));
}

juce::String nameOf (const juce::String& relativePath)
{
    int start = 0;
    // Scans back for the last separator of either kind; e.g. "Amps\Lead.v2.tsp" gives "Lead.v2",
    // since only the last extension is cut.
    for (int i = relativePath.length(); --i >= 0;)
        if (isSeparator (relativePath[i]))
        {
            start = i + 1;
            break;
        }
    const auto fileName = relativePath.substring (start);
    const int dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 ? fileName.substring (0, dot) : fileName;
}

juce::String getProgramName (const PresetHost& host, int program)
{
    if (program < 0 || program >= ProgramRecord::numPrograms)
        return {};
    // Any stored active channel other than 1 reads channel 0.
    const int channel = host.getStoredActiveChannel (program) == 1 ? 1 : 0;
    return nameOf (host.getStoredPresetPath (program, channel));
}
} // namespace PresetPaths
