#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A label that stands for the current file of a folder tree: it shows the file's name,
// and a click opens a pop-up menu of every file below the root folder that matches the
// wildcard, one sub-menu per sub-folder (sub-folders first, then files, both sorted).
// Choosing an entry makes it current and tells the label's listeners. Previous and next
// step through the entries of the last scan with wrap-around.
//
// Entry ids run through the tree in completion order: the files of the deepest folders
// first, the root's own files last. The root folder and the entry paths are native full
// paths; the current file is held relative to the root in the stored form with "\"
// between folders (see MenuPaths.h for how paths and listings map to this platform).
//
// A scan walks the tree once, into growable containers, never follows symbolic links to
// folders and goes at most maxFolderDepth folders deep. The menu opens without waiting
// (juce::PopupMenu::showMenuAsync: a modal loop does not suit a plug-in on Linux) and
// its result goes to handleMenuResult.
// Message thread only.
class TalvenOptionMenuTree : public juce::Label
{
public:
    static constexpr int maxFolderDepth = 16;

    explicit TalvenOptionMenuTree (const juce::String& name);
    ~TalvenOptionMenuTree() override;

    // The folder the tree is built from, as a native path (no rescan).
    virtual void setRootFolder (const juce::String& folder);
    // Makes `file` (relative to the root, "\" or "/" between folders) current and
    // rescans; the label shows the entry's name, or the given name when it was not found.
    virtual void setCurrentFile (const juce::String& file);
    // Makes entry `id` current and shows its name (no rescan, no listener call); ids
    // outside the last scan are ignored.
    virtual void selectIndex (int id);
    virtual void setScanSubfolders (bool on);
    virtual void setWildcard (const juce::String& pattern);

    // The current file relative to the root, with "\" between folders.
    virtual juce::String getCurrentFile() const { return currentFile; }
    virtual int getCurrentIndex() const { return currentIndex; }
    // Entry i + 1's full path and name without extension; empty outside the last scan.
    virtual juce::String getPath (int i) const { return paths[i]; }
    virtual juce::String getDisplayName (int i) const { return displayNames[i]; }
    virtual int getEntryCounter() const { return entryCounter; }
    virtual void selectNext();
    virtual void selectPrevious();

    // The current file's full native path; empty without a root or a current file, or when
    // the current file would leave the root.
    juce::String getCurrentFilePath() const;
    juce::String getRootFolder() const { return rootFolder; }
    juce::String getWildcard() const { return wildcard; }

    // Walks the tree again; true when the current file is among the entries. A current
    // file no longer found leaves the current id as it was when it still names an entry,
    // else 0.
    bool rescan();

    // A copy of the last scan's menu for the root folder (empty before the first scan).
    juce::PopupMenu getRootMenu() const;

    // What a click opens: rescans and shows the root menu without waiting.
    void mouseDown (const juce::MouseEvent& e) override;

    // The choice of entry `id` of the current scan (below 1: dismissed): makes it current;
    // a file other than the one last chosen calls the listeners (before the label
    // changes, so they can read getCurrentFile), the same file only when the label's text
    // changes with the choice.
    virtual void handleMenuResult (int id);

    // The id the current scan gives to the entry that had id `chosenId` in a menu shown
    // over `shownPaths` (0 when it is gone): ids change when a rescan happens while a
    // menu is open.
    int idInCurrentScan (const juce::StringArray& shownPaths, int chosenId) const;

protected:
    // Shows the root menu; the result reaches handleMenuResult. Tests replace it so that
    // no menu window opens.
    virtual void launchMenu (juce::PopupMenu menu, const juce::StringArray& shownPaths);

    // setCurrentFile's work; true when the file was found.
    bool applyCurrentFile (const juce::String& file);
    juce::File getRootFile() const;
    bool isEntryId (int id) const noexcept { return id >= 1 && id < entryCounter; }

    juce::String rootFolder;
    juce::String currentFile;
    int currentIndex = 0;

private:
    // Fills the menu of `folder` (its sub-folders' menus first) and returns its index.
    int buildMenu (const juce::File& root, const juce::File& folder, int depth, bool& found);

    std::vector<juce::PopupMenu> menus; // one per folder, the root's last
    int entryCounter = 1;
    juce::StringArray paths;         // id - 1: full path
    juce::StringArray relativePaths; // id - 1: stored form relative to the root
    juce::StringArray displayNames;  // id - 1: file name without extension
    juce::String lastChosenFile;
    juce::String wildcard { "*" };
    bool scanSubfolders = true;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenOptionMenuTree)
};
