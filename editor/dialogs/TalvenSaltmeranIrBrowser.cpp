/*
 * Lets the user pick a WAV file as the impulse response. show() opens the browser in the current
 * response's folder before the base show() re-reads it. OK runs loadIrFromBrowser(), which checks
 * the chosen file in a fixed order. A refusal raises the dialog's own alert above it, while the
 * dialog stays modal. An accepted path goes to the processor and the IR menu, then the dialog
 * hides.
 */
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"

#include "editor/menus/MenuPaths.h"
#include "editor/menus/TalvenIrMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/PresetPaths.h"

TalvenSaltmeranIrBrowser::TalvenSaltmeranIrBrowser (const juce::String& name,
                                                    const juce::File& initialFileOrDirectory,
                                                    const juce::String& wildcardPattern,
                                                    HollowmereSaltmeranAudioProcessor* owner,
                                                    TalvenIrMenu* menu)
    : TalvenFileBrowser (name, initialFileOrDirectory, wildcardPattern, openFileMode, 2, 6),
      processor (owner),
      irMenu (menu),
      wavReader (std::make_unique<WavFileReader>()),
      alert (std::make_unique<TalvenAlertComponent> ("alert_"))
{
    // The alert starts hidden with the unrecognised-format message; refuse() replaces the message
    // before each showing.
    addChildComponent (*alert);
    alert->setBounds (32, 100, 486, 200);
    alert->setMessage (unrecognisedMessage);
    // layoutForEditor() moves the alert from the bounds above to the new-folder box's place in the
    // 550 x 400 layout.
    layoutComponents();
}

TalvenSaltmeranIrBrowser::~TalvenSaltmeranIrBrowser() = default;

void TalvenSaltmeranIrBrowser::layoutComponents()
{
    layoutForEditor (*alert);
}

void TalvenSaltmeranIrBrowser::show()
{
    // Without any of the three, the dialog is never shown or made modal.
    if (irMenu == nullptr || processor == nullptr || fileBrowser == nullptr)
        return;
    // The stored IR path is resolved to an absolute file. When it is no existing file, such as an
    // empty or stale path, the browser opens in the user's Documents folder instead.
    const auto current = MenuPaths::absoluteFile (processor->getIrPath());
    fileBrowser->setRoot (current.existsAsFile() ? current.getParentDirectory()
                                                 : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    TalvenFileBrowser::show();
}

void TalvenSaltmeranIrBrowser::okClicked()
{
    if (mode == openFileMode)
        loadIrFromBrowser();
}

void TalvenSaltmeranIrBrowser::cancelClicked()
{
    hide();
}

ImpulseResponseFile::Problem TalvenSaltmeranIrBrowser::checkResponse (const juce::String& path)
{
    return ImpulseResponseFile::check (path, *wavReader);
}

void TalvenSaltmeranIrBrowser::refuse (const juce::String& message)
{
    alert->setMessage (message);
    alert->show (TalvenAlertComponent::okOnly, TalvenAlertComponent::warningIcon);
}

void TalvenSaltmeranIrBrowser::loadIrFromBrowser()
{
    if (irMenu == nullptr || processor == nullptr || fileBrowser == nullptr)
        return;

    const auto file = chosenFile();
    const auto path = file.getFullPathName();
    // A case-blind test on the last three characters: "Room.WAV" and "room.wav" both pass, and so
    // does any name ending in those letters.
    const bool wavName = path.getLastCharacters (3).equalsIgnoreCase ("wav");

    // The check runs before the silent returns below, so a path too long for the loader is
    // reported even when the file would otherwise be ignored.
    const auto problem = checkResponse (path);
    if (problem == ImpulseResponseFile::Problem::pathTooLong)
        return refuse (pathTooLongMessage);
    // A name the menus do not list is not taken here either (it is never listed here).
    if (path.isEmpty() || ! file.existsAsFile() || ! wavName || ! PresetPaths::isUsableName (file.getFileName()))
        return;
    if (problem != ImpulseResponseFile::Problem::none)
        return refuse (unrecognisedMessage);

    // The processor and the menu get the same full path, so both show the same response.
    processor->setIrPath (path);
    irMenu->setIrFile (path);
    // The editor's flag is set only through the address handed over for this showing. Clearing it
    // afterwards stops a later OK from writing through a stale address.
    if (skipFlag != nullptr)
        *skipFlag = true;
    processor->parametersChanged = true;
    processor->irPathChanged = true;
    skipFlag = nullptr;
    hide();
}
