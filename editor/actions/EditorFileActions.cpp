/*
 * Carries out the editor's file actions: loading presets and impulse responses picked from their
 * menus or stepped to, saving presets, and opening the manual or website through an exchangeable
 * launcher. A refused file puts the menu back to what is in use. For a pick, that happens twice,
 * because the menu rewrites itself after its listeners. For a step, an anchor is kept so the next
 * step moves past the refused entry instead of landing on it again. Failures reach the user
 * through the shared alert.
 */
#include "editor/actions/EditorFileActions.h"

#include "editor/actions/DetachedProgram.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/menus/MenuPaths.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/PresetFiles.h"
#include "processor/PresetPaths.h"

#include <utility>

namespace
{
// Runs `putBack` now and once more after the current message has been handled: a menu
// sets its own text after its listeners have run, so a listener that puts the menu back
// has to do so again afterwards (unless something else has changed the menu meanwhile).
template <class Menu, class PutBack>
void putBackNowAndAfterChoice (Menu& menu, PutBack putBack)
{
    putBack (menu);
    // The captured path is the one just put back. If the user or another action has changed the
    // menu before this message runs, the second put-back is skipped. If the menu has been
    // destroyed, the SafePointer yields null and nothing happens.
    juce::MessageManager::callAsync ([safeMenu = juce::Component::SafePointer<Menu> (&menu), putBack,
                                      shownPath = menu.getCurrentFilePath()] {
        if (auto* m = safeMenu.getComponent(); m != nullptr && m->getCurrentFilePath() == shownPath)
            putBack (*m);
    });
}
} // namespace

// The launcher starts as the detached program starter and the documents folder as the user's
// documents directory; both can be replaced through their setters.
EditorFileActions::EditorFileActions (HollowmereSaltmeranAudioProcessor& owner, Widgets editorWidgets)
    : processor (owner),
      widgets (editorWidgets),
      launcher (systemLauncher()),
      documentsFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
{
}

EditorFileActions::~EditorFileActions() = default;

void EditorFileActions::setLauncher (Launcher newLauncher)
{
    launcher = std::move (newLauncher);
}

EditorFileActions::Launcher EditorFileActions::systemLauncher()
{
    return DetachedProgram::start;
}

void EditorFileActions::setDocumentsFolder (const juce::File& folder)
{
    documentsFolder = folder;
}

juce::File EditorFileActions::getUserManualFile() const
{
    return userManualFileIn (documentsFolder);
}

//==============================================================================
juce::File EditorFileActions::userManualFileIn (const juce::File& documents)
{
    // The manual is looked for three folder levels below the given documents folder, under fixed
    // names.
    return documents.getChildFile ("Talven").getChildFile ("User Manuals").getChildFile ("HollowmereSaltmeran Manual.pdf");
}

const char* EditorFileActions::websiteAddress()
{
    return "https://talven.example/";
}

const char* EditorFileActions::downloadAddress()
{
    return "https://talven.example/downloads";
}

bool EditorFileActions::presetWasLoaded (int loadResult) noexcept
{
    // The three outcomes that count as loaded; a newer-version load is loaded but also warns the
    // user.
    return loadResult == PresetFiles::presetLoaded || loadResult == PresetFiles::newerPresetLoaded
           || loadResult == PresetFiles::legacyPresetLoaded;
}

juce::String EditorFileActions::newerVersionMessage (const juce::String& presetPath)
{
    return presetPath.quoted() + "\nwas made using a newer version of Hollowmere Saltmeran.\n"
           + "To use this preset correctly, please install the newest version from: " + downloadAddress();
}

juce::String EditorFileActions::presetNotLoadedMessage (const juce::String& presetPath, int loadResult)
{
    // Only a preset of another product gets its own reason; every other failure shares the
    // unreadable-or-not-a-preset wording.
    const juce::String reason = loadResult == PresetFiles::otherProduct
                                    ? "is a preset of another product, it was not loaded."
                                    : "could not be loaded: the file cannot be read or is not a preset.";
    return presetPath.quoted() + "\n" + reason;
}

juce::String EditorFileActions::userManualMissingMessage (const juce::File& manual)
{
    return "User manual on: " + manual.getFullPathName().quoted() + " not available.";
}

juce::String EditorFileActions::openerFailedMessage (const juce::String& what)
{
    return what + " could not be opened: the program " + juce::String (opener).quoted()
           + ", which hands it to the system's viewer or web browser, could not be started.";
}

//==============================================================================
// Presets

EditorFileActions::ShownPreset EditorFileActions::shownPreset() const
{
    // The path comes from the processor, but the modified mark comes from the menu, so both are
    // restored together when a load is refused.
    return { processor.getPresetPath(), widgets.presetMenu.isModified() };
}

void EditorFileActions::showPreset (TalvenSaltmeranPresetMenu& menu, const ShownPreset& preset)
{
    menu.setCurrentFile (preset.path);
    if (preset.modified)
        menu.markModified();
}

