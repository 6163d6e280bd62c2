// The editor's file menu: its items, saving over the current preset or under a new
// name, the user manual and the website, and the pop-up that never blocks.
#include "editor/actions/FileActionsTestSupport.h"
#include "support/RunningProcesses.h"
#include "support/WaitUntil.h"

using namespace ActionsTest;

namespace
{
struct FileMenu : Fixture
{
    // What is open after a file-menu choice.
    enum class Opened
    {
        nothing,
        overwriteQuestion,
        saveDialog
    };

    Opened opened() const
    {
        // The save dialog and the overwrite question must never be open together; when one is
        // open, the overwrite question is reported first.
        EXPECT_FALSE (overwritePresetComponent.isVisible() && savePresetBrowser.isVisible());
        if (overwritePresetComponent.isVisible())
            return Opened::overwriteQuestion;
        return savePresetBrowser.isVisible() ? Opened::saveDialog : Opened::nothing;
    }

    // Hides everything a file-menu choice or a failed action can open, so each case of a loop
    // starts with nothing visible. The alert is included so that one case's message cannot show up
    // in the next.
    void closeAll()
    {
        overwritePresetComponent.hide();
        savePresetBrowser.hide();
        alert.hide();
    }
};

// Gives one line per menu item so whole menus compare as string arrays. A separator becomes "---";
// any other item becomes its id and text, plus " disabled" or " ticked" when those apply. For
// example, enabled, unticked item 1 "Save Preset" gives "1 Save Preset".
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.add (item.isSeparator ? juce::String ("---")
                                    : juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " disabled")
                                          + (item.isTicked ? " ticked" : ""));
    }
    return lines;
}
} // namespace

TEST_F (FileMenu, HoldsItsFourItemsInOrder)
{
    // The ids run 1 to 4. Separators split the two save items, the manual and the website.
    EXPECT_EQ (describe (EditorFileActions::createFileMenu()),
               juce::StringArray ({ "1 Save Preset", "2 Save Preset As...", "---", "3 User Manual", "---", "4 Talven Website" }));
}

// The actions as the editor uses them, with the pop-up recorded instead of shown.
struct RecordingActions : EditorFileActions
{
    using EditorFileActions::EditorFileActions;

    juce::PopupMenu shownMenu;
    juce::Component* shownAt = nullptr;
    std::function<void (int)> deliverChoice;

protected:
    // Keeps the menu, the component it would pop up at and the result callback instead of showing
    // anything. The test then delivers the user's choice later, as the pop-up would.
    void launchFileMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult) override
    {
        shownMenu = std::move (menu);
        shownAt = &target;
        deliverChoice = std::move (onResult);
    }
};

TEST_F (FileMenu, PopsUpAtTheButtonAndRunsTheChoiceWhenItComes)
{
    juce::Component fileButton;
    RecordingActions recording (processor, { presetMenu, irMenu, savePresetBrowser, overwritePresetComponent, irBrowser,
                                             alert, skipIrPathUpdate });
    // The fixture's own launcher is set on the fixture's actions only, so this object needs its
    // own recorder.
    recording.setLauncher ([this] (const juce::String& program, const juce::StringArray& arguments) {
        launches.push_back ({ program, arguments });
        return true;
    });

    recording.showFileMenu (fileButton);
    EXPECT_EQ (recording.shownAt, &fileButton);
    EXPECT_EQ (describe (recording.shownMenu), describe (EditorFileActions::createFileMenu()));
    EXPECT_TRUE (launches.empty()); // nothing ran before the choice
    ASSERT_TRUE (recording.deliverChoice);

    // The launch happens only now, when the callback runs with the website's id.
    recording.deliverChoice (EditorFileActions::websiteItem);
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0].arguments, juce::StringArray ("https://talven.example/"));

    // Dismissed: nothing happens.
    recording.showFileMenu (fileButton);
    // A result of 0 is a dismissed menu.
    recording.deliverChoice (0);
    EXPECT_EQ (launches.size(), 1u);
    EXPECT_EQ (opened(), Opened::nothing);
}

