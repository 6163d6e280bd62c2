#include "editor/dialogs/DialogFileFilter.h"

DialogFileFilter::DialogFileFilter (const juce::String& filePatterns, const juce::String& folderPatterns)
    : juce::WildcardFileFilter (filePatterns, folderPatterns, juce::String())
{
}

bool DialogFileFilter::isFileSuitable (const juce::File& file) const
{
    return ! file.isHidden() && juce::WildcardFileFilter::isFileSuitable (file);
}

bool DialogFileFilter::isDirectorySuitable (const juce::File& file) const
{
    return ! file.isHidden() && juce::WildcardFileFilter::isDirectorySuitable (file);
}
