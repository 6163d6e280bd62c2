// Names from outside in both file dialogs: what their lists show, names typed in the save
// dialog and in the browser's boxes, and files chosen in the open dialog. Every name
// either works on the file it names or is refused, and no typed name is ever read as a
// path of its own (a leading "~" as a home folder, leaving a relative path).
#include "editor/dialogs/PresetSaving.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/menus/TalvenIrMenu.h"
#include "processor/PresetPaths.h"

#include "editor/UnusualNames.h"
#include "editor/dialogs/PresetDialogTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

#include <set>

using namespace DialogTest;
using namespace unusualnames;

namespace
{
struct Listing
{
    std::set<juce::String> files;
    std::set<juce::String> folders;
};

// What the dialog's browser lists, once it has read its folder.
Listing listingOf (TalvenFileBrowser& dialog)
{
    auto& list = dialog.fileBrowser->getDisplayComponent()->directoryContentsList;
    for (int i = 0; i < 500 && list.isStillLoading(); ++i)
        deliverMessages (10);
    EXPECT_FALSE (list.isStillLoading());
    Listing listing;
    for (int i = 0; i < list.getNumFiles(); ++i)
    {
        const auto file = list.getFile (i);
        (file.isDirectory() ? listing.folders : listing.files).insert (file.getFileName());
    }
    return listing;
}

juce::String utf8 (const std::string& raw)
{
    return juce::String::fromUTF8 (raw.c_str(), static_cast<int> (raw.size()));
}

juce::MemoryBlock wavBytes()
{
    const auto wav = wavtest::wavFile ({}, wavtest::int16Samples ({ 1000, -1000, 500, 0 }));
    return { wav.data(), wav.size() };
}

void type (TalvenFileBrowser& dialog, const juce::String& text)
{
    dialog.nameBox->setText (text, true);
}
} // namespace

// Both dialogs list the files and the folders whose names the menus list too: the
// framework's list makes each entry's file from its name again, which a folder with a
// leading "~" would not survive.
TEST (UnusualNames, BothDialogsListOnlyNamesTheyTake)
{
    PresetDialog save;
    TemporaryFolder irFolder;
    HollowmereSaltmeranAudioProcessor processor;
    Host host;
    auto& irMenu = host.adopt (new TalvenIrMenu ("irMenu_"));
    auto& open = host.adopt (new TalvenSaltmeranIrBrowser ("irBrowser_", irFolder.get(), "*.wav", &processor, &irMenu));

    Listing expectedSave { {}, { "Sub" } }, expectedOpen { {}, { "Sub" } };
    for (const auto& name : names())
    {
        makeRawFile (save.presets, withExtension (name.raw, "tsp"), juce::MemoryBlock ("x", 1));
        makeRawFile (irFolder.get(), withExtension (name.raw, "wav"), wavBytes());
        if (name.listed && ! isInSubfolder (name))
        {
            expectedSave.files.insert (utf8 (withExtension (name.raw, "tsp")));
            expectedOpen.files.insert (utf8 (withExtension (name.raw, "wav")));
        }
    }

    save.dialog.fileBrowser->refresh();
    const auto saveListing = listingOf (save.dialog);
    EXPECT_EQ (saveListing.files, expectedSave.files);
    EXPECT_EQ (saveListing.folders, expectedSave.folders);

    open.setBounds (50, 50, 550, 400);
    open.show();
    open.fileBrowser->setRoot (irFolder.get());
    const auto openListing = listingOf (open);
    EXPECT_EQ (openListing.files, expectedOpen.files);
    EXPECT_EQ (openListing.folders, expectedOpen.folders);
}

// A typed name is written to the very file it names, which becomes the stored path and
// the menu's current file; a name a stored path cannot hold is refused with a word, and
// nothing is written or asked, even where another file has the name its stored form
// would mean ("Lead\Crunch" is no "Lead/Crunch.tsp"). Blanks around the typed names
// are left out.
TEST (UnusualNames, TypedSaveNamesSaveTheFileTheyNameOrAreRefused)
{
    struct Case
    {
        juce::String typed;
        const char* written; // below the presets folder, "/" between folders; empty: nothing
        bool okAvailable;
        const char* message; // the alert's text, null: none
    };
    const Case cases[] {
        { "Crunch", "Crunch.tsp", true, nullptr },
        { "In~ner", "In~ner.tsp", true, nullptr },
        { "Sub/In~ner", "Sub/In~ner.tsp", true, nullptr },
        { juce::String::fromUTF8 ("Voil\xc3\xa0 crunch"), "Voil\xc3\xa0 crunch.tsp", true, nullptr },
        { "a..b", "a..b.tsp", true, nullptr },
        { "Lead\\Crunch", "", true, PresetSaving::unusableNameMessage },
        { "Lead:Crunch", "", true, PresetSaving::unusableNameMessage },
        { "~" + juce::String::repeatedString ("h", 100), "", true, PresetSaving::unusableNameMessage },
        { "Sub/~" + juce::String::repeatedString ("d", 70), "", true, PresetSaving::unusableNameMessage },
        { "~/Crunch", "", true, PresetSaving::unusableNameMessage },
        // A leading dot would hide the preset from every list.
        { ".Crunch", "", true, PresetSaving::unusableNameMessage },
        { ".tsp", "", true, PresetSaving::unusableNameMessage },
        { "Sub/.Crunch", "", true, PresetSaving::unusableNameMessage },
        { ".Sub/Crunch", "", true, PresetSaving::unusableNameMessage },
        // Blanks around a name are not kept; blanks alone are no name, as an empty box.
        { "  Crunch  ", "Crunch.tsp", true, nullptr },
        { " Sub / In~ner ", "Sub/In~ner.tsp", true, nullptr },
        { "   ", "", false, nullptr },
        { "../Crunch", "", false, nullptr },
        { "Sub/../../Crunch", "", false, nullptr },
        { juce::String::repeatedString ("L", 300), "", true, PresetSaving::saveFailedMessage },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        PresetDialog f;
        const auto other = f.savedPreset ("Lead/Crunch.tsp");
        const auto otherBefore = other.loadFileAsString();
        f.turnAKnob (0.77f);

        type (f.dialog, c.typed);
        EXPECT_EQ (f.okAvailable(), c.okAvailable);
        f.dialog.okClicked();

        EXPECT_FALSE (f.dialog.overwriteComponent->isVisible());
        EXPECT_EQ (other.loadFileAsString(), otherBefore);
        EXPECT_EQ (f.dialog.alert->isVisible(), c.message != nullptr);
        if (c.message != nullptr)
        {
            EXPECT_EQ (f.dialog.alert->getMessage(), c.message);
        }
        if (juce::String (c.written).isEmpty())
        {
            EXPECT_EQ (f.presetFileCount(), 1);
            EXPECT_EQ (f.processor.getPresetPath(), f.pathBefore);
            EXPECT_TRUE (f.dialog.isVisible());
            continue;
        }
        const auto written = f.presets.getChildFile (juce::String::fromUTF8 (c.written));
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_EQ (f.presetFileCount(), 2);
        EXPECT_EQ (f.processor.loadPresetFile (written), 1);
        EXPECT_FLOAT_EQ (f.processor.getParameter (ampGain), 0.77f);
        EXPECT_EQ (PresetPaths::resolve (f.presets, f.processor.getPresetPath()), written);
        EXPECT_EQ (f.menu.getCurrentFile(), f.processor.getPresetPath());
        EXPECT_FALSE (f.dialog.isVisible());
    }
}