TEST_F (FileMenu, ChoiceArrivingAfterTheEditorClosedIsIgnored)
{
    juce::Component fileButton;
    std::function<void (int)> lateChoice;
    {
        RecordingActions closing (processor, { presetMenu, irMenu, savePresetBrowser, overwritePresetComponent, irBrowser,
                                               alert, skipIrPathUpdate });
        closing.showFileMenu (fileButton);
        // The callback is copied out, so it outlives the actions it came from.
        lateChoice = closing.deliverChoice;
    }
    // The actions are destroyed by now, so the late choice must open no dialog.
    lateChoice (EditorFileActions::savePresetAsItem);
    EXPECT_EQ (opened(), Opened::nothing);
}

TEST_F (FileMenu, SavePresetAsksBeforeOverwritingAnExistingPresetFile)
{
    writePreset ("Clean\\Crunch.tsp", 0.2f);
    writePreset ("Top.tsp", 0.2f);

    struct Case
    {
        const char* storedPath;
        Opened save;
        const char* question;
    };
    // A stored path is relative to the presets folder and may use "\". Only a path naming an
    // existing file below that folder brings up the overwrite question. An empty path, a missing
    // file, a folder, and a path climbing out with ".." all go to the save dialog.
    const Case cases[] {
        { "Clean\\Crunch.tsp", Opened::overwriteQuestion,
          "Are you sure you want to overwrite this preset?\n\n\"Clean\\Crunch.tsp\"" },
        { "Top.tsp", Opened::overwriteQuestion, "Are you sure you want to overwrite this preset?\n\n\"Top.tsp\"" },
        { "", Opened::saveDialog, nullptr },            // a fresh program
        { "Deleted.tsp", Opened::saveDialog, nullptr }, // its file was removed
        { "Clean", Opened::saveDialog, nullptr },       // a folder, not a file
        { "..\\Escape.tsp", Opened::saveDialog, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedPath);
        processor.setPresetPath (c.storedPath);

        actions.handleFileMenuResult (EditorFileActions::savePresetItem);
        EXPECT_EQ (opened(), c.save);
        if (c.save == Opened::overwriteQuestion)
        {
            EXPECT_EQ (overwritePresetComponent.getMessage(), c.question);
            // The question holds the full path, with the stored "\" turned into "/".
            EXPECT_EQ (overwritePresetComponent.filePath,
                       presets.getChildFile (juce::String (c.storedPath).replaceCharacter ('\\', '/')).getFullPathName());
            EXPECT_TRUE (overwritePresetComponent.cancelButton->isVisible()); // OK and CANCEL
            EXPECT_EQ (overwritePresetComponent.iconType, TalvenAlertComponent::warningIcon);
            EXPECT_TRUE (overwritePresetComponent.isCurrentlyModal (false));
        }
        closeAll();

        // "Save Preset As..." always opens the dialog.
        actions.handleFileMenuResult (EditorFileActions::savePresetAsItem);
        EXPECT_EQ (opened(), Opened::saveDialog);
        closeAll();
    }
}

TEST_F (FileMenu, ConfirmedOverwriteWritesTheCurrentSound)
{
    const auto file = writePreset ("Crunch.tsp", 0.2f);
    startWith ("Crunch.tsp");
    setGain (0.8f);

    actions.handleFileMenuResult (EditorFileActions::savePresetItem);
    // Cancelling writes nothing: the file still holds the gain of 0.2 it was written with.
    overwritePresetComponent.cancelClicked();
    EXPECT_TRUE (file.loadFileAsString().contains ("0.2"));

    actions.handleFileMenuResult (EditorFileActions::savePresetItem);
    overwritePresetComponent.okClicked();
    EXPECT_EQ (opened(), Opened::nothing);
    // The gain is zeroed before reloading, so reading 0.8 afterwards proves that value came from
    // the file. A result of 1 is a successful load.
    setGain (0.0f);
    EXPECT_EQ (processor.loadPresetFile (file), 1);
    EXPECT_FLOAT_EQ (gain_(), 0.8f);
    EXPECT_EQ (processor.getPresetPath(), "Crunch.tsp");
}

