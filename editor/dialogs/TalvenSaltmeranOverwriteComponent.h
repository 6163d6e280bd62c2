#pragma once

#include "editor/dialogs/TalvenAlertComponent.h"

class HollowmereSaltmeranAudioProcessor;
class TalvenSaltmeranPresetMenu;

// The question "overwrite this preset?": an alert whose OK writes the current channel to
// `filePath` through the preset menu. When the write fails the same box reports it (OK
// only, failure icon) and nothing is stored; its OK then only closes it.
class TalvenSaltmeranOverwriteComponent : public TalvenAlertComponent
{
public:
    static constexpr const char* question = "Are you sure you want to overwrite this preset?";

    // The message starts empty; the owner sets `filePath` and the message, then shows
    // the box with show (2, 1).
    TalvenSaltmeranOverwriteComponent (const juce::String& componentName,
                                       HollowmereSaltmeranAudioProcessor* processor,
                                       TalvenSaltmeranPresetMenu* presetMenu);

    // The question with the preset's stored (relative) path in double quotes.
    static juce::String questionFor (const juce::String& storedPath);

    void okClicked() override;
    void cancelClicked() override;

    juce::String filePath; // full path of the preset file to be written
    HollowmereSaltmeranAudioProcessor* processor = nullptr;
    TalvenSaltmeranPresetMenu* presetMenu = nullptr;

protected:
    // OK's work: writes the file (when processor and menu are set) and closes the box,
    // or turns the box into the failure report. True when the box closed after a
    // confirmed question.
    bool confirm();

private:
    bool reportingFailure = false;
};
