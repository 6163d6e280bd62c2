// The save-preset dialog: saving, the extension, the presets-folder confinement, the
// overwrite question and failed writes.
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"

#include "editor/dialogs/PresetSaving.h"

#include "editor/dialogs/PresetDialogTestSupport.h"

#include <sys/stat.h>

using namespace DialogTest;

namespace
{
// Everything comes from PresetDialog; gtest needs only the Test base.
struct PresetBrowserFixture : ::testing::Test, PresetDialog
{
};

// The fixed first part of the overwrite message; the tests append the quoted stored path to it.
const juce::String overwriteQuestion = "Are you sure you want to overwrite this preset?";
} // namespace

TEST_F (PresetBrowserFixture, IsASaveDialogLaidOutForTheEditor)
{
    EXPECT_EQ (dialog.mode, TalvenFileBrowser::saveFileMode);
    EXPECT_EQ (dialog.titleImageIndex, 1);
    EXPECT_EQ (dialog.okImageIndex, 5);
    // Browser, button and question bounds are in the dialog's own coordinates, with the buttons in
    // a row below the 300-pixel-high browser.
    EXPECT_EQ (dialog.fileBrowser->getBounds(), juce::Rectangle<int> (0, 50, 550, 300));
    EXPECT_EQ (dialog.okButton->getBounds(), juce::Rectangle<int> (317, 357, 108, 30));
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (435, 357, 108, 30));
    EXPECT_EQ (dialog.newFolderButton->getBounds(), juce::Rectangle<int> (10, 357, 108, 30));
    EXPECT_EQ (dialog.overwriteComponent->getName(), "overwriteComponent_");
    EXPECT_EQ (dialog.overwriteComponent->getBounds(), juce::Rectangle<int> (32, 100, 486, 200));
    // Both the question and the alert are nested one level above the dialog, which fits their
    // taking over its modal state later.
    EXPECT_EQ (dialog.overwriteComponent->nestedModal, 1);
    EXPECT_FALSE (dialog.overwriteComponent->isVisible());
    EXPECT_EQ (dialog.alert->nestedModal, 1);
    // Once built, the dialog is the front modal component.
    EXPECT_TRUE (isFrontModal (dialog));
}

TEST_F (PresetBrowserFixture, SavesANewPresetMakesItCurrentAndCloses)
{
    choose ("Crunch");
    EXPECT_TRUE (okAvailable());
    dialog.okClicked();

    const auto file = presets.getChildFile ("Crunch.tsp");
    EXPECT_TRUE (file.existsAsFile());
    // Loading the written file back is expected to return 1, which shows the file is a readable
    // preset and not just an existing file.
    EXPECT_EQ (processor.loadPresetFile (file), 1);
    // The stored path is relative to the presets folder and gets the ".tsp" extension added to the
    // typed name.
    EXPECT_EQ (processor.getPresetPath(), "Crunch.tsp");
    EXPECT_EQ (menu.getCurrentFile(), "Crunch.tsp");
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (isModal (dialog));
}

// SAVE follows the name as it is typed, not only the dialog's look at it every 200 ms:
// a click straight after the last key saves.
TEST_F (PresetBrowserFixture, SaveFollowsTheNameAsItIsTyped)
{
    ASSERT_TRUE (testwait::deliverPostedMessages (0)); // the dialog shown and settled
    // With the timer stopped, only the name box's own change notifications can enable or disable
    // SAVE.
    dialog.stopTimer(); // no look of its own meanwhile
    ASSERT_NE (dialog.nameBox, nullptr);
    EXPECT_FALSE (isAvailable (*dialog.okButton));
    dialog.nameBox->insertTextAtCaret ("Crunch");
    ASSERT_TRUE (testwait::deliverPostedMessages (0));
    EXPECT_TRUE (isAvailable (*dialog.okButton));
    dialog.nameBox->selectAll();
    // Inserting empty text over the full selection clears the box, which must grey SAVE again.
    dialog.nameBox->insertTextAtCaret ({}); // deleted again
    ASSERT_TRUE (testwait::deliverPostedMessages (0));
    EXPECT_FALSE (isAvailable (*dialog.okButton));
}

