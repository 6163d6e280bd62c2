// The file dialogs' base: modes, wildcard, the filter, OK availability, double-clicks,
// New Folder, showing and hiding with the modal state.
#include "editor/dialogs/TalvenFileBrowser.h"

#include "editor/dialogs/DialogImages.h"

#include "editor/dialogs/DialogTestSupport.h"

using namespace DialogTest;

namespace
{
// A dialog that counts its OK clicks instead of closing.
struct CountingBrowser : TalvenFileBrowser
{
    using TalvenFileBrowser::TalvenFileBrowser;
    // Counts okClicked calls, including ones delivered later through the message queue.
    int okClicks = 0;
    void okClicked() override { ++okClicks; }
};

struct BrowserFixture : ::testing::Test
{
    TemporaryFolder folder;
    Host host;

    // Adopts a dialog on the temporary folder in the given mode, with title image 2, sized 550 by
    // 400 at (50, 50); the wildcard defaults to "*.wav".
    CountingBrowser& makeDialog (int mode, const juce::String& wildcard = "*.wav")
    {
        auto& dialog = host.adopt (new CountingBrowser ("browser_", folder.get(), wildcard, mode, 2, 6));
        dialog.setBounds (50, 50, 550, 400);
        return dialog;
    }

    // OK's state is refreshed by the dialog's timerCallback, so it is run by hand first to read OK
    // for the current name without waiting for the timer.
    static bool okAvailable (TalvenFileBrowser& dialog)
    {
        dialog.timerCallback();
        return isAvailable (*dialog.okButton);
    }
};
} // namespace