// Return in the name box and text typed in the folder box move the browser only to
// absolute folders: a leading "~" is a name there, never a home folder of somebody.
TEST (UnusualNames, TypedFoldersAreNeverRelative)
{
    const auto tildeName = "~" + juce::String::repeatedString ("h", 100);
    struct Case
    {
        bool inFolderBox;
        juce::String typed;
        juce::String expectedRoot; // below the presets folder; "=": unchanged
    };
    const Case cases[] {
        { false, "Sub/", "Sub" },
        { false, "Sub/Crunch", "Sub" },
        { false, tildeName + "/x", tildeName },
        { false, "~nosuchuser-hollowmere/x", "~nosuchuser-hollowmere" },
        { true, tildeName, "=" },
        { true, "~nosuchuser-hollowmere", "=" },
        { true, "relative/folder", "=" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        PresetDialog f;
        makeFolder (f.presets.getChildFile ("Sub"));
        if (c.inFolderBox)
        {
            f.dialog.folderBox->setText (c.typed, juce::sendNotificationSync);
            deliverMessages();
        }
        else
        {
            type (f.dialog, c.typed);
            f.dialog.nameBox->onReturnKey();
        }
        const auto root = f.dialog.fileBrowser->getRoot().getFullPathName();
        EXPECT_EQ (root, c.expectedRoot == "=" ? f.presets.getFullPathName()
                                               : f.presets.getFullPathName() + "/" + c.expectedRoot);
        f.dialog.timerCallback();
        EXPECT_EQ (f.presetFileCount(), 0);
    }

    PresetDialog f;
    f.dialog.folderBox->setText ("/", juce::sendNotificationSync);
    deliverMessages();
    EXPECT_EQ (f.dialog.fileBrowser->getRoot(), juce::File ("/"));
}

// The open dialog takes a file whose name the menu lists, by its exact path, also in
// folders that are not listed (their paths typed in the folder box), and refuses any
// other name, even typed; a path too long for the loader gets its message.
TEST (UnusualNames, TheOpenDialogTakesTheFileItNames)
{
    TemporaryFolder folder;
    HollowmereSaltmeranAudioProcessor processor;
    Host host;
    auto& irMenu = host.adopt (new TalvenIrMenu ("irMenu_"));
    irMenu.setWildcard ("*.wav");
    auto& dialog = host.adopt (new TalvenSaltmeranIrBrowser ("irBrowser_", folder.get(), "*.wav", &processor, &irMenu));
    dialog.setBounds (50, 50, 550, 400);

    for (const auto& name : names())
    {
        if (! name.utf8)
            continue; // nothing can type or pick such a name
        const auto relative = withExtension (name.raw, "wav");
        makeRawFile (folder.get(), relative, wavBytes());
        const juce::File file (fullPath (folder.get(), relative));
        SCOPED_TRACE (file.getFullPathName());
        const bool usable = PresetPaths::isUsableName (file.getFileName());
        const bool tooLong = file.getFullPathName().length() > 259;
        processor.setIrPath ({});

        dialog.show();
        dialog.folderBox->setText (file.getParentDirectory().getFullPathName(), juce::sendNotificationSync);
        deliverMessages();
        ASSERT_EQ (dialog.fileBrowser->getRoot(), file.getParentDirectory());
        type (dialog, file.getFileName());
        dialog.okClicked();

        const bool taken = usable && ! tooLong;
        EXPECT_EQ (processor.getIrPath(), taken ? file.getFullPathName() : juce::String());
        if (taken)
        {
            EXPECT_EQ (irMenu.getCurrentFilePath(), file.getFullPathName());
        }
        EXPECT_EQ (dialog.isVisible(), ! taken);
        EXPECT_EQ (dialog.alert->isVisible(), usable && tooLong);
        if (dialog.alert->isVisible())
        {
            EXPECT_EQ (dialog.alert->getMessage(), TalvenSaltmeranIrBrowser::pathTooLongMessage);
            dialog.alert->okClicked();
        }
        dialog.hide();
    }
}