// ".tsp" is added unless the name ends in exactly ".tsp"; names may lead into folders
// below the presets folder, which are created; the stored path has "\" between folders.
TEST (PresetBrowserNames, ExtensionAndSubFolders)
{
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    // The extension check is case-sensitive, so "Crunch.TSP" becomes "Crunch.TSP.tsp"; "./Dot"
    // loses its "./"; "/" in a typed name becomes "\" in the stored path.
    const Case cases[] {
        { "Crunch", "Crunch.tsp" },
        { "Crunch.tsp", "Crunch.tsp" },
        { "Crunch.TSP", "Crunch.TSP.tsp" },
        { "Clean/Glass", "Clean\\Glass.tsp" },
        { "Clean/Deeper/Glass", "Clean\\Deeper\\Glass.tsp" },
        { "./Dot", "Dot.tsp" },
    };
    for (const auto& c : cases)
    {
        // A fresh PresetDialog per case keeps files from earlier cases out of presetFileCount.
        PresetDialog f;
        f.choose (c.typed);
        f.dialog.okClicked();
        EXPECT_EQ (f.processor.getPresetPath(), c.stored) << c.typed;
        // The stored form uses "\", so it is turned back into "/" to find the file on disk.
        EXPECT_TRUE (f.presets.getChildFile (juce::String (c.stored).replaceCharacter ('\\', '/')).existsAsFile()) << c.typed;
        EXPECT_EQ (f.presetFileCount(), 1) << c.typed;
        EXPECT_FALSE (f.dialog.isVisible()) << c.typed;
    }
}

TEST_F (PresetBrowserFixture, SavesIntoTheFolderTheBrowserShows)
{
    const auto clean = makeFolder (presets.getChildFile ("Clean"));
    // The name is relative to the folder the browser shows, giving the stored path
    // "Clean\Glass.tsp".
    choose (clean, "Glass");
    EXPECT_TRUE (okAvailable());
    EXPECT_TRUE (newFolderAvailable());
    dialog.okClicked();
    EXPECT_TRUE (clean.getChildFile ("Glass.tsp").existsAsFile());
    EXPECT_EQ (processor.getPresetPath(), "Clean\\Glass.tsp");
}

// Only the presets folder and the folders inside it count, by path components: a folder
// beside it whose name merely starts with the presets folder's name is outside, and a
// typed name cannot climb out with "..". Nothing is written, OK (and New Folder where the
// browser shows an outside folder) is greyed, and OK does nothing.
TEST (PresetBrowserConfinement, NamesOutsideThePresetsFolderAreRefused)
{
    struct Case
    {
        const char* folder; // relative to the presets folder
        const char* typed;
        bool newFolderAvailable;
    };
    // The first four cases browse a folder outside, so New Folder is greyed; the rest browse the
    // presets folder itself and type a name that climbs out or is empty, so New Folder stays
    // available.
    const Case cases[] {
        { "../HollowmereSaltmeran_Old", "X", false },
        { "../HollowmereSaltmeran1", "X", false },
        { "..", "X", false },
        { "../../..", "X", false },
        { ".", "../X", true },
        { ".", "../HollowmereSaltmeran_Old/X", true },
        { ".", "Sub/../../X", true },
        { ".", "..", true },
        { ".", "", true },
    };
    for (const auto& c : cases)
    {
        PresetDialog f;
        // The folder to browse is resolved from the presets folder, so ".." entries reach its
        // parent and siblings.
        const auto folder = makeFolder (f.presets.getChildFile (c.folder));
        f.choose (folder, c.typed);
        EXPECT_FALSE (f.okAvailable()) << c.folder << " " << c.typed;
        EXPECT_EQ (f.newFolderAvailable(), c.newFolderAvailable) << c.folder << " " << c.typed;

        // Even a greyed OK called directly must write nothing, keep the dialog modal and ask no
        // question.
        f.dialog.okClicked();
        EXPECT_EQ (f.presetFileCount(), 0) << c.folder << " " << c.typed;
        EXPECT_EQ (f.processor.getPresetPath(), f.pathBefore) << c.folder << " " << c.typed;
        EXPECT_TRUE (f.dialog.isVisible()) << c.folder << " " << c.typed;
        EXPECT_TRUE (isFrontModal (f.dialog)) << c.folder << " " << c.typed;
        EXPECT_FALSE (f.dialog.overwriteComponent->isVisible()) << c.folder << " " << c.typed;

        // New Folder does not open on a folder outside.
        f.dialog.newFolderClicked();
        // The New Folder box opens exactly where New Folder is available.
        EXPECT_EQ (f.dialog.newFolderComponent->isVisible(), c.newFolderAvailable) << c.folder << " " << c.typed;
    }
}

