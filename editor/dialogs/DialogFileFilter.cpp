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

namespace
{
// Below a device file: no folder can be there, so the framework lists nothing.
juce::File noFolder()
{
    return juce::File ("/dev/null/none");
}
} // namespace

DialogBrowserComponent::DialogBrowserComponent (int browserFlags, const juce::File& initialFileOrDirectory,
                                                const DialogFileFilter* filter)
    : juce::FileBrowserComponent (browserFlags, noFolder(), filter, nullptr)
{
    // Where the framework would have started: in the folder given, in the folder of the
    // file given with the file's name chosen, in the working folder when given nothing.
    const auto& given = initialFileOrDirectory;
    const bool isFile = given != juce::File() && ! given.isDirectory();
    setRoot (given == juce::File() ? juce::File::getCurrentWorkingDirectory() : isFile ? given.getParentDirectory() : given);
    setFileName (isFile ? given.getFileName() : juce::String());
}

DialogBrowserComponent::~DialogBrowserComponent()
{
    setRoot (juce::File());
}

bool DialogBrowserComponent::isDirectorySuitable (const juce::File& folder) const
{
    return DialogFileFilter::isFolderListed (folder);
}
