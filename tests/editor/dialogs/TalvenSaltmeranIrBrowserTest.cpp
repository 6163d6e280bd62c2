// The open-impulse-response dialog: where it opens, which files it accepts, its
// messages, the byte-counted path limit and what a successful OK hands over.
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"

#include "editor/menus/TalvenIrMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include "editor/dialogs/DialogTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

using namespace DialogTest;

namespace
{
juce::File writeWav (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    const auto bytes = wavtest::wavFile ({}, wavtest::int16Samples ({ 1000, -1000, 500, 0 }));
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}

// A file below `base` whose full path takes exactly `bytes` bytes of UTF-8, mostly
// two-byte letters, so that it has far fewer characters than bytes.
juce::File fileWithPathBytes (const juce::File& base, int bytes)
{
    const juce::String twoByteLetter = juce::String::charToString (0x00e9); // e acute
    const int rest = bytes - static_cast<int> (base.getFullPathName().getNumBytesAsUTF8()) - 1;
    const int folderLetters = (rest - 5) / 4;                 // about half of the rest
    const int nameBytes = rest - 2 * folderLetters - 1 - 4;   // less "/" and ".wav"
    const auto name = twoByteLetter.paddedRight (0x00e9, nameBytes / 2) + (nameBytes % 2 != 0 ? "x" : "");
    const auto file = base.getChildFile (twoByteLetter.paddedRight (0x00e9, folderLetters)).getChildFile (name + ".wav");
    EXPECT_EQ (static_cast<int> (file.getFullPathName().getNumBytesAsUTF8()), bytes);
    return file;
}

struct IrBrowserFixture : ::testing::Test
{
    TemporaryFolder folder;
    HollowmereSaltmeranAudioProcessor processor;
    Host host;
    TalvenIrMenu& menu = host.adopt (new TalvenIrMenu ("irMenu_"));
    TalvenSaltmeranIrBrowser& dialog = host.adopt (new TalvenSaltmeranIrBrowser (
        "irBrowser_", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), "*.wav", &processor, &menu));
    bool skipIrPathUpdate = false;

    IrBrowserFixture()
    {
        menu.setWildcard ("*.wav");
        dialog.setNestedModal (0);
        dialog.setBounds (50, 50, 550, 400);
    }

    void openAndChoose (const juce::File& file)
    {
        dialog.skipFlag = &skipIrPathUpdate;
        dialog.show();
        dialog.fileBrowser->setRoot (file.getParentDirectory());
        dialog.fileBrowser->setFileName (file.getFileName());
    }

    void clearFlags()
    {
        processor.parametersChanged = false;
        processor.irPathChanged = false;
    }

    // Nothing was handed over: path, flags and the editor's flag as they were.
    void expectUnchanged (const juce::String& path, const juce::String& why)
    {
        EXPECT_EQ (processor.getIrPath(), path) << why;
        EXPECT_FALSE (processor.parametersChanged.load()) << why;
        EXPECT_FALSE (processor.irPathChanged.load()) << why;
        EXPECT_FALSE (skipIrPathUpdate) << why;
        EXPECT_TRUE (dialog.isVisible()) << why;
    }
};
} // namespace

TEST_F (IrBrowserFixture, IsAnOpenDialogLaidOutForTheEditor)
{
    EXPECT_EQ (dialog.mode, TalvenFileBrowser::openFileMode);
    EXPECT_EQ (dialog.titleImageIndex, 2);
    EXPECT_EQ (dialog.okImageIndex, 6);
    EXPECT_EQ (dialog.newFolderButton, nullptr);
    EXPECT_EQ (dialog.alert->getName(), "alert_");
    EXPECT_EQ (dialog.alert->getBounds(), juce::Rectangle<int> (32, 100, 486, 200));
    EXPECT_EQ (dialog.alert->nestedModal, 0);
    EXPECT_EQ (dialog.alert->getMessage(), "Unrecognised *.wav format. Please use another file.");
    EXPECT_EQ (dialog.okButton->getBounds(), juce::Rectangle<int> (317, 357, 108, 30));
    EXPECT_EQ (dialog.skipFlag, nullptr);
}

TEST_F (IrBrowserFixture, OpensInTheFolderOfTheResponseInUse)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto present = writeWav (folder.get().getChildFile ("Rooms").getChildFile ("Hall.wav"));
    struct Case
    {
        juce::String irPath;
        juce::File opensIn;
    };
    const Case cases[] {
        { present.getFullPathName(), present.getParentDirectory() },
        { folder.get().getChildFile ("Gone.wav").getFullPathName(), documents },
        { folder.get().getFullPathName(), documents }, // a folder, not a file
        { "C:\\Impulses\\Hall.wav", documents },        // another system's path
        { "Rooms/Hall.wav", documents },                 // relative
        { "", documents },
    };
    for (const auto& c : cases)
    {
        processor.setIrPath (c.irPath);
        dialog.show();
        EXPECT_EQ (dialog.fileBrowser->getRoot(), c.opensIn) << c.irPath;
        EXPECT_TRUE (isFrontModal (dialog)) << c.irPath;
        dialog.hide();
    }
}