bool EditorFileActions::loadMenuPreset (const ShownPreset& before, Origin origin)
{
    auto& menu = widgets.presetMenu;
    const auto chosen = menu.getCurrentFile();
    const auto chosenPath = menu.getCurrentFilePath();
    // The menu hands back one of the PresetFiles result codes, which decide between keeping the
    // file and putting the old one back.
    const int result = menu.loadPreset (&processor, chosen);

    if (presetWasLoaded (result))
    {
        processor.setPresetPath (chosen);
        if (result == PresetFiles::newerPresetLoaded)
            tellUser (newerVersionMessage (chosen), TalvenAlertComponent::warningIcon);
        return true;
    }

    // A pick must be put back again after the menu writes its own text. A step has no such later
    // write, so it is restored once and its refusal anchored.
    if (origin == Origin::picked)
    {
        putBackNowAndAfterChoice (menu, [before] (TalvenSaltmeranPresetMenu& m) { showPreset (m, before); });
    }
    else
    {
        showPreset (menu, before);
        rememberRefusal (menu, presetAnchor, chosenPath);
    }
    tellUser (presetNotLoadedMessage (chosen, result), TalvenAlertComponent::warningIcon);
    return false;
}

void EditorFileActions::raisePresetLoadedFlags (bool allGroups)
{
    if (allGroups)
    {
        processor.cabinet1Changed = true;
        processor.cabinet2Changed = true;
        processor.mic1Changed = true;
        processor.mic2Changed = true;
        processor.cabinetModeChanged = true;
    }
    // The flags are raised whatever the load returned. Only a pick also marks the cabinet, mic and
    // cabinet-mode groups as changed; a step leaves them alone.
    processor.presetJustLoaded = true;
    processor.parametersChanged = true;
    processor.updateHostDisplay();
}

void EditorFileActions::presetPicked()
{
    loadMenuPreset (shownPreset(), Origin::picked);
    raisePresetLoadedFlags (true);
}

void EditorFileActions::stepPreset (bool next)
{
    auto& menu = widgets.presetMenu;
    if (menu.getEntryCounter() <= 1)
        return; // no preset files to step to

    const auto before = shownPreset();
    // This must run before selectNext or selectPrevious, so a step that follows a refusal starts
    // from the refused entry.
    resumeAfterRefusal (menu, presetAnchor);
    if (next)
        menu.selectNext();
    else
        menu.selectPrevious();
    loadMenuPreset (before, Origin::stepped);
    raisePresetLoadedFlags (false);
}

//==============================================================================
// Impulse responses

bool EditorFileActions::checkImpulseResponse (const juce::String& path, Origin origin)
{
    const auto problem = widgets.irBrowser.checkResponse (path);
    const char* refusal = nullptr;
    // A too-long path gets its own message; any other problem shares the unrecognised-file
    // message.
    if (problem == ImpulseResponseFile::Problem::pathTooLong)
        refusal = irPathTooLongMessage;
    else if (problem != ImpulseResponseFile::Problem::none)
        refusal = irUnrecognisedMessage;

    if (refusal == nullptr)
    {
        // On acceptance the processor, the menu and the change flags are all updated together.
        // skipIrPathUpdate is set so the editor does not overwrite the menu with the path again.
        processor.setIrPath (path);
        widgets.irMenu.setIrFile (path);
        widgets.skipIrPathUpdate = true;
        processor.parametersChanged = true;
        processor.irPathChanged = true;
        return true;
    }

    // Read before showIrInUse, which resets the menu's text to the response in use and would lose
    // the refused path.
    const auto refusedPath = widgets.irMenu.getCurrentFilePath();
    showIrInUse (origin);
    if (origin == Origin::stepped)
        rememberRefusal (widgets.irMenu, irAnchor, refusedPath);
    tellUser (refusal, TalvenAlertComponent::warningIcon);
    return false;
}

void EditorFileActions::showIrInUse (Origin origin)
{
    // The path in use is captured now, so the delayed second put-back shows the same response even
    // if the processor changes meanwhile.
    const auto show = [inUse = processor.getIrPath()] (TalvenIrMenu& menu) { menu.setIrFile (inUse); };
    if (origin == Origin::picked)
        putBackNowAndAfterChoice (widgets.irMenu, show);
    else
        show (widgets.irMenu);
}

void EditorFileActions::irPicked()
{
    checkImpulseResponse (widgets.irMenu.getCurrentFilePath(), Origin::picked);
}

void EditorFileActions::stepIr (bool next)
{
    auto& menu = widgets.irMenu;
    if (menu.getCurrentFilePath().isEmpty())
        return; // no impulse response shown
    resumeAfterRefusal (menu, irAnchor);
    if (next)
        menu.selectNext();
    else
        menu.selectPrevious();
    checkImpulseResponse (menu.getCurrentFilePath(), Origin::stepped);
}

void EditorFileActions::unloadIr()
{
    // With no response loaded there is nothing to clear, and no flags are raised.
    if (processor.getIrPath().isEmpty())
        return;
    processor.setIrPath ({});
    widgets.irMenu.setIrFile ({});
    widgets.skipIrPathUpdate = true;
    processor.parametersChanged = true;
    processor.irPathChanged = true;
}

