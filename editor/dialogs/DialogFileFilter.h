#pragma once

#include <juce_core/juce_core.h>

// The file dialogs' filter: the framework's wildcard filter (patterns such as "*.wav"
// match in any letter case, so "X.WAV" is listed), with hidden (dot) files never listed,
// not even when the user asks the browser to show hidden files (hidden folders are left
// out by the browser's own listing).
class DialogFileFilter : public juce::WildcardFileFilter
{
public:
    DialogFileFilter (const juce::String& filePatterns, const juce::String& folderPatterns);

    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& file) const override;
};
