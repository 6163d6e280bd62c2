#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The file dialogs' filter: the framework's wildcard filter (patterns such as "*.wav"
// match in any letter case, so "X.WAV" is listed), with hidden (dot) files and files
// whose names are not usable (PresetPaths::isUsableName) never listed, not even when the
// user asks the browser to show hidden files.
class DialogFileFilter : public juce::WildcardFileFilter
{
public:
    DialogFileFilter (const juce::String& filePatterns, const juce::String& folderPatterns);

    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& file) const override;

    // Whether the browser lists the folder to move into: only with a usable name (hidden
    // folders are left out by the browser's own listing). The framework's list makes
    // each entry's file from its name again (juce::File::getChildFile, which reads a
    // leading "~" as a home folder), so no other folder can be listed.
    static bool isFolderListed (const juce::File& folder);
};

// The framework's file browser, listing only the folders that the dialog's filter lists
// (the framework's own browser lists every folder). The listing runs on the browser's
// own thread; the rule it applies is a pure function of the name.
class DialogBrowserComponent : public juce::FileBrowserComponent
{
public:
    DialogBrowserComponent (int browserFlags, const juce::File& initialFileOrDirectory, const DialogFileFilter* filter);

    bool isDirectorySuitable (const juce::File& folder) const override;
};
