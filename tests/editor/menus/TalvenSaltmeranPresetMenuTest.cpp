/*
 * Ties the preset menu's shown name and modified mark to preset files written and read by a
 * processor whose presets folder is the same temporary root. Tests save presets through the
 * processor, then drive setCurrentFile, loadPreset, savePreset, checkModified and menu choices.
 * They then read back the text, the stored relative name and the modified flag. A trailing * in
 * the text marks a modified preset. Loads and saves accept names relative to the root with either
 * slash, or full paths inside it, and refuse everything else.
 */
#include "editor/menus/TalvenSaltmeranPresetMenu.h"

#include "MenuTestSupport.h"
#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using menutest::makeFile;
using PresetMenu = menutest::RecordingMenu<TalvenSaltmeranPresetMenu>;
using proctest::getParameter;
using proctest::setParameter;

// Processor and menu share one root, so names the menu stores resolve to files the processor
// writes.
class TalvenSaltmeranPresetMenuTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    HollowmereSaltmeranAudioProcessor processor;
    PresetMenu menu { "presetMenu_" };

    const juce::File& root() const { return folder.get(); }

    void SetUp() override
    {
        processor.setPresetsFolder (root());
        menu.setRootFolder (root().getFullPathName());
        menu.setWildcard ("*.tsp");
    }

    // A preset file written by the processor with ampGain at `gain`.
    juce::File savedPreset (const juce::String& relative, float gain)
    {
        setParameter (processor, ampGain, gain);
        auto file = root().getChildFile (relative);
        // The parent folder is made first so names with a subfolder can be saved.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (processor.savePreset (file));
        return file;
    }

    void expectShows (const juce::String& text, const juce::String& currentFile, bool modified) const
    {
        EXPECT_EQ (menu.getText(), text);
        EXPECT_EQ (menu.getCurrentFile(), currentFile);
        EXPECT_EQ (menu.isModified(), modified);
    }
};

// A missing file is shown marked from the start, and markModified adds no second star. An existing
// file starts unmarked, and two marks still give a single star.
TEST_F (TalvenSaltmeranPresetMenuTest, AFileThatIsNotThereShowsItsNameMarkedOnce)
{
    savedPreset ("Here.tsp", 0.4f);
    menu.setCurrentFile ("Gone.tsp");
    expectShows ("Gone*", "Gone.tsp", true);
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Gone*");

    menu.setCurrentFile ("Here.tsp");
    expectShows ("Here", "Here.tsp", false);
    menu.markModified();
    menu.markModified();
    expectShows ("Here*", "Here.tsp", true);

    menu.setModified (false);
    EXPECT_EQ (menu.getText(), "Here*") << "the flag alone";
    EXPECT_FALSE (menu.isModified());
}