TEST_F (FileMenu, SaveDialogOpensInAPresetsFolderMadeForIt)
{
    // No presets folder yet: the dialog was made before it existed.
    presets.getParentDirectory().getParentDirectory().deleteRecursively();
    // Deleting the presets folder's grandparent removes "Talven" and everything below it. The
    // dialog is then made with a root that does not exist, and fresh actions are wired to that
    // dialog instead of the fixture's.
    auto& dialog = host.adopt (new TalvenSaltmeranPresetBrowser ("savePresetBrowser_", presets, "*.tsp", &processor, &presetMenu));
    dialog.setNestedModal (0);
    dialog.setBounds (50, 50, 550, 400);
    EditorFileActions fresh (processor, { presetMenu, irMenu, dialog, overwritePresetComponent, irBrowser, alert, skipIrPathUpdate });
    // An empty preset path sends "Save Preset" to the dialog rather than the overwrite question.
    processor.setPresetPath ({});

    fresh.handleFileMenuResult (EditorFileActions::savePresetItem);
    EXPECT_TRUE (presets.isDirectory());
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.fileBrowser->getRoot(), presets);

    // The user names a preset and saves it there.
    dialog.fileBrowser->setFileName ("Crunch");
    dialog.okClicked();
    EXPECT_TRUE (presets.getChildFile ("Crunch.tsp").existsAsFile());
    EXPECT_EQ (processor.getPresetPath(), "Crunch.tsp");
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (FileMenu, SaveDialogKeepsTheFolderTheUserWasIn)
{
    const auto clean = presets.getChildFile ("Clean");
    clean.createDirectory();
    // The dialog is left in a sub-folder before "Save Preset As..."; opening it again must not
    // move it back to the presets folder.
    savePresetBrowser.fileBrowser->setRoot (clean);
    actions.handleFileMenuResult (EditorFileActions::savePresetAsItem);
    EXPECT_EQ (savePresetBrowser.fileBrowser->getRoot(), clean);
}

TEST_F (FileMenu, CreatePresetFolderMakesTheMissingFolders)
{
    presets.getParentDirectory().getParentDirectory().deleteRecursively();
    actions.createPresetFolder();
    EXPECT_TRUE (presets.isDirectory());
    // A second call, with the folder already there, must still leave it in place.
    actions.createPresetFolder(); // already there: nothing changes
    EXPECT_TRUE (presets.isDirectory());
}

TEST_F (FileMenu, MissingUserManualIsReportedWithItsFullPath)
{
    actions.handleFileMenuResult (EditorFileActions::userManualItem);
    // The manual's expected place, built from the documents folder: Talven/User
    // Manuals/HollowmereSaltmeran Manual.pdf.
    const auto manual = documents.get().getChildFile ("Talven").getChildFile ("User Manuals").getChildFile ("HollowmereSaltmeran Manual.pdf");
    const auto shown = takeAlert();
    EXPECT_EQ (shown.message, "User manual on: \"" + manual.getFullPathName() + "\" not available.");
    EXPECT_EQ (shown.icon, TalvenAlertComponent::failureIcon);
    EXPECT_EQ (shown.buttons, 1);
    EXPECT_TRUE (launches.empty());
    // The file is reported even though it does not exist.
    EXPECT_EQ (actions.getUserManualFile(), manual);
}

