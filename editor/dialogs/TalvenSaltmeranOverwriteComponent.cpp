/*
 * The overwrite question, in an alert whose OK writes the preset at `filePath` and whose state
 * flips to a failure report when the write fails. `reportingFailure` tells confirm() which of the
 * two the box is showing: the question or the report of a failed write.
 */
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"

#include "editor/dialogs/PresetSaving.h"
#include "editor/menus/MenuPaths.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

TalvenSaltmeranOverwriteComponent::TalvenSaltmeranOverwriteComponent (const juce::String& name,
                                                                      HollowmereSaltmeranAudioProcessor* owner,
                                                                      TalvenSaltmeranPresetMenu* menu)
    : TalvenAlertComponent (name),
      processor (owner),
      presetMenu (menu)
{
}

juce::String TalvenSaltmeranOverwriteComponent::questionFor (const juce::String& storedPath)
{
    // For "Sub/Name" the message is the question, a blank line, then "Sub/Name" in double quotes.
    return juce::String (question) + "\n\n" + storedPath.quoted();
}

bool TalvenSaltmeranOverwriteComponent::confirm()
{
    // Second OK, on the failure report: close it and report no confirmed write, so a derived box
    // closes nothing more.
    if (reportingFailure)
    {
        reportingFailure = false;
        hide();
        return false;
    }

    if (processor != nullptr && presetMenu != nullptr)
    {
        const bool saved = PresetSaving::save (*processor, *presetMenu, MenuPaths::absoluteFile (filePath));
        // The host is told of a change whether or not the write worked.
        processor->updateHostDisplay();
        if (! saved)
        {
            // The box stays up but becomes OK-only with the failure icon; its next OK takes the
            // branch above.
            reportingFailure = true;
            setMessage (PresetSaving::saveFailedMessage);
            show (okOnly, failureIcon);
            return false;
        }
    }
    hide();
    return true;
}

void TalvenSaltmeranOverwriteComponent::okClicked()
{
    confirm();
}

void TalvenSaltmeranOverwriteComponent::cancelClicked()
{
    // Clearing the flag lets the next showing start as a question again.
    reportingFailure = false;
    hide();
}
