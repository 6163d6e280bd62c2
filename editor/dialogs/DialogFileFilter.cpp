#include "editor/dialogs/DialogFileFilter.h"

#include "processor/PresetPaths.h"

DialogFileFilter::DialogFileFilter (const juce::String& filePatterns, const juce::String& folderPatterns)
    : juce::WildcardFileFilter (filePatterns, folderPatterns, juce::String())
{
}

bool DialogFileFilter::isFileSuitable (const juce::File& file) const
{
    return ! file.isHidden() && PresetPaths::isUsableName (file.getFileName())
           && juce::WildcardFileFilter::isFileSuitable (file);
}

bool DialogFileFilter::isDirectorySuitable (const juce::File& file) const
{
    return ! file.isHidden() && juce::WildcardFileFilter::isDirectorySuitable (file);
}

bool DialogFileFilter::isFolderListed (const juce::File& folder)
{
    return PresetPaths::isUsableName (folder.getFileName());
}

DialogBrowserComponent::DialogBrowserComponent (int browserFlags, const juce::File& initialFileOrDirectory,
                                                const DialogFileFilter* filter)
    : juce::FileBrowserComponent (browserFlags, initialFileOrDirectory, filter, nullptr)
{
}

bool DialogBrowserComponent::isDirectorySuitable (const juce::File& folder) const
{
    return DialogFileFilter::isFolderListed (folder);
}