TEST (PresetBrowserConfinement, TheStoredPathComesFromPathComponents)
{
    PresetDialog f;
    const auto& folder = f.presets;
    struct Case
    {
        juce::File file;
        const char* stored;
    };
    // Only files strictly below the presets folder get a stored path; a prefix-named sibling, a
    // sibling file, the folder itself, its parent and a default File all give an empty string.
    const Case cases[] {
        { folder.getChildFile ("X.tsp"), "X.tsp" },
        { folder.getChildFile ("Clean").getChildFile ("X.tsp"), "Clean\\X.tsp" },
        { folder.getSiblingFile ("HollowmereSaltmeran_Old").getChildFile ("X.tsp"), "" },
        { folder.getSiblingFile ("HollowmereSaltmeranOld.tsp"), "" },
        { folder, "" },
        { folder.getParentDirectory(), "" },
        { juce::File(), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetSaving::storedPathOf (f.processor, c.file), c.stored) << c.file.getFullPathName();
}

TEST_F (PresetBrowserFixture, AnExistingPresetIsOverwrittenOnlyAfterTheQuestion)
{
    const auto existing = savedPreset ("Clean/Crunch.tsp");
    const auto before = existing.loadFileAsString();
    turnAKnob (0.9f);

    choose (presets.getChildFile ("Clean"), "Crunch");
    dialog.okClicked();
    // The overwrite question belongs to the dialog and is reused for every save.
    auto& question = *dialog.overwriteComponent;
    EXPECT_TRUE (question.isVisible());
    EXPECT_EQ (question.getMessage(), overwriteQuestion + "\n\n\"Clean\\Crunch.tsp\"");
    // filePath holds the full path to write, while the message shows the stored form with "\".
    EXPECT_EQ (question.filePath, existing.getFullPathName());
    EXPECT_TRUE (question.cancelButton->isVisible());
    EXPECT_EQ (question.iconType, TalvenAlertComponent::warningIcon);
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_EQ (processor.getPresetPath(), pathBefore);
    // The question takes the modal state over from the dialog.
    EXPECT_TRUE (isFrontModal (question));
    EXPECT_FALSE (isModal (dialog));
    EXPECT_TRUE (dialog.isVisible());
    keepRendering (render (dialog), "save-preset-question");

    // Confirming writes, stores the path and closes both the question and the dialog.
    question.okClicked();
    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_EQ (processor.getPresetPath(), "Clean\\Crunch.tsp");
    EXPECT_EQ (menu.getCurrentFile(), "Clean\\Crunch.tsp");
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (isModal (dialog));
    EXPECT_FALSE (isModal (question));
}

TEST_F (PresetBrowserFixture, CancellingTheQuestionWritesNothingAndReturnsToTheDialog)
{
    const auto existing = savedPreset ("Crunch.tsp");
    const auto before = existing.loadFileAsString();
    turnAKnob (0.9f);

    choose ("Crunch.tsp");
    dialog.okClicked();
    dialog.overwriteComponent->cancelClicked();
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_EQ (processor.getPresetPath(), pathBefore);
    EXPECT_FALSE (dialog.overwriteComponent->isVisible());
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (isFrontModal (dialog));
    // After Cancel, the browser still has the existing file selected, so pressing OK again would
    // ask again.
    EXPECT_EQ (dialog.fileBrowser->getSelectedFile (0), existing); // the name is kept
}

// A write that fails is reported, the dialog stays open and nothing is stored.
TEST_F (PresetBrowserFixture, AFailedWriteIsReportedAndTheDialogStaysOpen)
{
    // A plain file named "Blocked" stands where the folder "Blocked" would have to be created, so
    // the name passes the folder check (OK is enabled) but the write itself fails.
    writeText (presets.getChildFile ("Blocked"), "a file where a folder would be needed");
    choose ("Blocked/Crunch");
    EXPECT_TRUE (okAvailable());
    dialog.okClicked();

    EXPECT_TRUE (dialog.alert->isVisible());
    EXPECT_EQ (dialog.alert->getMessage(), PresetSaving::saveFailedMessage);
    EXPECT_EQ (dialog.alert->iconType, TalvenAlertComponent::failureIcon);
    EXPECT_FALSE (dialog.alert->cancelButton->isVisible());
    EXPECT_TRUE (isFrontModal (*dialog.alert));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (processor.getPresetPath(), pathBefore);
    // The menu's current file stays empty because nothing was stored.
    EXPECT_EQ (menu.getCurrentFile(), "");
    EXPECT_EQ (presetFileCount(), 0);

    // Closing the failure alert gives the modal state back to the dialog, which stays open for
    // another try.
    dialog.alert->okClicked();
    EXPECT_TRUE (isFrontModal (dialog));
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (PresetBrowserFixture, AFailedOverwriteIsReportedInTheQuestionAndTheDialogStaysOpen)
{
    // The question is raised while "Sub/Crunch.tsp" exists, then the folder is swapped for a file,
    // so the write fails only when the user confirms.
    savedPreset ("Sub/Crunch.tsp");
    choose (presets.getChildFile ("Sub"), "Crunch");
    dialog.okClicked();
    auto& question = *dialog.overwriteComponent;
    ASSERT_TRUE (question.isVisible());

    // The folder is replaced by a file before the user confirms.
    presets.getChildFile ("Sub").deleteRecursively();
    writeText (presets.getChildFile ("Sub"), "not a folder");
    question.okClicked();

    EXPECT_TRUE (question.isVisible());
    EXPECT_EQ (question.getMessage(), PresetSaving::saveFailedMessage);
    EXPECT_EQ (question.iconType, TalvenAlertComponent::failureIcon);
    EXPECT_FALSE (question.cancelButton->isVisible());
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (processor.getPresetPath(), pathBefore);

    // This OK only dismisses the failure report; it does not retry the write or close the dialog.
    question.okClicked(); // closes the report only
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (isFrontModal (dialog));
    EXPECT_EQ (presetFileCount(), 0);
}

// A read-only preset is not replaced, whoever runs the program.
TEST_F (PresetBrowserFixture, AReadOnlyPresetIsNotOverwritten)
{
    const auto existing = savedPreset ("Locked.tsp");
    const auto before = existing.loadFileAsString();
    // Mode 0444 makes the file read-only for everyone; the ASSERT stops the test if chmod fails,
    // and 0644 is restored at the end.
    ASSERT_EQ (::chmod (existing.getFullPathName().toRawUTF8(), 0444), 0);
    turnAKnob (0.9f);

    choose ("Locked");
    dialog.okClicked();
    // The overwrite question appears because the file exists; confirming it must produce the
    // failure message, not a write.
    dialog.overwriteComponent->okClicked();
    EXPECT_EQ (dialog.overwriteComponent->getMessage(), PresetSaving::saveFailedMessage);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_EQ (processor.getPresetPath(), pathBefore);
    ::chmod (existing.getFullPathName().toRawUTF8(), 0644);
}

TEST_F (PresetBrowserFixture, CancelClosesWithoutWriting)
{
    choose ("Crunch");
    // The dialog's Cancel goes through the shared button handler, as a real click would.
    dialog.buttonClicked (dialog.cancelButton.get());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (isModal (dialog));
    EXPECT_EQ (presetFileCount(), 0);
}

TEST_F (PresetBrowserFixture, NewFolderIsMadeInsideThePresetsFolder)
{
    dialog.buttonClicked (dialog.newFolderButton.get());
    auto& box = *dialog.newFolderComponent;
    ASSERT_TRUE (box.isVisible());
    // While the New Folder box is open, the dialog is not modal.
    EXPECT_FALSE (isModal (dialog));
    box.textEditor->setText ("Clean");
    box.buttonClicked (box.okButton.get());
    EXPECT_TRUE (presets.getChildFile ("Clean").isDirectory());
    // Confirming the box creates the folder and hands the modal state back to the dialog.
    EXPECT_TRUE (isFrontModal (dialog));
}