TEST_F (FileMenu, UserManualGoesToTheOpenerAsOneArgument)
{
    // Spaces, quotes, semicolons and shell words in the path reach the opener unchanged,
    // as one argument.
    for (const juce::String folderName : { "Documents", "My Documents", "Docs \"quoted\" 'single'",
                                           "a; rm -rf x && $(touch y) `z` | w > v", "-starts with a dash" })
    {
        SCOPED_TRACE (folderName);
        // Each name gets its own folder below "case", and its own manual there.
        const auto folder = documents.get().getChildFile ("case").getChildFile (folderName);
        const auto manual = EditorFileActions::userManualFileIn (folder);
        writeText (manual, "%PDF-1.4");
        actions.setDocumentsFolder (folder);
        launches.clear();

        actions.handleFileMenuResult (EditorFileActions::userManualItem);
        ASSERT_EQ (launches.size(), 1u);
        EXPECT_EQ (launches[0].program, "xdg-open");
        EXPECT_EQ (launches[0].arguments, juce::StringArray (manual.getFullPathName()));
        // A full path starts with "/", so even the folder beginning with a dash cannot be read by
        // the opener as an option.
        EXPECT_TRUE (launches[0].arguments[0].startsWithChar ('/')); // never taken for an option
        EXPECT_FALSE (alert.isVisible());
    }
}

TEST_F (FileMenu, WebsiteGoesToTheOpener)
{
    actions.handleFileMenuResult (EditorFileActions::websiteItem);
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0].program, "xdg-open");
    EXPECT_EQ (launches[0].arguments, juce::StringArray ("https://talven.example/"));
    EXPECT_EQ (juce::String (EditorFileActions::downloadAddress()), "https://talven.example/downloads");
}

TEST_F (FileMenu, DismissedOrUnknownChoicesDoNothing)
{
    // 0 is a dismissed menu; -1, 5 and 99 are not items of the menu.
    for (const int id : { 0, -1, 5, 99 })
    {
        actions.handleFileMenuResult (id);
        EXPECT_EQ (opened(), Opened::nothing) << id;
        EXPECT_FALSE (alert.isVisible()) << id;
        EXPECT_TRUE (launches.empty()) << id;
    }
}

