// The editor's impulse-response actions: the check of a file picked in the menu or
// stepped to, unloading, and opening the dialog.
#include "editor/actions/FileActionsTestSupport.h"

using namespace ActionsTest;

namespace
{
const juce::String tooLong = "The Impulse Response file path is too long, it cannot be loaded.";
const juce::String unrecognised = "Unrecognised *.wav format. Please use another file.";

// Fixture that starts every test with inUse loaded, so a refusal can be checked as leaving that
// response in place. Members are initialised in declaration order, so irFolder exists before inUse
// is written into it, and the constructor body runs after both.
struct IrActions : Fixture
{
    const juce::File irFolder = documents.get().getChildFile ("Responses");
    // writeWav returns the file it wrote, so inUse is both the path the checks compare against and
    // a real WAV that later rescans of irFolder list.
    const juce::File inUse = writeWav (irFolder.getChildFile ("In Use.wav"));

    IrActions() { useIr (inUse); }

    // The response in use is unchanged and shown, and nothing was raised.
    void expectRefused (const juce::String& message)
    {
        EXPECT_EQ (processor.getIrPath(), inUse.getFullPathName());
        // takeAlert hands back what was shown, so a refusal is checked for its exact text, a
        // single button and the warning icon.
        const auto shown = takeAlert();
        EXPECT_EQ (shown.message, message);
        EXPECT_EQ (shown.buttons, 1);
        EXPECT_EQ (shown.icon, TalvenAlertComponent::warningIcon);
        // A refusal changes nothing, so no flag may be raised and the skip flag must stay clear.
        EXPECT_TRUE (raisedFlags().isEmpty());
        EXPECT_FALSE (skipIrPathUpdate);
        deliverMessages(); // the menu's own handling of the choice is over
        // The menu must be back on inUse. If it stayed on the refused name, picking the same file
        // again would not change its text and would go unreported.
        EXPECT_EQ (irMenu.getCurrentFilePath(), inUse.getFullPathName());
        EXPECT_EQ (irMenu.getText(), "In Use");
    }

    void expectAccepted (const juce::File& file)
    {
        EXPECT_EQ (processor.getIrPath(), file.getFullPathName());
        // An accepted file both raises the refresh flags and sets skipIrPathUpdate; the checks
        // need both.
        expectRaised ({ "parametersChanged", "irPathChanged" }, true);
        EXPECT_TRUE (skipIrPathUpdate);
        EXPECT_FALSE (alert.isVisible());
        deliverMessages();
        EXPECT_EQ (irMenu.getCurrentFilePath(), file.getFullPathName());
        EXPECT_EQ (irMenu.getText(), file.getFileNameWithoutExtension());
        // The present colour is checked because a menu showing a missing response in grey must
        // switch back once a real file is chosen.
        EXPECT_EQ (irMenu.findColour (juce::Label::textColourId), juce::Colour (TalvenIrMenu::presentTextColour));
    }
};

// Files picked in the menu. The path limit counts UTF-8 bytes, as the loader stores the
// path: 259 bytes pass on to the WAV check, 260 are refused, however few characters
// they are. (Each case has a file name of its own: the menu reports a second choice of
// the name it shows only when its text changes.)
struct IrCase
{
    const char* name;
    // Receives a folder of the case's own and returns the file it created; the loop asserts that
    // file exists before picking it.
    std::function<juce::File (const juce::File& folder)> make;
    juce::String message; // empty: accepted
};

// The last case expects tooLong rather than unrecognised. That means the length check runs before
// the WAV check, and a too-long path is refused whatever its contents.
const std::vector<IrCase> irCases {
    { "a WAV file", [] (const juce::File& f) { return writeWav (f.getChildFile ("Room.wav")); }, {} },
    { "a WAV file named in capitals", [] (const juce::File& f) { return writeWav (f.getChildFile ("HALL.WAV")); }, {} },
    { "a text file named .wav", [] (const juce::File& f) { return writeText (f.getChildFile ("Notes.wav"), "not a wav"); },
      unrecognised },
    { "an empty file named .wav", [] (const juce::File& f) { return writeText (f.getChildFile ("Empty.wav"), {}); },
      unrecognised },
    { "259 bytes", [] (const juce::File& f) { return writeWav (fileWithPathBytes (f, 259, 'a')); }, {} },
    { "260 bytes", [] (const juce::File& f) { return writeWav (fileWithPathBytes (f, 260, 'c')); }, tooLong },
    { "259 bytes of two-byte letters", [] (const juce::File& f) { return writeWav (fileWithPathBytes (f, 259, 0xe9)); }, {} },
    { "260 bytes, far fewer characters", [] (const juce::File& f) { return writeWav (fileWithPathBytes (f, 260, 0xe8)); },
      tooLong },
    { "260 bytes and not a WAV file", [] (const juce::File& f) { return writeText (fileWithPathBytes (f, 260, 'b'), "x"); },
      tooLong },
};
} // namespace

