// The new-folder box: creating a folder in the browser's folder, the refusals and their
// messages, the keys, and the hand-over of the modal state.
#include "editor/dialogs/PresetSaving.h"
#include "editor/dialogs/TalvenNewFolderComponent.h"

#include "editor/dialogs/DialogTestSupport.h"

using namespace DialogTest;

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

// The box inside a modal dialog stand-in that holds a browser on a temporary folder.
struct NewFolderFixture : ::testing::Test
{
    // Members initialise in declaration order, so the folder exists before the browser rooted in
    // it, and the host before the dialog it adopts.
    TemporaryFolder folder;
    Host host;
    ModalParent& dialog = host.adopt (new ModalParent());
    // The same browser pointer goes to the box, which makes new folders in that browser's root.
    juce::FileBrowserComponent* browser = new juce::FileBrowserComponent (Flags::saveMode | Flags::canSelectFiles,
                                                                          folder.get(), nullptr, nullptr);
    TalvenNewFolderComponent* box = new TalvenNewFolderComponent ("newFolderComponent_", browser,
                                                                  "Please enter the name of the new folder:");

    // The box is added hidden and nested before the dialog goes modal, so each show takes the
    // modal state from the dialog.
    NewFolderFixture()
    {
        dialog.addAndMakeVisible (browser);
        dialog.addChildComponent (box);
        box->setBounds (32, 100, 486, 200);
        box->setNestedModal (1);
        dialog.makeModal();
    }

    // show comes first because show empties the field; text set before it would be lost.
    void showAndType (const juce::String& name)
    {
        box->show();
        box->textEditor->setText (name);
    }

    void clickOk() { box->buttonClicked (box->okButton.get()); }

    juce::Array<juce::File> foldersInRoot() const
    {
        return folder.get().findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
    }
};
} // namespace

TEST_F (NewFolderFixture, IsBuiltHiddenWithItsPromptFieldButtonsAndAlert)
{
    EXPECT_FALSE (box->isVisible());
    EXPECT_EQ (box->getWidth(), 486);
    EXPECT_EQ (box->getHeight(), 200);
    EXPECT_EQ (box->promptLabel->getName(), "titleText_");
    EXPECT_EQ (box->promptLabel->getText(), "Please enter the name of the new folder:");
    EXPECT_EQ (box->promptLabel->getBounds(), juce::Rectangle<int> (0, 40, 486, 60));
    EXPECT_EQ (box->textEditor->getName(), "textEditor_");
    // The field leaves 20 pixels on each side, 20 + 446 + 20 = 486; OK and CANCEL take the alert's
    // two-button places.
    EXPECT_EQ (box->textEditor->getBounds(), juce::Rectangle<int> (20, 88, 446, 24));
    EXPECT_EQ (box->okButton->getBounds(), juce::Rectangle<int> (129, 154, 108, 30));
    EXPECT_EQ (box->cancelButton->getBounds(), juce::Rectangle<int> (248, 154, 108, 30));
    EXPECT_EQ (box->alert->getName(), "alertComponent_");
    EXPECT_EQ (box->alert->nestedModal, 1);
    EXPECT_FALSE (box->alert->isVisible());
}

TEST_F (NewFolderFixture, OkCreatesTheFolderClosesTheBoxAndTheDialogIsModalAgain)
{
    showAndType ("Clean");
    EXPECT_TRUE (isFrontModal (*box));
    EXPECT_FALSE (isModal (dialog));
    keepRendering (render (*box), "new-folder");

    clickOk();
    EXPECT_TRUE (folder.get().getChildFile ("Clean").isDirectory());
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (isModal (*box));
    // With the folder made, the box is gone and the dialog has the front again.
    EXPECT_TRUE (isFrontModal (dialog));
}

TEST_F (NewFolderFixture, CharactersFileNamesMayNotHoldAreRemoved)
{
    // "/" and "?" are removed, not refused, so "Lead/Rhythm?" makes one folder, "LeadRhythm".
    showAndType ("Lead/Rhythm?");
    clickOk();
    EXPECT_TRUE (folder.get().getChildFile ("LeadRhythm").isDirectory());
    EXPECT_EQ (foldersInRoot().size(), 1);
}

// Names that stand for an existing folder or file, or that would not make a folder
// directly in the browser's folder, are refused with a message; the box stays open
// beneath the message and nothing is created.
TEST_F (NewFolderFixture, RefusedNamesShowTheirMessageAndCreateNothing)
{
    folder.get().getChildFile ("Taken").createDirectory();
    writeText (folder.get().getChildFile ("notes.txt"), "x");
    // Precondition: getChildFile does not read "~" as a child of the folder, so that case names
    // something outside it.
    ASSERT_NE (folder.get().getChildFile ("~").getParentDirectory(), folder.get());

    struct Case
    {
        const char* name;
        const char* message;
    };
    // ".", ".." and "/.." name the folder itself or its parent, which exist, so they get the
    // exists message like "Taken" and "notes.txt"; "~", names that start with a dot once trimmed,
    // and "..." get PresetSaving's message.
    const Case cases[] {
        { ".", TalvenNewFolderComponent::folderExistsMessage },
        { "..", TalvenNewFolderComponent::folderExistsMessage },
        { "/..", TalvenNewFolderComponent::folderExistsMessage }, // ".." once the slash is removed
        { "Taken", TalvenNewFolderComponent::folderExistsMessage },
        { "notes.txt", TalvenNewFolderComponent::folderExistsMessage },
        // Names no preset path can hold: a home folder, hidden folders.
        { "~", PresetSaving::unusableNameMessage },
        { ".Clean", PresetSaving::unusableNameMessage },
        { " .Clean ", PresetSaving::unusableNameMessage },
        { "...", PresetSaving::unusableNameMessage },
    };
    EXPECT_STREQ (TalvenNewFolderComponent::folderExistsMessage, "The folder name already exist! Try different name.");
    EXPECT_STREQ (TalvenNewFolderComponent::createFailedMessage, "Couldn't create the folder! Try different name.");

    for (const auto& c : cases)
    {
        showAndType (c.name);
        clickOk();
        // The alert comes in front while the box stays visible beneath it without the modal state.
        EXPECT_TRUE (box->alert->isVisible()) << c.name;
        EXPECT_EQ (box->alert->getMessage(), c.message) << c.name;
        EXPECT_TRUE (box->isVisible()) << c.name;
        EXPECT_TRUE (isFrontModal (*box->alert)) << c.name;
        EXPECT_FALSE (isModal (*box)) << c.name;

        // Dismissing the alert gives the front back to the box, and the box is hidden before the
        // next case.
        box->alert->okClicked();
        EXPECT_TRUE (isFrontModal (*box)) << c.name;
        box->hide();
        EXPECT_EQ (foldersInRoot().size(), 1) << c.name;
    }
}