TEST (TalvenSaltmeranIrBrowser, WithoutProcessorOrMenuNothingOpens)
{
    Host host;
    auto& dialog = host.adopt (new TalvenSaltmeranIrBrowser ("irBrowser_", juce::File(), "*.wav", nullptr, nullptr));
    dialog.show();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (isModal (dialog));
    dialog.loadIrFromBrowser(); // harmless
}

// A WAV file whose name ends in wav in any letter case, with or without a dot, is taken:
// the processor and the menu get its full path, the flags are raised, the editor's flag
// is set through its address and forgotten, and the dialog closes.
TEST_F (IrBrowserFixture, AcceptedFilesAreHandedOver)
{
    for (const char* name : { "Hall.wav", "X.WAV", "Plate.Wav", "roomwav" })
    {
        clearFlags();
        skipIrPathUpdate = false;
        const auto file = writeWav (folder.get().getChildFile (name));
        openAndChoose (file);
        dialog.timerCallback();
        EXPECT_TRUE (isAvailable (*dialog.okButton)) << name;
        dialog.okClicked();

        EXPECT_EQ (processor.getIrPath(), file.getFullPathName()) << name;
        EXPECT_EQ (menu.getText(), file.getFileNameWithoutExtension()) << name;
        EXPECT_TRUE (processor.parametersChanged.load()) << name;
        EXPECT_TRUE (processor.irPathChanged.load()) << name;
        EXPECT_TRUE (skipIrPathUpdate) << name;
        EXPECT_EQ (dialog.skipFlag, nullptr) << name;
        EXPECT_FALSE (dialog.isVisible()) << name;
        EXPECT_FALSE (isModal (dialog)) << name;
        EXPECT_FALSE (dialog.alert->isVisible()) << name;
    }
}

// A missing file, a folder and a name not ending in wav are refused without a message.
TEST_F (IrBrowserFixture, SilentRefusals)
{
    writeWav (folder.get().getChildFile ("Hall.wav.txt"));
    folder.get().getChildFile ("Folder.wav").createDirectory();
    for (const char* name : { "Missing.wav", "Folder.wav", "Hall.wav.txt" })
    {
        openAndChoose (folder.get().getChildFile (name));
        dialog.okClicked();
        expectUnchanged ("", name);
        EXPECT_FALSE (dialog.alert->isVisible()) << name;
        EXPECT_TRUE (isFrontModal (dialog)) << name;
        dialog.hide();
    }
}

// A file named .wav that the WAV reader refuses gets the message in the dialog's alert,
// pushed above the dialog, which stays modal beneath it with its selection.
TEST_F (IrBrowserFixture, ATextFileNamedWavIsRefusedWithTheMessage)
{
    const auto previous = writeWav (folder.get().getChildFile ("Before.wav")).getFullPathName();
    processor.setIrPath (previous);
    clearFlags();
    const auto text = writeText (folder.get().getChildFile ("Notes.wav"), "not a sound");
    openAndChoose (text);
    dialog.okClicked();

    EXPECT_TRUE (dialog.alert->isVisible());
    EXPECT_EQ (dialog.alert->getMessage(), "Unrecognised *.wav format. Please use another file.");
    EXPECT_FALSE (dialog.alert->cancelButton->isVisible());
    EXPECT_EQ (dialog.alert->iconType, TalvenAlertComponent::warningIcon);
    EXPECT_TRUE (isFrontModal (*dialog.alert));
    EXPECT_TRUE (isModal (dialog));
    expectUnchanged (previous, "text file");
    keepRendering (render (dialog), "open-response-unrecognised");

    dialog.alert->okClicked();
    EXPECT_TRUE (isFrontModal (dialog));
    EXPECT_EQ (dialog.fileBrowser->getSelectedFile (0), text);
}

