/*
 * Drives TalvenOptionMenuTree against real files in a temporary folder. Each test lays out files,
 * rescans, and then checks three views: the flat entry list, the nested root menu, and the stored
 * current file with its listener calls. In the flat list, ids count from 1, while paths and
 * display names are read by zero-based index. Subfolder files come before root files in the entry
 * list, and the root menu shows folders before files. RecordingMenu and LabelCalls record launched
 * menus and listener calls so they can be inspected without a popup.
 */
#include "editor/menus/TalvenOptionMenuTree.h"

#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using menutest::describe;
using menutest::makeFile;
using Tree = menutest::RecordingMenu<TalvenOptionMenuTree>;
using Calls = menutest::LabelCalls<TalvenOptionMenuTree>;

class TalvenOptionMenuTreeTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    Tree tree { "presetMenu_" };

    const juce::File& root() const { return folder.get(); }

    void SetUp() override
    {
        tree.setRootFolder (root().getFullPathName());
        tree.setWildcard ("*.tsp");
    }

    // getEntryCounter is one more than the number of entries (an empty tree reports 1), so the
    // loop stops at counter minus 1 and reads each zero-based index once.
    juce::StringArray allDisplayNames() const
    {
        juce::StringArray names;
        for (int i = 0; i < tree.getEntryCounter() - 1; ++i)
            names.add (tree.getDisplayName (i));
        return names;
    }

    // ASSERT_EQ inside a void helper only returns from this helper, so a failed symlink ends the
    // link but not the calling test.
    static void link (const juce::File& target, const juce::File& at)
    {
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
    }
};

