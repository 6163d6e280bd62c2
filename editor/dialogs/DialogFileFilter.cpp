#include "editor/dialogs/DialogFileFilter.h"

namespace
{
bool isHidden (const juce::File& file)
{
    return file.getFileName().startsWithChar ('.') || file.isHidden();
}
} // namespace

DialogFileFilter::DialogFileFilter (const juce::String& filePatterns, const juce::String& folderPatterns)
    : juce::WildcardFileFilter (filePatterns, folderPatterns, juce::String())
{
}

bool DialogFileFilter::isFileSuitable (const juce::File& file) const
{
    return ! isHidden (file) && juce::WildcardFileFilter::isFileSuitable (file);
}

bool DialogFileFilter::isDirectorySuitable (const juce::File& file) const
{
    return ! isHidden (file) && juce::WildcardFileFilter::isDirectorySuitable (file);
}
