#pragma once

#include <juce_core/juce_core.h>

// The file dialogs' filter: the framework's wildcard filter (patterns such as "*.wav"
// match in any letter case, so "X.WAV" is listed), with hidden (dot) files and folders
// never listed.
class DialogFileFilter : public juce::WildcardFileFilter
{
public:
    DialogFileFilter (const juce::String& filePatterns, const juce::String& folderPatterns);

    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& file) const override;
};