// The loader's path field holds 259 bytes of UTF-8: a path of 259 bytes is taken, one of
// 260 bytes is refused with the dialog's own message even though it has far fewer than
// 260 characters; the refusal comes before any other check.
TEST_F (IrBrowserFixture, ThePathLimitCountsUtf8Bytes)
{
    const auto fits = writeWav (fileWithPathBytes (folder.get(), 259));
    const auto tooLong = writeWav (fileWithPathBytes (folder.get(), 260));
    ASSERT_LT (tooLong.getFullPathName().length(), 260);

    openAndChoose (tooLong);
    dialog.okClicked();
    EXPECT_TRUE (dialog.alert->isVisible());
    EXPECT_EQ (dialog.alert->getMessage(), "The Impulse Response file path is too long, it won't be loaded.");
    expectUnchanged ("", "260 bytes");
    dialog.alert->okClicked();

    // Too long even when missing; and after it, an unreadable file gets its own message.
    dialog.fileBrowser->setFileName (tooLong.getFileName() + "x");
    dialog.okClicked();
    EXPECT_EQ (dialog.alert->getMessage(), TalvenSaltmeranIrBrowser::pathTooLongMessage);
    dialog.alert->okClicked();
    const auto text = writeText (folder.get().getChildFile ("Notes.wav"), "not a sound");
    dialog.fileBrowser->setRoot (folder.get());
    dialog.fileBrowser->setFileName (text.getFileName());
    dialog.okClicked();
    EXPECT_EQ (dialog.alert->getMessage(), TalvenSaltmeranIrBrowser::unrecognisedMessage);
    dialog.alert->okClicked();

    dialog.fileBrowser->setRoot (fits.getParentDirectory());
    dialog.fileBrowser->setFileName (fits.getFileName());
    dialog.okClicked();
    EXPECT_EQ (processor.getIrPath(), fits.getFullPathName());
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (IrBrowserFixture, CancelChangesNothingAndKeepsTheEditorsFlagAddress)
{
    openAndChoose (writeWav (folder.get().getChildFile ("Hall.wav")));
    dialog.buttonClicked (dialog.cancelButton.get());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (processor.getIrPath(), "");
    EXPECT_FALSE (skipIrPathUpdate);
    EXPECT_EQ (dialog.skipFlag, &skipIrPathUpdate);
}

TEST_F (IrBrowserFixture, TheHeaderCheckDecidesWhatIsAValidWavFile)
{
    const auto floatWav = folder.get().getChildFile ("Float.wav");
    {
        wavtest::WavFormat format;
        format.audioFormat = 3;
        format.bits = 32;
        const auto bytes = wavtest::wavFile (format, wavtest::floatSamples ({ 0.5f, -0.5f }));
        floatWav.replaceWithData (bytes.data(), bytes.size());
    }
    struct Case
    {
        juce::String path;
        bool valid;
    };
    const Case cases[] {
        { writeWav (folder.get().getChildFile ("Hall.wav")).getFullPathName(), true },
        { floatWav.getFullPathName(), true },
        { writeText (folder.get().getChildFile ("Text.wav"), "RIFF but no more").getFullPathName(), false },
        { folder.get().getChildFile ("Missing.wav").getFullPathName(), false },
        { folder.get().getFullPathName(), false },
        { "Hall.wav", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dialog.isValidWavFile (c.path), c.valid) << c.path;
}

// A double-click on a file of the list loads it at once, although nothing was chosen
// before it: the clicks come as the desktop delivers them, 80 ms apart (a brisk but
// ordinary double-click), with no pause in between for the dialog's own look at OK. A
// double-click on a folder moves into it and one on a file gone since the list was read
// loads nothing.
TEST_F (IrBrowserFixture, ADoubleClickOnAFileOfTheListLoadsIt)
{
    host.openWindow();
    const auto hall = writeWav (folder.get().getChildFile ("Hall.wav"));
    const auto gone = writeWav (folder.get().getChildFile ("Gone.wav"));
    const auto rooms = folder.get().getChildFile ("Rooms");
    ASSERT_TRUE (rooms.createDirectory());
    struct Case
    {
        juce::File clicked;
        bool loads;
        juce::File root; // the browser's folder afterwards
    };
    const Case cases[] { { gone, false, folder.get() }, { rooms, false, rooms }, { hall, true, folder.get() } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clicked.getFileName());
        dialog.show();
        dialog.fileBrowser->setRoot (folder.get());
        auto* list = dynamic_cast<juce::FileListComponent*> (dialog.fileBrowser->getDisplayComponent());
        ASSERT_NE (list, nullptr);
        const auto& listed = list->directoryContentsList;
        ASSERT_TRUE (testwait::waitUntil ([&] { return ! listed.isStillLoading(); }, testwait::generousBound,
                                          [] { deliverMessages (5); }));
        list->updateContent(); // the rows show the whole listing, whenever its last update comes
        juce::Component* row = nullptr;
        for (int i = 0; i < listed.getNumFiles(); ++i)
            if (listed.getFile (i) == c.clicked)
                row = list->getComponentForRowNumber (i);
        ASSERT_NE (row, nullptr);
        ASSERT_FALSE (isAvailable (*dialog.okButton)); // nothing chosen yet
        if (c.clicked == gone)
        {
            ASSERT_TRUE (gone.deleteFile());
        }

        host.doubleClick (*row, juce::RelativeTime::milliseconds (80));
        EXPECT_TRUE (testwait::deliverPostedMessages (0));

        EXPECT_EQ (processor.getIrPath(), c.loads ? c.clicked.getFullPathName() : juce::String());
        EXPECT_EQ (dialog.isVisible(), ! c.loads);
        EXPECT_EQ (dialog.fileBrowser->getRoot(), c.root);
        dialog.hide();
    }
}