TEST (SystemLauncher, StartsTheProgramWithTheArgumentUnsplit)
{
    // A harmless program that makes the file its one argument names: the name arrives
    // whole, and nothing in it runs (a shell would make d, e and f in the working
    // folder, which is the test's folder while the program starts).
    TemporaryFolder folder;
    // The name is full of shell syntax: quotes, ";", "&&", "$()", backticks, a pipe and
    // redirections.
    const auto target = folder.get().getChildFile ("a b \"c\" 'q'; touch d && $(touch e) `touch f` | tee g > h");
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    // The working folder is moved to the test folder so that anything a shell made from those
    // words would land there. It is restored right after the start.
    folder.get().setAsCurrentWorkingDirectory();
    const bool started = EditorFileActions::systemLauncher() ("touch", juce::StringArray (target.getFullPathName()));
    previousFolder.setAsCurrentWorkingDirectory();
    ASSERT_TRUE (started);

    // This wait is not checked. The check below, that the program has ended, is what matters.
    testwait::waitUntil ([&] { return target.existsAsFile(); });
    // Once the program has ended, anything else it might have made is there.
    EXPECT_TRUE (testwait::waitUntil ([&] {
        return RunningProcesses::processRunning ({ "touch", target.getFullPathName().toStdString() }) == 0;
    })) << "the program did not end";
    EXPECT_TRUE (target.existsAsFile());
    // The only entry in the folder is the target, so none of d, e, f, g or h was made.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Preset paths as a host's state brings them back: a path that names a preset below the
// presets folder keeps naming that file for the preset name, loading and "Save Preset";
// any other is dropped as the state is read, and even put in place directly it names no
// file (no part of it is ever read as a path of its own, as "~name" would be).
TEST_F (FileMenu, StoredPathsFromHostStateNameTheirFileOrNone)
{
    writePreset ("Sub/In~ner.tsp", 0.3f);
    writePreset ("Lead/Crunch.tsp", 0.4f);
    // A "~" followed by 100 "h" letters, alone or below a sub-folder.
    const auto tildeName = "~" + juce::String::repeatedString ("h", 100);
    struct Case
    {
        juce::String stored;
        const char* file; // below the presets folder; empty: none
        float gain;
    };
    // Paths below the folder are kept with either separator. Paths with a leading "~" in any part,
    // a colon, or a climb out of the folder with ".." name no file.
    const Case cases[] {
        { "Sub\\In~ner.tsp", "Sub/In~ner.tsp", 0.3f },
        { "Sub/In~ner.tsp", "Sub/In~ner.tsp", 0.3f },
        { "Lead\\Crunch.tsp", "Lead/Crunch.tsp", 0.4f }, // the stored form of that file
        { "Sub\\" + tildeName + ".tsp", "", 0.0f },
        { tildeName + ".tsp", "", 0.0f },
        { "~\\Crunch.tsp", "", 0.0f },
        { "Lead:Crunch.tsp", "", 0.0f },
        { "Sub\\..\\..\\Crunch.tsp", "", 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        const bool names = juce::String (c.file).isNotEmpty();
        const auto file = presets.getChildFile (c.file);

        // A separate processor writes the state, so the path reaches ours through
        // getStateInformation and setStateInformation, as from a host.
        HollowmereSaltmeranAudioProcessor source;
        source.setPresetPath (c.stored);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        // A kept path comes back exactly as stored, backslashes included; a dropped one comes back
        // empty.
        EXPECT_EQ (processor.getPresetPath(), names ? c.stored : juce::String());

        // The first pass uses the path the state restored. The second puts the stored text in
        // place directly, bypassing the state's filter; the menu, the load and "Save Preset" must
        // still name no file for a dropped path.
        for (const bool restored : { true, false })
        {
            if (! restored)
                processor.setPresetPath (c.stored);
            presetMenu.setCurrentFile (processor.getPresetPath());
            presetMenu.checkModified (&processor);
            EXPECT_EQ (presetMenu.getCurrentFilePath(), names ? file.getFullPathName() : juce::String());
            // The gain is zeroed first, so the expected 0.0 of a dropped path shows that nothing
            // was loaded. loadPreset returns 1 on a load and 0 otherwise.
            setGain (0.0f);
            EXPECT_EQ (presetMenu.loadPreset (&processor, processor.getPresetPath()), names ? 1 : 0);
            EXPECT_FLOAT_EQ (gain_(), c.gain);

            actions.handleFileMenuResult (EditorFileActions::savePresetItem);
            EXPECT_EQ (opened(), names ? Opened::overwriteQuestion : Opened::saveDialog);
            if (names)
            {
                EXPECT_EQ (overwritePresetComponent.filePath, file.getFullPathName());
            }
            closeAll();
        }
    }
}

// An opener that cannot be started is reported in the editor's alert, in our words.
TEST_F (FileMenu, AnOpenerThatCannotStartIsReported)
{
    // The manual must exist so that its item reaches the launcher instead of the missing-file
    // alert.
    writeText (actions.getUserManualFile(), "%PDF-1.4");
    // A launcher returning false stands for a program that could not start.
    actions.setLauncher ([this] (const juce::String& program, const juce::StringArray& arguments) {
        launches.push_back ({ program, arguments });
        return false;
    });
    const std::pair<int, const char*> items[] { { EditorFileActions::userManualItem, "The user manual" },
                                                { EditorFileActions::websiteItem, "The Talven website" } };
    for (const auto& [item, what] : items)
    {
        launches.clear();
        actions.handleFileMenuResult (item);
        EXPECT_EQ (launches.size(), 1u) << what;
        const auto shown = takeAlert();
        // The message names the item, then "xdg-open" as the program that failed to start.
        EXPECT_EQ (shown.message, juce::String (what) + " could not be opened: the program \"xdg-open\", which hands it "
                                                        "to the system's viewer or web browser, could not be started.");
        EXPECT_EQ (shown.icon, TalvenAlertComponent::failureIcon);
        EXPECT_EQ (shown.buttons, 1);
    }
}