TEST (TalvenFileBrowser, ModesGiveTheirBrowserFlags)
{
    struct Case
    {
        int mode;
        int flags;
    };
    // Modes 1 to 5 each give their own nonzero flags; 0, 6 and -1 are out of range and give 0.
    const Case cases[] { { 1, 5 }, { 2, 21 }, { 3, 29 }, { 4, 9 }, { 5, 134 }, { 0, 0 }, { 6, 0 }, { -1, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (TalvenFileBrowser::browserFlagsFor (c.mode), c.flags) << c.mode;
}

TEST_F (BrowserFixture, AnUnknownModeBuildsNothing)
{
    // Modes 0 and 6 build no browser, OK button or filter, and timerCallback and newFolderClicked
    // must then return without touching them.
    for (int mode : { 0, 6 })
    {
        auto& dialog = makeDialog (mode);
        EXPECT_EQ (dialog.fileBrowser, nullptr);
        EXPECT_EQ (dialog.okButton, nullptr);
        EXPECT_EQ (dialog.fileFilter, nullptr);
        dialog.timerCallback(); // harmless
        dialog.newFolderClicked();
    }
}

TEST_F (BrowserFixture, BlankWildcardsListEveryFile)
{
    struct Case
    {
        const char* given;
        const char* used;
    };
    // A wildcard that is empty or only whitespace of any kind becomes "*", listing every file; a
    // real pattern is kept as given.
    const Case cases[] { { "", "*" }, { "   ", "*" }, { " \t\n\v\f\r", "*" }, { "*.tsp", "*.tsp" } };
    for (const auto& c : cases)
        EXPECT_EQ (makeDialog (1, c.given).wildcard, c.used) << c.given;
}

TEST_F (BrowserFixture, BuildsTheBrowserAndButtonsOnTheBackground)
{
    // Unsized and outside any host, the save-mode dialog takes 640 by 480 from its background; the
    // browser spans y 50 to 425 and the buttons sit below it at y 435.
    TalvenFileBrowser saving ("save_", folder.get(), "*.tsp", 5, 1, 5);
    EXPECT_EQ (saving.getWidth(), 640);
    EXPECT_EQ (saving.getHeight(), 480);
    EXPECT_FALSE (saving.isVisible());
    EXPECT_EQ (saving.fileBrowser->getBounds(), juce::Rectangle<int> (0, 50, 640, 375));
    EXPECT_EQ (saving.okButton->getBounds(), juce::Rectangle<int> (375, 435, 108, 30));
    EXPECT_EQ (saving.cancelButton->getBounds(), juce::Rectangle<int> (494, 435, 108, 30));
    EXPECT_EQ (saving.newFolderButton->getBounds(), juce::Rectangle<int> (37, 435, 108, 30));
    EXPECT_EQ (saving.okButton->getName(), "OK");
    EXPECT_EQ (saving.cancelButton->getName(), "CANCEL");
    EXPECT_EQ (saving.newFolderButton->getName(), "New Folder");
    // The new-folder box exists only in save mode; it is nested and works on this dialog's own
    // browser.
    EXPECT_EQ (saving.newFolderComponent->getName(), "newFolderComponent_");
    EXPECT_EQ (saving.newFolderComponent->nestedModal, 1);
    EXPECT_EQ (saving.newFolderComponent->fileBrowser, saving.fileBrowser.get());
    EXPECT_EQ (saving.fileBrowser->getRoot(), folder.get());
    EXPECT_TRUE (saving.fileBrowser->isSaveMode());

    // Mode 1 opens files: no New Folder button or box, and the browser is not in save mode.
    TalvenFileBrowser opening ("open_", folder.get(), "*.wav", 1, 2, 6);
    EXPECT_EQ (opening.newFolderButton, nullptr);
    EXPECT_EQ (opening.newFolderComponent, nullptr);
    EXPECT_FALSE (opening.fileBrowser->isSaveMode());
}

// The browser starts in the folder it is given, or in the folder of the file it is given
// with that file's name chosen (whether the file is there or not), and lists that folder.
TEST_F (BrowserFixture, StartsInTheFolderGivenOrWithTheFileGivenChosen)
{
    const auto room = writeText (folder.get().getChildFile ("Room.wav"), "x");
    struct Case
    {
        juce::File given;
        juce::File root;
        const char* name;
    };
    // A folder becomes the root with no name; an existing or a missing file gives its parent as
    // root and its name in the box; an empty File falls back to the working directory.
    const Case cases[] {
        { folder.get(), folder.get(), "" },
        { room, folder.get(), "Room.wav" },
        { folder.get().getChildFile ("New.wav"), folder.get(), "New.wav" },
        { juce::File(), juce::File::getCurrentWorkingDirectory(), "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given.getFullPathName());
        TalvenFileBrowser dialog ("open_", c.given, "*.wav", 1, 2, 6);
        EXPECT_EQ (dialog.fileBrowser->getRoot(), c.root);
        EXPECT_EQ (dialog.nameBox->getText(), juce::String (c.name));
        EXPECT_EQ (dialog.fileBrowser->getDisplayComponent()->directoryContentsList.getDirectory(), c.root);
    }
    TalvenFileBrowser dialog ("open_", folder.get(), "*.wav", 1, 2, 6);
    auto& list = dialog.fileBrowser->getDisplayComponent()->directoryContentsList;
    // The list loads in the background; counting before it stops loading could see a half-filled
    // list.
    ASSERT_TRUE (testwait::waitUntil ([&] { return ! list.isStillLoading(); }));
    ASSERT_EQ (list.getNumFiles(), 1);
    EXPECT_EQ (list.getFile (0), room);
}

// Wildcards match in any letter case; hidden (dot) files are never listed; folders are
// listed only when the mode selects folders.
TEST (DialogFileFilter, MatchesAnyLetterCaseAndHidesDotFiles)
{
    // The first argument is the file pattern and the second the folder pattern; an empty one
    // selects nothing of that kind.
    const DialogFileFilter filter ("*.wav", "");
    const auto folder = juce::File ("/tmp/some folder");
    struct Case
    {
        const char* name;
        bool listed;
    };
    const Case cases[] {
        { "a.wav", true }, { "X.WAV", true }, { "Mixed.WaV", true },
        { "a.txt", false }, { ".hidden.wav", false }, { "wav", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (filter.isFileSuitable (folder.getChildFile (c.name)), c.listed) << c.name;

    const DialogFileFilter folders ("", "*");
    EXPECT_TRUE (folders.isDirectorySuitable (folder.getChildFile ("Clean")));
    EXPECT_FALSE (folders.isDirectorySuitable (folder.getChildFile (".git")));
    EXPECT_FALSE (folders.isFileSuitable (folder.getChildFile ("a.wav")));
}

// In open mode OK is offered only when the chosen name is an existing file; the root folder, a
// subfolder and a missing file all grey it.
TEST_F (BrowserFixture, OpenModeOffersOkOnlyForAnExistingFile)
{
    writeText (folder.get().getChildFile ("Room.wav"), "x");
    folder.get().getChildFile ("Sub").createDirectory();
    auto& dialog = makeDialog (1);
    dialog.show();
    EXPECT_FALSE (okAvailable (dialog)); // nothing chosen: the folder itself

    dialog.fileBrowser->setFileName ("Sub");
    EXPECT_FALSE (okAvailable (dialog));
    dialog.fileBrowser->setFileName ("Missing.wav");
    EXPECT_FALSE (okAvailable (dialog));
    dialog.fileBrowser->setFileName ("Room.wav");
    EXPECT_TRUE (okAvailable (dialog));
    EXPECT_TRUE (dialog.isTimerRunning());
    EXPECT_EQ (dialog.getTimerInterval(), 200);
}

// In save mode a name is enough even though no such file exists; with no name OK stays greyed.
TEST_F (BrowserFixture, SaveModeOffersOkForAValidName)
{
    auto& dialog = makeDialog (5, "*.tsp");
    dialog.show();
    EXPECT_FALSE (okAvailable (dialog));
    dialog.fileBrowser->setFileName ("Crunch");
    EXPECT_TRUE (okAvailable (dialog));
}

// fileDoubleClicked does not call okClicked at once: the click waits in the message queue and
// counts only while OK is enabled.
TEST_F (BrowserFixture, ADoubleClickClicksOkLaterAndOnlyWhileOkIsEnabled)
{
    const auto file = writeText (folder.get().getChildFile ("Room.wav"), "x");
    auto& dialog = makeDialog (1);
    dialog.show();

    dialog.fileDoubleClicked (file); // OK is still disabled
    deliverMessages();
    EXPECT_EQ (dialog.okClicks, 0);

    dialog.fileBrowser->setFileName ("Room.wav");
    dialog.timerCallback();
    dialog.fileDoubleClicked (file);
    EXPECT_EQ (dialog.okClicks, 0);
    deliverMessages();
    EXPECT_EQ (dialog.okClicks, 1);
}

TEST_F (BrowserFixture, ButtonsReachTheirHandlers)
{
    auto& dialog = makeDialog (5, "*.tsp");
    dialog.show();
    dialog.buttonClicked (dialog.okButton.get());
    EXPECT_EQ (dialog.okClicks, 1);

    // New Folder shows the nested box in front; hiding the box gives the front back to the dialog.
    dialog.buttonClicked (dialog.newFolderButton.get());
    EXPECT_TRUE (dialog.newFolderComponent->isVisible());
    EXPECT_TRUE (isFrontModal (*dialog.newFolderComponent));
    dialog.newFolderComponent->hide();
    EXPECT_TRUE (isFrontModal (dialog));

    // CANCEL is not overridden here, so it hides the dialog and ends its modal state.
    dialog.buttonClicked (dialog.cancelButton.get());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (isModal (dialog));
}

// newFolderClicked checks that the browser's current root exists: on a missing folder the box
// stays hidden and the dialog keeps the front.
TEST_F (BrowserFixture, NewFolderOpensOnlyOnAnExistingFolder)
{
    auto& dialog = makeDialog (5, "*.tsp");
    dialog.show();
    dialog.fileBrowser->setRoot (folder.get().getChildFile ("gone"));
    dialog.newFolderClicked();
    EXPECT_FALSE (dialog.newFolderComponent->isVisible());
    EXPECT_TRUE (isFrontModal (dialog));

    dialog.fileBrowser->setRoot (folder.get());
    dialog.newFolderClicked();
    EXPECT_TRUE (dialog.newFolderComponent->isVisible());
    // The box is centred on the 550 by 400 dialog: (550 − 486) / 2 = 32 and (400 − 200) / 2 = 100.
    EXPECT_EQ (dialog.newFolderComponent->getBounds(), juce::Rectangle<int> (32, 100, 486, 200));
}

TEST_F (BrowserFixture, ShownTwiceItIsModalOnceAndTheNameIsEmptiedAgain)
{
    auto& dialog = makeDialog (5, "*.tsp");
    const int before = modalCount();
    dialog.show();
    // The second show must not stack another modal entry, and it empties the typed name, so the
    // selection falls back to the root folder.
    dialog.fileBrowser->setFileName ("Typed");
    dialog.show();
    EXPECT_EQ (modalCount(), before + 1);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.fileBrowser->getSelectedFile (0), folder.get()); // no name left

    dialog.hide();
    EXPECT_EQ (modalCount(), before);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isTimerRunning());
}

// Opened from another modal component with nested-modal on, the dialog takes the modal
// state over and gives it back; with it off, the parent is left as it is.
TEST_F (BrowserFixture, NestedDialogsHandTheModalStateOver)
{
    for (int nested : { 1, 0 })
    {
        auto& parent = host.adopt (new ModalParent());
        auto* dialog = new TalvenFileBrowser ("nested_", folder.get(), "*", 1, 2, 6);
        parent.addChildComponent (dialog);
        dialog->setNestedModal (nested);

        parent.makeModal();
        dialog->show();
        EXPECT_TRUE (isFrontModal (*dialog)) << nested;
        EXPECT_EQ (isModal (parent), nested == 0) << nested;
        dialog->cancelClicked();
        EXPECT_TRUE (isFrontModal (parent)) << nested;

        // Hidden while the parent is not modal: only a nested dialog makes it modal.
        parent.exitModalState (0);
        // The parent is now idle and hidden, so only a nested dialog's hide brings it back as
        // modal and visible.
        parent.setVisible (false);
        dialog->hide();
        EXPECT_EQ (isModal (parent), nested == 1) << nested;
        EXPECT_EQ (parent.isVisible(), nested == 1) << nested;
        parent.exitModalState (0);
    }
}

TEST_F (BrowserFixture, PaintsTheBackgroundStretchedAndTheTitleCentred)
{
    auto& dialog = makeDialog (1);
    // makeDialog's title index 2 loads an image, drawn at (225, 12) on the 550-wide dialog; index
    // 3 in the untitled dialog loads none.
    EXPECT_TRUE (dialog.titleImage.isValid());
    const auto shown = render (dialog);
    EXPECT_TRUE (showsImageAt (shown, getDialogTitleImage (2), { 225, 12 }));
    keepRendering (shown, "file-browser-load");

    TalvenFileBrowser untitled ("untitled_", folder.get(), "*", 1, 3, 1);
    EXPECT_FALSE (untitled.titleImage.isValid());
}