// loadPreset returns 1 for an XML preset named with a backslash, a forward slash or a full path.
// It changes the processor's values, but not the menu's shown name or current file.
TEST_F (TalvenSaltmeranPresetMenuTest, LoadsByRelativeAndByFullPathInsideThePresetsFolder)
{
    const auto clean = savedPreset ("Clean Reverb.tsp", 0.25f);
    const auto nested = savedPreset ("Sub/Lead.tsp", 0.75f);
    menu.setCurrentFile ("Clean Reverb.tsp");

    setParameter (processor, ampGain, 0.5f);
    EXPECT_EQ (menu.loadPreset (&processor, "Clean Reverb.tsp"), 1);
    EXPECT_NEAR (getParameter (processor, ampGain), 0.25f, 1.0e-5f);
    EXPECT_EQ (menu.loadPreset (&processor, "Sub\\Lead.tsp"), 1);
    EXPECT_NEAR (getParameter (processor, ampGain), 0.75f, 1.0e-5f);
    EXPECT_EQ (menu.loadPreset (&processor, clean.getFullPathName()), 1);
    EXPECT_NEAR (getParameter (processor, ampGain), 0.25f, 1.0e-5f);
    EXPECT_EQ (menu.loadPreset (&processor, "Sub/Lead.tsp"), 1);
    expectShows ("Clean Reverb", "Clean Reverb.tsp", false);

    // An older binary preset loads as one.
    LegacyRecordBytes legacy;
    legacy.setValue (inChannel, 1.0f);
    root().getChildFile ("Old.tsp").replaceWithData (legacy.bytes.data(), legacy.bytes.size());
    EXPECT_EQ (menu.loadPreset (&processor, "Old.tsp"), 6);

    // Nothing is loaded from a folder, a missing file, outside the presets folder or
    // without a processor; the processor keeps its values.
    setParameter (processor, ampGain, 0.5f);
    // This path begins with the root's full path followed by _Old, yet it lies outside the root,
    // so loading from it must return 0.
    const auto outside = makeFile (root().getParentDirectory(), root().getFileName() + "_Old/X.tsp",
                                   clean.loadFileAsString());
    for (const auto& argument : { juce::String ("Sub"), juce::String ("Missing.tsp"), juce::String ("..\\X.tsp"),
                                  juce::String ("Sub\\..\\..\\X.tsp"), outside.getFullPathName(),
                                  root().getFullPathName() + "/../" + root().getFileName() + "_Old/X.tsp",
                                  root().getFullPathName(), juce::String() })
    {
        SCOPED_TRACE (argument);
        EXPECT_EQ (menu.loadPreset (&processor, argument), 0);
    }
    // A null processor also returns 0. The ampGain still at 0.5 shows that none of the refused
    // calls loaded anything.
    EXPECT_EQ (menu.loadPreset (nullptr, "Clean Reverb.tsp"), 0);
    EXPECT_FLOAT_EQ (getParameter (processor, ampGain), 0.5f);
    // Sub/Lead still being present after the sibling is removed shows the cleanup stayed outside
    // the root.
    outside.getParentDirectory().deleteRecursively();
    EXPECT_TRUE (nested.existsAsFile());
}

// Naming a missing file first leaves the menu marked. The save must then clear the mark, make
// Sub\New.tsp current with id 1, and write an XML file into a newly made Sub folder.
TEST_F (TalvenSaltmeranPresetMenuTest, SavesIntoANewSubfolderAndMakesItCurrent)
{
    menu.setCurrentFile ("Clean Reverb.tsp");
    ASSERT_TRUE (menu.isModified());

    EXPECT_TRUE (menu.savePreset (&processor, "Sub\\New.tsp"));
    const auto written = root().getChildFile ("Sub").getChildFile ("New.tsp");
    EXPECT_TRUE (written.existsAsFile());
    expectShows ("New", "Sub\\New.tsp", false);
    EXPECT_EQ (menu.getCurrentIndex(), 1);
    EXPECT_TRUE (written.loadFileAsString().startsWith ("<?xml"));

    // By full path it shows the same.
    EXPECT_TRUE (menu.savePreset (&processor, root().getChildFile ("Deeper/Two/Full.tsp").getFullPathName()));
    // A full path inside the root is stored relative to it, with backslashes.
    expectShows ("Full", "Deeper\\Two\\Full.tsp", false);

    // Saved and loaded back: no difference.
    setParameter (processor, ampGain, 0.1f);
    EXPECT_EQ (menu.loadPreset (&processor, "Sub\\New.tsp"), 1);
}

