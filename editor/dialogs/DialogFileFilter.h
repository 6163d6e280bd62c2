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
// (the framework's own browser lists every folder).
//
// The framework lists the folder on a thread of its own, which asks the browser itself
// (through its virtual calls) what to list, and which it starts in its constructor and
// stops only at the end of its destructor. So that this thread never meets the browser
// half built or half taken down, the browser is built on a place where no folder can be
// and moved to its folder once it is whole, and it is moved to no folder at all before
// it is taken down: moving waits for a listing in progress to end, and nothing is listed
// where there is no folder.
class DialogBrowserComponent : public juce::FileBrowserComponent
{
public:
    DialogBrowserComponent (int browserFlags, const juce::File& initialFileOrDirectory, const DialogFileFilter* filter);
    ~DialogBrowserComponent() override;

    bool isDirectorySuitable (const juce::File& folder) const override;
};