TEST_F (IrActions, PickedFileIsCheckedBeforeItIsHandedOver)
{
    int n = 0;
    for (const auto& c : irCases)
    {
        SCOPED_TRACE (c.name);
        // The counter is pre-incremented, so the first case uses "case1". Each case's path length
        // is measured from its own folder.
        const auto file = c.make (documents.get().getChildFile ("case" + juce::String (++n)));
        ASSERT_TRUE (file.existsAsFile());
        pickIr (file);
        if (c.message.isEmpty())
            expectAccepted (file);
        else
            expectRefused (c.message);
        // Restores inUse after each case, so the next refusal is compared against inUse rather
        // than a file an earlier case accepted.
        useIr (inUse);
    }
}

TEST_F (IrActions, FilePickedBesideAMissingResponseIsShownAsPresent)
{
    const auto room = writeWav (irFolder.getChildFile ("Room.wav"));
    inUse.deleteFile();
    // inUse was just deleted, so the menu shows its path in the missing colour; the assertion
    // confirms that start before the pick.
    irMenu.setIrFile (inUse.getFullPathName()); // the missing response, in grey
    ASSERT_EQ (irMenu.findColour (juce::Label::textColourId), juce::Colour (TalvenIrMenu::missingTextColour));
    pickIr (room);
    expectAccepted (room);
}

TEST_F (IrActions, RefusedFilePickedAgainIsRefusedAgain)
{
    const auto notes = writeText (irFolder.getChildFile ("Notes.wav"), "not a wav");
    pickIr (notes);
    expectRefused (unrecognised);
    // The menu text went back to "In Use" after the first refusal, so the same choice changes the
    // text again and must be checked again.
    pickIr (notes);
    expectRefused (unrecognised);
}

TEST_F (IrActions, PreviousAndNextStepThroughTheFolderWithWrapAround)
{
    const auto a = writeWav (irFolder.getChildFile ("A.wav"));
    const auto z = writeWav (irFolder.getChildFile ("Z.wav"));
    writeText (irFolder.getChildFile ("readme.txt"), "not listed");
    // Only .wav files are listed. Traced from In Use: next gives Z, next wraps to A, previous
    // wraps to Z, previous gives In Use, previous gives A.
    useIr (inUse); // rescans: A, In Use, Z

    struct Step
    {
        bool next;
        juce::File file;
    };
    for (const auto& step : { Step { true, z }, Step { true, a }, Step { false, z }, Step { false, inUse }, Step { false, a } })
    {
        SCOPED_TRACE ((step.next ? "next to " : "previous to ") + step.file.getFileName());
        actions.stepIr (step.next);
        expectAccepted (step.file);
        // Cleared so each step's expectRaised sees only the flags that step raised.
        clearFlags();
    }
}