// Every name here resolves outside the root or is empty. Each refused save leaves text, file and
// mark as they were, and nothing appears beside the root.
TEST_F (TalvenSaltmeranPresetMenuTest, SavesNothingOutsideThePresetsFolder)
{
    menu.setCurrentFile ("Clean Reverb.tsp");
    const auto sibling = root().getParentDirectory().getChildFile (root().getFileName() + "_Old");
    for (const auto& argument : { juce::String ("..\\Escape.tsp"), juce::String ("Sub/../../Escape.tsp"),
                                  juce::String ("C:\\Escape.tsp"), juce::String ("~/Escape.tsp"),
                                  sibling.getChildFile ("X.tsp").getFullPathName(),
                                  root().getFullPathName() + "/../Escape.tsp", juce::String() })
    {
        SCOPED_TRACE (argument);
        EXPECT_FALSE (menu.savePreset (&processor, argument));
        expectShows ("Clean Reverb*", "Clean Reverb.tsp", true);
    }
    EXPECT_FALSE (menu.savePreset (nullptr, "Fine.tsp"));
    EXPECT_FALSE (root().getParentDirectory().getChildFile ("Escape.tsp").exists());
    EXPECT_FALSE (sibling.exists());
    EXPECT_FALSE (root().getChildFile ("Fine.tsp").exists());
}

// Folder.tsp exists as a folder and Blocker as a file. One save cannot create its file and the
// other cannot create its folder, so both return false and the menu stays on Kept.
TEST_F (TalvenSaltmeranPresetMenuTest, AFailedWriteIsReportedAndChangesNothing)
{
    savedPreset ("Kept.tsp", 0.3f);
    menu.setCurrentFile ("Kept.tsp");
    makeFile (root(), "Blocker", "a file where a folder is needed");
    root().getChildFile ("Folder.tsp").createDirectory();

    struct Failure
    {
        const char* what;
        juce::String argument;
    };
    const Failure failures[] {
        { "a folder in the way of the file", "Folder.tsp" },
        { "a file in the way of the folder", "Blocker\\New.tsp" },
    };
    for (const auto& failure : failures)
    {
        SCOPED_TRACE (failure.what);
        EXPECT_FALSE (menu.savePreset (&processor, failure.argument));
        expectShows ("Kept", "Kept.tsp", false);
    }
}

