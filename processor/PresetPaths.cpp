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

bool isConfined (const juce::String& relativePath)
{
    if (relativePath.isEmpty() || relativePath.length() > maxPathLength)
        return false;
    if (isSeparator (relativePath[0]) || relativePath.containsChar (':') || relativePath.startsWithChar ('~'))
        return false;
    for (const auto& segment : segmentsOf (relativePath))
        if (segment.isEmpty() || segment == "." || segment == "..")
            return false;
    return true;
}

juce::String confine (const juce::String& relativePath)
{
    return isConfined (relativePath) ? relativePath : juce::String();
}

juce::File resolve (const juce::File& folder, const juce::String& relativePath)
{
    if (! isConfined (relativePath) || folder == juce::File())
        return {};
    auto file = folder;
    for (const auto& segment : segmentsOf (relativePath))
        file = file.getChildFile (segment);
    return file.isAChildOf (folder) ? file : juce::File();
}

juce::String relativePathFor (const juce::File& folder, const juce::File& file)
{
    if (folder == juce::File() || ! file.isAChildOf (folder))
        return {};
    const auto relative = file.getRelativePathFrom (folder).replaceCharacter ('/', '\\');
    return confine (relative);
}

juce::String nameOf (const juce::String& relativePath)
{
    int start = 0;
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
    const int channel = host.getStoredActiveChannel (program) == 1 ? 1 : 0;
    return nameOf (host.getStoredPresetPath (program, channel));
}
} // namespace PresetPaths