TEST_F (IrActions, SteppingPassesARefusedFileOnTheNextStep)
{
    writeText (irFolder.getChildFile ("K Notes.wav"), "not a wav");
    const auto z = writeWav (irFolder.getChildFile ("Z.wav"));
    useIr (inUse); // In Use, K Notes, Z

    actions.stepIr (true);
    expectRefused (unrecognised);
    // The refused K Notes counts as the position, so this step moves on to Z instead of offering K
    // Notes again.
    actions.stepIr (true);
    expectAccepted (z);
    clearFlags();
    actions.stepIr (false);
    // Going back from Z lands on K Notes, which is refused; Z stays loaded and shown.
    EXPECT_EQ (takeAlert().message, unrecognised);
    EXPECT_EQ (processor.getIrPath(), z.getFullPathName());
    EXPECT_EQ (irMenu.getText(), "Z");
    actions.stepIr (false);
    expectAccepted (inUse);
}

TEST_F (IrActions, SteppingWithoutAResponseShownDoesNothing)
{
    processor.setIrPath ({});
    irMenu.setIrFile ({});
    // A WAV elsewhere in the documents must not be picked up; with no response shown there is no
    // folder to step through.
    writeWav (documents.get().getChildFile ("Elsewhere.wav"));
    for (const bool next : { true, false })
    {
        actions.stepIr (next);
        EXPECT_TRUE (processor.getIrPath().isEmpty());
        EXPECT_TRUE (raisedFlags().isEmpty());
        EXPECT_FALSE (skipIrPathUpdate);
        EXPECT_FALSE (alert.isVisible());
    }
}

TEST_F (IrActions, RefusedFileWhileNoResponseIsInUseShowsTheLoadPrompt)
{
    processor.setIrPath ({});
    irMenu.setIrFile ({});
    pickIr (writeText (irFolder.getChildFile ("Notes.wav"), "not a wav"));
    EXPECT_EQ (takeAlert().message, unrecognised);
    deliverMessages();
    EXPECT_TRUE (processor.getIrPath().isEmpty());
    // With nothing in use, the refused pick leaves the menu on its load prompt.
    EXPECT_EQ (irMenu.getText(), "(Load Impulse Response...)");
}

TEST_F (IrActions, UnloadDropsTheResponseInUse)
{
    actions.unloadIr();
    EXPECT_TRUE (processor.getIrPath().isEmpty());
    EXPECT_EQ (irMenu.getText(), "(Load Impulse Response...)");
    EXPECT_TRUE (irMenu.getCurrentFilePath().isEmpty());
    expectRaised ({ "parametersChanged", "irPathChanged" }, true);
    EXPECT_TRUE (skipIrPathUpdate);

    // Nothing loaded: the button does nothing.
    clearFlags();
    // Set without notification, so any update by the second unload would change this text.
    irMenu.setText ("untouched", juce::dontSendNotification);
    actions.unloadIr();
    EXPECT_TRUE (raisedFlags().isEmpty());
    EXPECT_FALSE (skipIrPathUpdate);
    EXPECT_EQ (irMenu.getText(), "untouched");
}

TEST_F (IrActions, LoadButtonHandsTheSkipFlagToTheDialog)
{
    // Cleared first, so the check below proves showIrBrowser assigns the pointer itself.
    irBrowser.skipFlag = nullptr;
    actions.showIrBrowser();
    EXPECT_EQ (irBrowser.skipFlag, &skipIrPathUpdate);
    EXPECT_TRUE (irBrowser.isVisible());
    EXPECT_TRUE (irBrowser.isCurrentlyModal (false));
    // The dialog opens on irFolder because that is the parent of inUse.
    EXPECT_EQ (irBrowser.fileBrowser->getRoot(), irFolder); // the folder of the response in use

    // A file loaded through the dialog sets the editor's flag.
    const auto room = writeWav (irFolder.getChildFile ("Room.wav"));
    irBrowser.fileBrowser->setFileName (room.getFileName());
    // Confirming in the dialog loads the named file and sets the editor's flag through the pointer
    // it was given, then closes the dialog.
    irBrowser.okClicked();
    EXPECT_TRUE (skipIrPathUpdate);
    EXPECT_EQ (processor.getIrPath(), room.getFullPathName());
    EXPECT_FALSE (irBrowser.isVisible());
}