TEST_F (NewFolderFixture, BlanksAroundTheNameAreNotKept)
{
    // Blanks and tabs at either end are trimmed; the space inside the name is kept.
    showAndType ("  Clean Lead \t");
    clickOk();
    EXPECT_TRUE (folder.get().getChildFile ("Clean Lead").isDirectory());
    EXPECT_EQ (foldersInRoot().size(), 1);
    EXPECT_FALSE (box->isVisible());
}

TEST_F (NewFolderFixture, AFolderThatCannotBeMadeIsReported)
{
    // The root becomes a path that then holds a plain file, so making "Inside" beneath it fails
    // with the create-failed message and the box stays open.
    browser->setRoot (folder.get().getChildFile ("notes.txt")); // not a folder
    writeText (folder.get().getChildFile ("notes.txt"), "x");
    showAndType ("Inside");
    clickOk();
    EXPECT_EQ (box->alert->getMessage(), TalvenNewFolderComponent::createFailedMessage);
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (foldersInRoot().isEmpty());
}

TEST_F (NewFolderFixture, EmptyOrBlankNamesGreyOkAndDoNothing)
{
    for (const juce::String name : { "", "   ", " \t ", "??" })
    {
        showAndType (name);
        box->timerCallback();
        EXPECT_FALSE (isAvailable (*box->okButton)) << name;
        clickOk();
        EXPECT_TRUE (box->isVisible()) << name;
        EXPECT_FALSE (box->alert->isVisible()) << name;
        box->hide();
    }
    EXPECT_TRUE (foldersInRoot().isEmpty());

    showAndType ("Named");
    box->timerCallback();
    EXPECT_TRUE (isAvailable (*box->okButton));
}

// show empties the field, greys OK and starts the poll; hide stops it.
TEST_F (NewFolderFixture, ShowClearsTheNameAndGreysOk)
{
    showAndType ("Old name");
    box->hide();
    box->show();
    EXPECT_EQ (box->textEditor->getText(), "");
    EXPECT_FALSE (box->okButton->isEnabled());
    EXPECT_TRUE (box->isTimerRunning());
    box->hide();
    EXPECT_FALSE (box->isTimerRunning());
}

// OK follows the name as it is typed, not only the box's look at it every 200 ms: Return
// straight after the last key makes the folder.
TEST_F (NewFolderFixture, OkFollowsTheNameAsItIsTyped)
{
    box->show();
    deliverMessages();
    // With the poll stopped, OK can turn on only by following the field's own changes.
    box->stopTimer(); // no look of its own meanwhile
    EXPECT_FALSE (isAvailable (*box->okButton));
    box->textEditor->insertTextAtCaret ("Crunch");
    deliverMessages();
    EXPECT_TRUE (isAvailable (*box->okButton));
    // Return straight after typing, with no poll in between, must still make the folder once its
    // queued click is delivered.
    box->textEditorReturnKeyPressed (*box->textEditor);
    deliverMessages();
    EXPECT_TRUE (folder.get().getChildFile ("Crunch").isDirectory());
}

TEST_F (NewFolderFixture, ReturnClicksAnEnabledOkAndEscapeCancels)
{
    // Return with no name: OK is disabled, so the click is never delivered.
    showAndType ("");
    box->timerCallback();
    box->textEditorReturnKeyPressed (*box->textEditor);
    deliverMessages();
    EXPECT_TRUE (box->isVisible());

    box->textEditor->setText ("Crunch");
    box->timerCallback();
    box->textEditorReturnKeyPressed (*box->textEditor);
    EXPECT_FALSE (folder.get().getChildFile ("Crunch").exists()); // delivered later
    deliverMessages();
    EXPECT_TRUE (folder.get().getChildFile ("Crunch").isDirectory());
    EXPECT_FALSE (box->isVisible());

    showAndType ("Never");
    // Escape also takes effect only once messages are delivered; it closes the box, the dialog
    // gets the front back, and nothing is made.
    box->textEditorEscapeKeyPressed (*box->textEditor);
    deliverMessages();
    EXPECT_FALSE (box->isVisible());
    EXPECT_TRUE (isFrontModal (dialog));
    EXPECT_FALSE (folder.get().getChildFile ("Never").exists());
}
