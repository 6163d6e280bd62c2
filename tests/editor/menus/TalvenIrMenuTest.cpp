/*
 * Tests a label that stands for an impulse-response file menu. setIrFile takes a path, shows the
 * file name without its extension, lists the wildcard-matching files of that file's folder as
 * numbered items and colours the text by whether the file exists and matches. RecordingMenu
 * replaces launchMenu, so clicks only count launches. Each test starts from a temporary folder
 * holding two wav files differing in case, a text file, a hidden wav and one wav in a sub-folder,
 * with the wildcard set to *.wav.
 */
#include "editor/menus/TalvenIrMenu.h"

#include "MenuTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using menutest::describe;
using menutest::makeFile;

// Expected text colours for a listed file and for one that is missing or not matched.
const juce::Colour present { 0xffffffff };
const juce::Colour missing { 0xff555555 };

class TalvenIrMenuTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    menutest::RecordingMenu<TalvenIrMenu> menu { "irMenu_" };

    const juce::File& root() const { return folder.get(); }

    void SetUp() override
    {
        menu.setWildcard ("*.wav");
        // Only b.wav and A.WAV should get listed: the text file fails the wildcard, and the hidden
        // file and the sub-folder's file are left out.
        for (auto* name : { "b.wav", "A.WAV", "notes.txt", ".hidden.wav", "Sub/d.wav" })
            makeFile (root(), name);
    }

    void expectShows (const juce::String& text, juce::Colour colour) const
    {
        EXPECT_EQ (menu.getText(), text);
        EXPECT_EQ (menu.findColour (juce::Label::textColourId), colour);
    }
};

TEST_F (TalvenIrMenuTest, StartsWithNoFolderAndAnEmptyMenu)
{
    EXPECT_EQ (menu.getRootFolder(), "");
    EXPECT_EQ (menu.getCurrentFile(), "");
    EXPECT_EQ (menu.getCurrentFilePath(), "");
    menu.mouseDown (menutest::mouseEventOn (menu, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (menu.launches, 0);
    // The counter is one more than the number of entries, so 1 means an empty menu, and on an
    // empty menu a press launches nothing.
    EXPECT_EQ (menu.getEntryCounter(), 1);
}

TEST_F (TalvenIrMenuTest, APresentFileShowsWhiteWithItsFolderOnly)
{
    const auto file = root().getChildFile ("b.wav");
    menu.setIrFile (file.getFullPathName());
    expectShows ("b", present);
    EXPECT_EQ (menu.getRootFolder(), root().getFullPathName());
    EXPECT_EQ (menu.getCurrentFile(), "b.wav");
    EXPECT_EQ (menu.getCurrentFilePath(), file.getFullPathName());
    // Items are numbered from 1 in case-blind order, A.WAV before b.wav, so b.wav is index 2 and
    // ticked.
    EXPECT_EQ (menu.getCurrentIndex(), 2);
    EXPECT_EQ (describe (menu.getRootMenu()), juce::StringArray ({ "1 A.WAV", "2 b.wav ticked" }));

    // From the last item selectNext wraps round to the first.
    menu.selectNext();
    EXPECT_EQ (menu.getText(), "A");
    EXPECT_EQ (menu.getCurrentFilePath(), root().getChildFile ("A.WAV").getFullPathName());

    // A name in capitals is found like any other.
    menu.setIrFile (root().getChildFile ("A.WAV").getFullPathName());
    expectShows ("A", present);
}

TEST_F (TalvenIrMenuTest, MissingOrUnmatchedFilesShowDarkGrey)
{
    struct Row
    {
        const char* what;
        juce::String path;
        juce::String text;
        juce::String root;
        int entries;
    };
    const Row rows[] {
        { "a deleted file", root().getChildFile ("gone.wav").getFullPathName(), "gone", root().getFullPathName(), 2 },
        { "not a wav file", root().getChildFile ("notes.txt").getFullPathName(), "notes", root().getFullPathName(), 2 },
        { "a missing folder", root().getChildFile ("nowhere/x.wav").getFullPathName(), "x",
          root().getChildFile ("nowhere").getFullPathName(), 0 },
        { "a path from another system", "C:\\Users\\x\\Impulses\\Room.wav", "Room", "", 0 },
        { "a relative path", "Impulses/Hall.wav", "Hall", "", 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Starts each row from a present file, so each row shows how the new path replaces a
        // filled state.
        menu.setIrFile (root().getChildFile ("b.wav").getFullPathName());
        menu.setIrFile (row.path);
        expectShows (row.text, missing);
        EXPECT_EQ (menu.getRootFolder(), row.root);
        // A missing file in an existing folder still lists its two wav files; a missing or foreign
        // folder lists none.
        EXPECT_EQ (menu.getEntryCounter() - 1, row.entries);
        if (row.root.isEmpty())
        {
            // With no usable folder no full path is kept.
            EXPECT_EQ (menu.getCurrentFilePath(), "");
        }
    }
}

TEST_F (TalvenIrMenuTest, EmptyPathShowsTheLoadPromptAndEmptiesTheMenu)
{
    menu.setIrFile (root().getChildFile ("b.wav").getFullPathName());
    // An empty path clears the folder, the file and the list, so selectNext has nothing to step
    // to.
    menu.setIrFile ({});
    expectShows ("(Load Impulse Response...)", missing);
    EXPECT_EQ (menu.getRootFolder(), "");
    EXPECT_EQ (menu.getCurrentFile(), "");
    EXPECT_EQ (menu.getCurrentFilePath(), "");
    EXPECT_EQ (menu.getEntryCounter(), 1);
    menu.selectNext();
    EXPECT_EQ (menu.getText(), "(Load Impulse Response...)");
}

TEST_F (TalvenIrMenuTest, SettingTheFileNeverNotifies)
{
    menutest::LabelCalls<TalvenIrMenu> calls;
    menu.addListener (&calls);
    menu.setIrFile (root().getChildFile ("b.wav").getFullPathName());
    menu.setIrFile ({});
    // Neither a present file, an empty path nor a foreign path may call the label's listeners.
    menu.setIrFile ("C:\\x.wav");
    EXPECT_TRUE (calls.calls.empty());
}
} // namespace