void EditorFileActions::showIrBrowser()
{
    // The browser is given the skip flag before it opens, so a response it loads suppresses the
    // same menu refresh a menu load does.
    widgets.irBrowser.skipFlag = &widgets.skipIrPathUpdate;
    widgets.irBrowser.show();
}

//==============================================================================
// Stepping past refused files

void EditorFileActions::rememberRefusal (const TalvenOptionMenuTree& menu, StepAnchor& anchor, const juce::String& refusedPath)
{
    // Stores the refused path together with the path the menu shows after the put-back. For
    // example, showing A and stepping to a refused B leaves the anchor {B, A}.
    anchor = { refusedPath, menu.getCurrentFilePath() };
}

void EditorFileActions::resumeAfterRefusal (TalvenOptionMenuTree& menu, StepAnchor& anchor)
{
    // The anchor is cleared whichever way this ends, so it serves at most one step.
    const auto refused = std::exchange (anchor, {});
    // If the menu no longer shows the remembered path, something else moved it, and stepping
    // resumes from where it is.
    if (refused.refusedPath.isEmpty() || menu.getCurrentFilePath() != refused.shownPath)
        return;
    // Menu ids run one above path indices: a match at path index 2 selects id 3. With the anchor
    // {B, A}, B is selected here, so selectNext then reaches C rather than B again.
    for (int id = 1; id < menu.getEntryCounter(); ++id)
        if (menu.getPath (id - 1) == refused.refusedPath)
        {
            menu.selectIndex (id);
            return;
        }
}

//==============================================================================
// The file menu

juce::PopupMenu EditorFileActions::createFileMenu()
{
    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (savePresetAsItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (userManualItem, "User Manual");
    menu.addSeparator();
    menu.addItem (websiteItem, "Talven Website");
    return menu;
}

void EditorFileActions::showFileMenu (juce::Component& target)
{
    // A weak reference drops a result that arrives after these actions have been destroyed.
    launchFileMenu (createFileMenu(), target, [self = juce::WeakReference<EditorFileActions> (this)] (int itemId) {
        if (auto* actions = self.get())
            actions->handleFileMenuResult (itemId);
    });
}

void EditorFileActions::launchFileMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (onResult));
}

void EditorFileActions::handleFileMenuResult (int itemId)
{
    switch (itemId)
    {
        case savePresetItem:
        {
            const auto stored = processor.getPresetPath();
            // The stored form is resolved against the presets folder. If that file no longer
            // exists, Save falls back to the Save As dialog.
            const auto file = MenuPaths::fromStoredForm (processor.getPresetsFolder(), stored);
            if (! file.existsAsFile())
            {
                openSaveDialog();
                break;
            }
            auto& question = widgets.overwritePresetComponent;
            // The full path is kept on the question component, which presumably writes there when
            // the user confirms.
            question.filePath = file.getFullPathName();
            question.setMessage (TalvenSaltmeranOverwriteComponent::questionFor (stored));
            question.show (TalvenAlertComponent::okAndCancel, TalvenAlertComponent::warningIcon);
            break;
        }
        case savePresetAsItem:
            openSaveDialog();
            break;
        case userManualItem:
            openUserManual();
            break;
        case websiteItem:
            launch (opener, websiteAddress(), "The Talven website");
            break;
        default:
            break; // dismissed
    }
}

void EditorFileActions::createPresetFolder()
{
    const auto folder = processor.getPresetsFolder();
    // A default File means no presets folder is known, so nothing is created.
    if (folder != juce::File() && ! folder.isDirectory())
        folder.createDirectory();
}

void EditorFileActions::openSaveDialog()
{
    createPresetFolder();
    auto& dialog = widgets.savePresetBrowser;
    // The dialog was made before the folder existed when it was missing then; it opens
    // in the presets folder unless it already shows a folder inside it.
    const auto folder = processor.getPresetsFolder();
    if (dialog.fileBrowser != nullptr && folder.isDirectory())
    {
        const auto root = dialog.fileBrowser->getRoot();
        if (root != folder && ! PresetPaths::isInside (folder, root))
            dialog.fileBrowser->setRoot (folder);
    }
    dialog.show();
}

void EditorFileActions::openUserManual()
{
    const auto manual = getUserManualFile();
    if (manual.existsAsFile())
        launch (opener, manual.getFullPathName(), "The user manual");
    else
        tellUser (userManualMissingMessage (manual), TalvenAlertComponent::failureIcon);
}

void EditorFileActions::launch (const juce::String& program, const juce::String& argument, const juce::String& what)
{
    // What the viewer or the browser then makes of it is theirs to report.
    if (launcher && ! launcher (program, juce::StringArray (argument)))
        tellUser (openerFailedMessage (what), TalvenAlertComponent::failureIcon);
}

void EditorFileActions::tellUser (const juce::String& message, int icon)
{
    // Every message goes through the one shared alert, with a single OK button and the caller's
    // icon.
    widgets.alert.setMessage (message);
    widgets.alert.show (TalvenAlertComponent::okOnly, icon);
}