// At 0444, saving by relative name or by full path returns false and keeps the bytes saved at gain
// 0.3. After 0644 is restored, the same save writes gain 0.9.
TEST_F (TalvenSaltmeranPresetMenuTest, AReadOnlyPresetIsNotWritten)
{
    const auto kept = savedPreset ("Locked/Kept.tsp", 0.3f);
    const auto before = kept.loadFileAsString();
    menu.setCurrentFile ("Locked\\Kept.tsp");
    setParameter (processor, ampGain, 0.9f);

    ASSERT_EQ (::chmod (kept.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_FALSE (menu.savePreset (&processor, "Locked\\Kept.tsp"));
    EXPECT_FALSE (menu.savePreset (&processor, kept.getFullPathName()));
    expectShows ("Kept", "Locked\\Kept.tsp", false);
    EXPECT_EQ (kept.loadFileAsString(), before);

    ASSERT_EQ (::chmod (kept.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_TRUE (menu.savePreset (&processor, "Locked\\Kept.tsp"));
    EXPECT_NE (kept.loadFileAsString(), before);
}

// Some users, such as root, can still write into a 0555 folder, so the checks run only when
// hasWriteAccess reports the folder locked. Write permission is restored before GTEST_SKIP, which
// returns from the test at once.
TEST_F (TalvenSaltmeranPresetMenuTest, AReadOnlyFolderIsNotWritten)
{
    const auto locked = root().getChildFile ("Locked");
    locked.createDirectory();
    menu.setCurrentFile ("Other.tsp");
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    const bool binds = ! locked.hasWriteAccess();
    if (binds)
    {
        EXPECT_FALSE (menu.savePreset (&processor, "Locked\\New.tsp"));
        expectShows ("Other*", "Other.tsp", true);
        EXPECT_FALSE (locked.getChildFile ("New.tsp").exists());
    }
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
    if (! binds)
        GTEST_SKIP() << "folder permissions do not bind this user";
}

// After Tone is loaded at 0.3, checkModified finds no difference. At 0.31 it adds one star,
// repeating the check adds none, and returning to 0.3 keeps the mark.
TEST_F (TalvenSaltmeranPresetMenuTest, CheckModifiedMarksOnlyARealDifferenceAndOnce)
{
    savedPreset ("Tone.tsp", 0.3f);
    setParameter (processor, ampGain, 0.6f);
    ASSERT_EQ (menu.loadPreset (&processor, "Tone.tsp"), 1);
    menu.setCurrentFile ("Tone.tsp");

    menu.checkModified (&processor);
    expectShows ("Tone", "Tone.tsp", false);

    setParameter (processor, ampGain, 0.31f);
    menu.checkModified (&processor);
    expectShows ("Tone*", "Tone.tsp", true);
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Tone*");

    // It never removes the mark, even when the sound matches again.
    setParameter (processor, ampGain, 0.3f);
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Tone*");
}

// The binary preset goes through the same comparison: inChannel at 0 matches, and at 1 it marks
// Old.
TEST_F (TalvenSaltmeranPresetMenuTest, CheckModifiedComparesAnOlderBinaryPreset)
{
    LegacyRecordBytes legacy;
    legacy.setValue (inChannel, 0.0f);
    root().getChildFile ("Old.tsp").replaceWithData (legacy.bytes.data(), legacy.bytes.size());
    ASSERT_EQ (menu.loadPreset (&processor, "Old.tsp"), 6);
    menu.setCurrentFile ("Old.tsp");

    menu.checkModified (&processor);
    EXPECT_FALSE (menu.isModified());
    setParameter (processor, inChannel, 1.0f);
    menu.checkModified (&processor);
    expectShows ("Old*", "Old.tsp", true);
}

// A truncated XML file, a file one byte over 1 MiB and a missing file cannot be compared.
// checkModified, with a processor or with null, leaves the plain text and the cleared flag as set.
TEST_F (TalvenSaltmeranPresetMenuTest, CheckModifiedIgnoresWhatItCannotRead)
{
    makeFile (root(), "Broken.tsp", "<talvenPatch><Properties>");
    makeFile (root(), "Big.tsp", juce::String::repeatedString ("x", (1 << 20) + 1));
    for (auto* name : { "Broken.tsp", "Big.tsp", "Missing.tsp" })
    {
        SCOPED_TRACE (name);
        menu.setCurrentFile (name);
        menu.setModified (false);
        menu.setText ("plain", juce::dontSendNotification);
        menu.checkModified (&processor);
        menu.checkModified (nullptr);
        EXPECT_EQ (menu.getText(), "plain");
        EXPECT_FALSE (menu.isModified());
    }
}

// Choosing B from A notifies with B.tsp. Choosing the unmarked B again does nothing, while
// choosing a marked B notifies and clears the star. Result 0 is a dismissed menu and changes
// nothing.
TEST_F (TalvenSaltmeranPresetMenuTest, ChoosingTheMarkedPresetAgainNotifiesAndClearsTheMark)
{
    savedPreset ("A.tsp", 0.2f);
    savedPreset ("B.tsp", 0.4f);
    menutest::LabelCalls<TalvenSaltmeranPresetMenu> calls;
    menu.addListener (&calls);
    menu.setCurrentFile ("A.tsp");

    menu.handleMenuResult (2);
    ASSERT_EQ (calls.calls.size(), 1u);
    EXPECT_EQ (calls.calls[0].currentFile, "B.tsp");
    expectShows ("B", "B.tsp", false);

    menu.handleMenuResult (2);
    EXPECT_EQ (calls.calls.size(), 1u) << "unmarked: nothing";

    menu.markModified();
    menu.handleMenuResult (2);
    ASSERT_EQ (calls.calls.size(), 2u) << "marked: the name goes back and the editor reloads";
    expectShows ("B", "B.tsp", false);

    menu.markModified();
    menu.handleMenuResult (0);
    expectShows ("B*", "B.tsp", true); // a dismissed menu keeps the mark
}
} // namespace