// A tree without SetUp's settings shows the defaults: the documents folder as root, the match-all
// wildcard, no current file, index 0 and a counter of 1 for zero entries.
TEST_F (TalvenOptionMenuTreeTest, StartsEmptyWithTheDocumentsFolderAsRoot)
{
    TalvenOptionMenuTree fresh ("fresh");
    EXPECT_EQ (fresh.getRootFolder(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName());
    EXPECT_EQ (fresh.getWildcard(), "*");
    EXPECT_EQ (fresh.getText(), "");
    EXPECT_EQ (fresh.getCurrentFile(), "");
    EXPECT_EQ (fresh.getCurrentIndex(), 0);
    EXPECT_EQ (fresh.getEntryCounter(), 1);
    EXPECT_EQ (fresh.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (fresh.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FALSE (fresh.isEditable());
    EXPECT_EQ (fresh.getCurrentFilePath(), "");
}

// Three files give ids 1 to 3 in the order c (inside F), a, b, so the counter is 4. Index 3 and
// index -1 are out of range and yield empty strings.
TEST_F (TalvenOptionMenuTreeTest, SubfolderFilesComeFirstAndTheRootMenuListsFoldersBeforeFiles)
{
    makeFile (root(), "b.tsp");
    makeFile (root(), "a.tsp");
    makeFile (root(), "F/c.tsp");

    EXPECT_FALSE (tree.rescan());
    EXPECT_EQ (tree.getEntryCounter(), 4);
    EXPECT_EQ (allDisplayNames(), juce::StringArray ({ "c", "a", "b" }));
    EXPECT_EQ (tree.getPath (0), root().getChildFile ("F").getChildFile ("c.tsp").getFullPathName());
    EXPECT_EQ (tree.getPath (2), root().getChildFile ("b.tsp").getFullPathName());
    EXPECT_EQ (tree.getPath (3), "");
    EXPECT_EQ (tree.getPath (-1), "");
    EXPECT_EQ (tree.getDisplayName (3), "");

    const auto rootMenu = tree.getRootMenu();
    // Items read as an id and a file name, with folders in brackets. F comes first although its
    // only file holds id 1.
    EXPECT_EQ (describe (rootMenu), juce::StringArray ({ "[F]", "2 a.tsp", "3 b.tsp" }));
    const auto* sub = menutest::subMenu (rootMenu, "F");
    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (describe (*sub), juce::StringArray ({ "1 c.tsp" }));
}

// Hidden files, files in hidden folders and notes.txt are left out, and c.TSP matches regardless
// of case. Subfolder files come depth first: alpha/beta/q gets id 1, alpha/p id 2 and Zeta/z id 3,
// then the root files get 4 to 6. The empty folder still appears in the menu.
TEST_F (TalvenOptionMenuTreeTest, ListingsAreSortedIgnoringCaseWithoutHiddenOrUnmatchedFiles)
{
    makeFile (root(), "b.tsp");
    makeFile (root(), "A.tsp");
    makeFile (root(), "c.TSP");
    makeFile (root(), "notes.txt");
    makeFile (root(), ".hidden.tsp");
    makeFile (root(), ".cache/h.tsp");
    makeFile (root(), "Zeta/z.tsp");
    makeFile (root(), "alpha/p.tsp");
    makeFile (root(), "alpha/beta/q.tsp");
    root().getChildFile ("Empty").createDirectory();

    tree.rescan();
    EXPECT_EQ (allDisplayNames(), juce::StringArray ({ "q", "p", "z", "A", "b", "c" }));
    const auto rootMenu = tree.getRootMenu();
    EXPECT_EQ (describe (rootMenu),
               juce::StringArray ({ "[alpha]", "[Empty]", "[Zeta]", "4 A.tsp", "5 b.tsp", "6 c.TSP" }));
    const auto* alpha = menutest::subMenu (rootMenu, "alpha");
    ASSERT_NE (alpha, nullptr);
    EXPECT_EQ (describe (*alpha), juce::StringArray ({ "[beta]", "2 p.tsp" }));

    // Several patterns, any letter case.
    tree.setWildcard ("*.txt;*.TSP");
    tree.rescan();
    EXPECT_EQ (allDisplayNames(), juce::StringArray ({ "q", "p", "z", "A", "b", "c", "notes" }));
}

// No rescan precedes this call, yet the index is found: x holds id 1 because subfolder files
// precede a.tsp. Forward slashes are stored as backslashes.
TEST_F (TalvenOptionMenuTreeTest, CurrentFileIsStoredWithBackslashesFoundAndTicked)
{
    makeFile (root(), "a.tsp");
    makeFile (root(), "Sub/x.tsp");

    tree.setCurrentFile ("Sub/x.tsp");
    EXPECT_EQ (tree.getCurrentFile(), "Sub\\x.tsp");
    EXPECT_EQ (tree.getCurrentIndex(), 1);
    EXPECT_EQ (tree.getText(), "x");
    const auto rootMenu = tree.getRootMenu();
    const auto* sub = menutest::subMenu (rootMenu, "Sub");
    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (describe (*sub), juce::StringArray ({ "1 x.tsp ticked" }));
    EXPECT_EQ (tree.getCurrentFilePath(), root().getChildFile ("Sub").getChildFile ("x.tsp").getFullPathName());

    // The comparison is exact: another letter case is another file.
    tree.setCurrentFile ("sub\\X.tsp");
    EXPECT_EQ (tree.getText(), "X");
    EXPECT_EQ (tree.getCurrentIndex(), 1) << "kept while it still names an entry";

    // Not found: the given name without extension.
    tree.setCurrentFile ("Elsewhere\\Lost One.tsp");
    EXPECT_EQ (tree.getText(), "Lost One");
}

// With a, b and c at ids 1 to 3, the index steps 0, 1, 3, 1, 2.
TEST_F (TalvenOptionMenuTreeTest, PreviousAndNextWrapAround)
{
    for (auto* name : { "a.tsp", "b.tsp", "c.tsp" })
        makeFile (root(), name);

    tree.rescan();
    tree.selectNext();
    EXPECT_EQ (tree.getCurrentIndex(), 1) << "from no entry, next takes the first";
    EXPECT_EQ (tree.getText(), "a");
    EXPECT_EQ (tree.getCurrentFile(), "a.tsp");
    tree.selectPrevious();
    EXPECT_EQ (tree.getCurrentIndex(), 3) << "previous wraps from the first to the last";
    EXPECT_EQ (tree.getText(), "c");
    tree.selectNext();
    EXPECT_EQ (tree.getCurrentIndex(), 1) << "next wraps from the last to the first";
    tree.selectNext();
    EXPECT_EQ (tree.getText(), "b");

    // This tree keeps the default * wildcard, which matches the same three files, so previous from
    // 0 lands on id 3.
    Tree other ("other");
    other.setRootFolder (root().getFullPathName());
    other.rescan();
    other.selectPrevious();
    EXPECT_EQ (other.getCurrentIndex(), 3) << "from no entry, previous takes the last";

    // Out-of-range ids are ignored.
    tree.selectIndex (0);
    tree.selectIndex (4);
    EXPECT_EQ (tree.getCurrentIndex(), 2);
    EXPECT_EQ (tree.getText(), "b");
}

// Roots that are empty, missing, Windows-style, relative or blank keep their text as given but
// yield no entries, so stepping stays at index 0.
TEST_F (TalvenOptionMenuTreeTest, EmptyMissingOrForeignRootsGiveNoEntries)
{
    for (const auto& rootText : { root().getFullPathName(),
                                  root().getChildFile ("missing").getFullPathName(),
                                  juce::String ("C:\\Users\\x\\Documents"),
                                  juce::String ("relative/folder"),
                                  juce::String() })
    {
        SCOPED_TRACE (rootText);
        tree.setRootFolder (rootText);
        EXPECT_EQ (tree.getRootFolder(), rootText);
        EXPECT_FALSE (tree.rescan());
        EXPECT_EQ (tree.getEntryCounter(), 1);
        tree.selectNext();
        tree.selectPrevious();
        EXPECT_EQ (tree.getCurrentIndex(), 0);
        EXPECT_EQ (describe (tree.getRootMenu()).size(), 0);
    }
}

TEST_F (TalvenOptionMenuTreeTest, SubfoldersOffListsOnlyTheRootFiles)
{
    makeFile (root(), "a.tsp");
    makeFile (root(), "F/c.tsp");
    tree.setScanSubfolders (false);
    tree.rescan();
    EXPECT_EQ (allDisplayNames(), juce::StringArray ({ "a" }));
    EXPECT_EQ (describe (tree.getRootMenu()), juce::StringArray ({ "1 a.tsp" }));
}

// Sub/loop points back at the root and again points at Sub. Neither link is entered or listed, so
// only s and a appear.
TEST_F (TalvenOptionMenuTreeTest, LinksToFoldersAreNotFollowedAndDepthIsLimited)
{
    makeFile (root(), "a.tsp");
    makeFile (root(), "Sub/s.tsp");
    link (root(), root().getChildFile ("Sub").getChildFile ("loop"));
    link (root().getChildFile ("Sub"), root().getChildFile ("again"));

    tree.rescan();
    EXPECT_EQ (allDisplayNames(), juce::StringArray ({ "s", "a" }));
    EXPECT_EQ (describe (tree.getRootMenu()), juce::StringArray ({ "[Sub]", "2 a.tsp" }));

    // A file on every level of a chain 20 folders deep: levels below the limit are left out.
    auto level = root().getChildFile ("deep");
    for (int depth = 1; depth <= 20; ++depth)
    {
        makeFile (level, "f" + juce::String (depth) + ".tsp");
        level = level.getChildFile ("d");
    }
    tree.rescan();
    EXPECT_EQ (tree.getEntryCounter() - 1, 2 + TalvenOptionMenuTree::maxFolderDepth);
    EXPECT_EQ (tree.getDisplayName (0), "f" + juce::String (TalvenOptionMenuTree::maxFolderDepth));
}

// After b and c are deleted, setting c finds no entry: the text shows c, but the index drops to 0.
// Previous from 0 takes the last entry, a at id 1, and a second previous wraps onto that single
// entry.
TEST_F (TalvenOptionMenuTreeTest, CurrentIdOfAFileThatIsGoneIsClampedSoPreviousStillMoves)
{
    for (auto* name : { "a.tsp", "b.tsp", "c.tsp" })
        makeFile (root(), name);
    tree.setCurrentFile ("c.tsp");
    ASSERT_EQ (tree.getCurrentIndex(), 3);

    root().getChildFile ("c.tsp").deleteFile();
    root().getChildFile ("b.tsp").deleteFile();
    tree.setCurrentFile ("c.tsp");
    EXPECT_EQ (tree.getText(), "c");
    EXPECT_EQ (tree.getCurrentIndex(), 0);

    tree.selectPrevious();
    EXPECT_EQ (tree.getText(), "a");
    EXPECT_EQ (tree.getCurrentIndex(), 1);
    tree.selectPrevious();
    EXPECT_EQ (tree.getCurrentIndex(), 1);
    EXPECT_EQ (tree.getCurrentFile(), "a.tsp");
}

// With a trailing slash on the root, stored names still keep their first character and their
// folder: x.wav and Sub\y.wav. y takes id 1 and x id 2.
TEST_F (TalvenOptionMenuTreeTest, RootEndingInASeparatorKeepsTheWholeFileName)
{
    makeFile (root(), "x.wav");
    makeFile (root(), "Sub/y.wav");
    tree.setWildcard ("*.wav");
    tree.setRootFolder (root().getFullPathName() + "/");
    tree.rescan();
    ASSERT_EQ (tree.getEntryCounter(), 3);

    tree.selectIndex (2);
    EXPECT_EQ (tree.getCurrentFile(), "x.wav");
    EXPECT_EQ (tree.getCurrentFilePath(), root().getChildFile ("x.wav").getFullPathName());
    tree.selectIndex (1);
    EXPECT_EQ (tree.getCurrentFile(), "Sub\\y.wav");
    EXPECT_EQ (tree.getCurrentFilePath(), root().getChildFile ("Sub").getChildFile ("y.wav").getFullPathName());

    tree.setCurrentFile ("x.wav");
    EXPECT_EQ (tree.getCurrentIndex(), 2);
}

// Each name resolves outside the root through parent steps, a POSIX absolute path or a drive
// letter, so the path is empty although the name is accepted.
TEST_F (TalvenOptionMenuTreeTest, CurrentFilePathNeverLeavesTheRoot)
{
    for (auto* outside : { "..\\x.tsp", "Sub/../../x.tsp", "/etc/passwd", "C:\\x.tsp" })
    {
        SCOPED_TRACE (outside);
        tree.setCurrentFile (outside);
        EXPECT_EQ (tree.getCurrentFilePath(), "");
    }
}

// Choosing id 2 from a records text a and file b.tsp, and choosing it again records nothing. After
// the text becomes b*, the same choice records a call whose text is already b.
TEST_F (TalvenOptionMenuTreeTest, ChoosingAnEntryCallsListenersOnlyForAnotherFileOrAChangedText)
{
    makeFile (root(), "a.tsp");
    makeFile (root(), "b.tsp");
    Calls calls;
    tree.addListener (&calls);
    tree.setCurrentFile ("a.tsp");
    EXPECT_TRUE (calls.calls.empty()) << "setCurrentFile does not notify";

    tree.handleMenuResult (2);
    ASSERT_EQ (calls.calls.size(), 1u);
    EXPECT_EQ (calls.calls[0].text, "a") << "listeners run while the old name shows";
    EXPECT_EQ (calls.calls[0].currentFile, "b.tsp");
    EXPECT_EQ (tree.getText(), "b");
    EXPECT_EQ (tree.getCurrentIndex(), 2);

    tree.handleMenuResult (2);
    EXPECT_EQ (calls.calls.size(), 1u) << "the same entry with the same text";

    tree.setText ("b*", juce::dontSendNotification);
    tree.handleMenuResult (2);
    ASSERT_EQ (calls.calls.size(), 2u) << "the text goes back to the plain name";
    EXPECT_EQ (calls.calls[1].text, "b");

    // 0 and -1 are not ids, and 3 is past the two entries.
    for (int ignored : { 0, -1, 3 })
        tree.handleMenuResult (ignored);
    EXPECT_EQ (calls.calls.size(), 2u);
    EXPECT_EQ (tree.getCurrentFile(), "b.tsp");

    tree.handleMenuResult (1);
    EXPECT_EQ (calls.calls.size(), 3u);
    EXPECT_EQ (tree.getCurrentFile(), "a.tsp");
}

// The click rescans first, so a.tsp, created after the last rescan, appears in the launched menu.
TEST_F (TalvenOptionMenuTreeTest, ClickRescansAndShowsTheRootMenu)
{
    makeFile (root(), "b.tsp");
    tree.rescan();
    makeFile (root(), "a.tsp");

    tree.mouseDown (menutest::mouseEventOn (tree, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (tree.launches, 1);
    EXPECT_EQ (describe (tree.shownMenu), juce::StringArray ({ "1 a.tsp", "2 b.tsp" }));

    // A rescan while the menu is open shifts the ids; a choice keeps naming its file.
    makeFile (root(), "0.tsp");
    tree.rescan();
    EXPECT_EQ (tree.idInCurrentScan (tree.shownPaths, 2), 3);
    EXPECT_EQ (tree.getPath (2), root().getChildFile ("b.tsp").getFullPathName());
    root().getChildFile ("a.tsp").deleteFile();
    tree.rescan();
    EXPECT_EQ (tree.idInCurrentScan (tree.shownPaths, 1), 0) << "a chosen file that is gone";
    EXPECT_EQ (tree.idInCurrentScan (tree.shownPaths, 0), 0);
    EXPECT_EQ (tree.idInCurrentScan (tree.shownPaths, 3), 0);

    // No root, no menu.
    tree.setRootFolder ("C:\\Presets");
    tree.mouseDown (menutest::mouseEventOn (tree, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (tree.launches, 1);
}
} // namespace
