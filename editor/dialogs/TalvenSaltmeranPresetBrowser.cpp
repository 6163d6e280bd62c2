/*
 * The save-preset dialog: the chosen name becomes a preset file inside the processor's presets
 * folder. The timer keeps OK and New Folder in step with that rule. OK either writes a new file or
 * hands an existing one to the overwrite question, whose own OK writes it and closes this dialog.
 * Errors go to a separate alert. Both boxes sit nested above the still-modal dialog.
 */
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"

#include "editor/dialogs/DialogButtons.h"
#include "editor/dialogs/PresetSaving.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/PresetPaths.h"

TalvenSaltmeranPresetBrowser::TalvenSaltmeranPresetBrowser (const juce::String& name,
                                                            const juce::File& initialFileOrDirectory,
                                                            const juce::String& wildcardPattern,
                                                            HollowmereSaltmeranAudioProcessor* owner,
                                                            TalvenSaltmeranPresetMenu* menu)
    : TalvenFileBrowser (name, initialFileOrDirectory, wildcardPattern, saveFileMode, 1, 5),
      processor (owner),
      presetMenu (menu),
      overwriteComponent (std::make_unique<TalvenSaltmeranOverwriteComponent2> ("overwriteComponent_", owner, menu)),
      alert (std::make_unique<TalvenAlertComponent> ("alert_"))
{
    // The cast gives the initializer list one element type. Nesting makes each box take the modal
    // state from this dialog and give it back when it hides.
    for (auto* box : { static_cast<TalvenAlertComponent*> (overwriteComponent.get()), alert.get() })
    {
        addChildComponent (*box);
        box->setNestedModal (1);
    }
    layoutComponents();
}

TalvenSaltmeranPresetBrowser::~TalvenSaltmeranPresetBrowser() = default;

void TalvenSaltmeranPresetBrowser::layoutComponents()
{
    layoutForEditor (*overwriteComponent);
    // The error alert copies the overwrite box's place, so either box appears in the same spot.
    alert->setBounds (overwriteComponent->getBounds());
}

bool TalvenSaltmeranPresetBrowser::showsFolderInsidePresets() const
{
    if (processor == nullptr || fileBrowser == nullptr)
        return false;
    const auto folder = processor->getPresetsFolder();
    const auto& root = fileBrowser->getRoot();
    // True for the presets folder itself or any folder below it; an empty presets folder gives
    // false.
    return folder != juce::File() && (root == folder || PresetPaths::isInside (folder, root));
}

juce::File TalvenSaltmeranPresetBrowser::chosenPresetFile() const
{
    if (processor == nullptr || fileBrowser == nullptr)
        return {};
    auto file = chosenFile();
    // chosenFile() returns the browser's folder when the name box is empty, so that case, like a
    // nameless file, means nothing is chosen.
    if (file == fileBrowser->getRoot() || file.getFileName().isEmpty())
        return {}; // no name given
    // "Warm" becomes "Warm" plus the extension; a name already ending in the extension (same case)
    // is kept.
    if (! file.getFileName().endsWith (extension))
        file = juce::File (file.getFullPathName() + extension);
    // Anything outside the presets folder yields juce::File(), which disables OK and makes
    // savePresetFromBrowser() return.
    return PresetPaths::isInside (processor->getPresetsFolder(), file) ? file : juce::File();
}

void TalvenSaltmeranPresetBrowser::timerCallback()
{
    // This override replaces the base check. The New Folder button exists only in save mode, so
    // the mode test guards its use below.
    if (mode != saveFileMode || fileBrowser == nullptr)
        return;
    const auto file = chosenPresetFile();
    DialogButtons::setAvailable (*okButton, file != juce::File() && ! file.isDirectory());
    DialogButtons::setAvailable (*newFolderButton, showsFolderInsidePresets());
}

void TalvenSaltmeranPresetBrowser::newFolderClicked()
{
    // The click is ignored outside the presets tree even if it arrives while the button was still
    // enabled.
    if (showsFolderInsidePresets())
        TalvenFileBrowser::newFolderClicked();
}

void TalvenSaltmeranPresetBrowser::okClicked()
{
    if (mode != saveFileMode)
        return;
    savePresetFromBrowser();
    // The host display is updated after every OK, including ones refused or turned into the
    // overwrite question.
    if (processor != nullptr)
        processor->updateHostDisplay();
}

void TalvenSaltmeranPresetBrowser::cancelClicked()
{
    hide();
}

void TalvenSaltmeranPresetBrowser::savePresetFromBrowser()
{
    if (presetMenu == nullptr || processor == nullptr)
        return;
    const auto file = chosenPresetFile();
    if (file == juce::File() || file.isDirectory())
        return;

    // The name, and every folder on the way, must be one a stored path can hold: the
    // file asked about, the file written and the path stored are then the same.
    if (PresetSaving::storedPathOf (*processor, file).isEmpty())
    {
        alert->setMessage (PresetSaving::unusableNameMessage);
        alert->show (TalvenAlertComponent::okOnly, TalvenAlertComponent::warningIcon);
        return;
    }

    // An existing file is not written here. The question's OK writes it through PresetSaving::save
    // and then closes this dialog.
    if (file.existsAsFile())
    {
        overwriteComponent->filePath = file.getFullPathName();
        overwriteComponent->setMessage (TalvenSaltmeranOverwriteComponent::questionFor (PresetSaving::storedPathOf (*processor, file)));
        overwriteComponent->show (TalvenAlertComponent::okAndCancel, TalvenAlertComponent::warningIcon);
        return;
    }

    // On failure the dialog stays open beneath the alert. On success the browser re-reads its
    // folder before hiding, so the new file is listed on the next showing.
    if (! PresetSaving::save (*processor, *presetMenu, file))
    {
        alert->setMessage (PresetSaving::saveFailedMessage);
        alert->show (TalvenAlertComponent::okOnly, TalvenAlertComponent::failureIcon);
        return;
    }
    fileBrowser->refresh();
    hide();
}
