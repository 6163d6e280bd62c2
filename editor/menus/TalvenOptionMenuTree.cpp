/*
 * Builds the label's menu tree by a recursive folder walk. The walk fills three parallel arrays
 * indexed by entry id minus one: full path, stored relative path and display name. Each rescan
 * clears and refills the menus, the arrays and entryCounter. mouseDown rescans before showing the
 * menu, and an asynchronous result is mapped to the current scan's ids before handleMenuResult
 * makes it current and notifies listeners.
 */
#include "editor/menus/TalvenOptionMenuTree.h"

#include "editor/menus/MenuPaths.h"

TalvenOptionMenuTree::TalvenOptionMenuTree (const juce::String& name)
    : juce::Label (name),
      rootFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName())
{
    setText ({}, juce::dontSendNotification);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    setEditable (false, false, false);
    setWantsKeyboardFocus (false);
}

TalvenOptionMenuTree::~TalvenOptionMenuTree()
{
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

//==============================================================================
void TalvenOptionMenuTree::setRootFolder (const juce::String& folder)
{
    rootFolder = folder;
}

void TalvenOptionMenuTree::setCurrentFile (const juce::String& file)
{
    applyCurrentFile (file);
}

bool TalvenOptionMenuTree::applyCurrentFile (const juce::String& file)
{
    // Stored forms use "\", so "Sub/A.tsp" becomes "Sub\A.tsp" before buildMenu compares it.
    currentFile = file.replaceCharacter ('/', '\\');
    const bool found = rescan();
    // A match set currentIndex during the scan; a miss shows the argument's own name without its
    // extension.
    setText (found ? displayNames[currentIndex - 1] : MenuPaths::nameWithoutExtension (currentFile),
             juce::dontSendNotification);
    return found;
}

void TalvenOptionMenuTree::selectIndex (int id)
{
    if (! isEntryId (id))
        return;
    currentIndex = id;
    currentFile = relativePaths[id - 1];
    setText (displayNames[id - 1], juce::dontSendNotification);
}

void TalvenOptionMenuTree::setScanSubfolders (bool on)
{
    scanSubfolders = on;
}

void TalvenOptionMenuTree::setWildcard (const juce::String& pattern)
{
    wildcard = pattern;
}

void TalvenOptionMenuTree::selectNext()
{
    // entryCounter is one past the last id. With 3 entries, id 3 and id 0 both go to 1; with no
    // entries, selectIndex refuses 1.
    selectIndex (currentIndex < entryCounter - 1 ? currentIndex + 1 : 1);
}

void TalvenOptionMenuTree::selectPrevious()
{
    selectIndex (currentIndex >= 2 ? currentIndex - 1 : entryCounter - 1);
}

juce::String TalvenOptionMenuTree::getCurrentFilePath() const
{
    if (rootFolder.isEmpty() || currentFile.isEmpty())
        return {};
    const auto file = MenuPaths::fromStoredForm (getRootFile(), currentFile);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

juce::File TalvenOptionMenuTree::getRootFile() const
{
    return MenuPaths::absoluteFile (rootFolder);
}

juce::PopupMenu TalvenOptionMenuTree::getRootMenu() const
{
    return menus.empty() ? juce::PopupMenu() : menus.back();
}

//==============================================================================
bool TalvenOptionMenuTree::rescan()
{
    menus.clear();
    paths.clear();
    relativePaths.clear();
    displayNames.clear();
    entryCounter = 1;

    bool found = false;
    const auto root = getRootFile();
    if (root != juce::File())
        buildMenu (root, root, 0, found);

    if (! found && ! isEntryId (currentIndex))
        currentIndex = 0;
    return found;
}

int TalvenOptionMenuTree::buildMenu (const juce::File& root, const juce::File& folder, int depth, bool& found)
{
    juce::PopupMenu menu;

    // Depth 0 is the root, so folders 16 levels down list their files but not their sub-folders.
    if (scanSubfolders && depth < maxFolderDepth)
    {
        const auto subfolders = MenuPaths::listSubfolders (folder);
        // These are indexes, not references, because each recursive call pushes onto menus and may
        // reallocate it.
        std::vector<size_t> subMenus;
        subMenus.reserve (static_cast<size_t> (subfolders.size()));
        // Recursing first gives deeper files the lower ids: with root/A/a.tsp and root/b.tsp, a
        // gets id 1 and b gets id 2.
        for (const auto& subfolder : subfolders)
            subMenus.push_back (static_cast<size_t> (buildMenu (root, subfolder, depth + 1, found)));
        for (int i = 0; i < subfolders.size(); ++i)
            menu.addSubMenu (subfolders[i].getFileName(), menus[subMenus[static_cast<size_t> (i)]]);
    }

    for (const auto& file : MenuPaths::listFiles (folder, wildcard))
    {
        const int id = entryCounter++;
        const auto relative = MenuPaths::toStoredForm (root, file);
        // An empty current file never matches, so nothing is ticked.
        const bool isCurrent = currentFile.isNotEmpty() && relative == currentFile;
        if (isCurrent)
        {
            found = true;
            currentIndex = id;
        }
        menu.addItem (id, file.getFileName(), true, isCurrent);
        paths.add (file.getFullPathName());
        relativePaths.add (relative);
        displayNames.add (file.getFileNameWithoutExtension());
    }

    menus.push_back (std::move (menu));
    return static_cast<int> (menus.size()) - 1;
}

//==============================================================================
void TalvenOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    rescan();
    if (menus.empty())
        return;
    // paths is passed so the result can still be mapped if a rescan changes the ids before the
    // user chooses.
    launchMenu (menus.back(), paths);
}

void TalvenOptionMenuTree::launchMenu (juce::PopupMenu menu, const juce::StringArray& shownPaths)
{
    menuOpen = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis = juce::Component::SafePointer<TalvenOptionMenuTree> (this), shownPaths] (int result) {
                            if (auto* tree = safeThis.getComponent())
                            {
                                tree->menuOpen = false;
                                tree->handleMenuResult (tree->idInCurrentScan (shownPaths, result));
                            }
                        });
}

int TalvenOptionMenuTree::idInCurrentScan (const juce::StringArray& shownPaths, int chosenId) const
{
    if (chosenId < 1 || chosenId > shownPaths.size())
        return 0;
    // Maps by full path: if the menu was shown over [x, y] and a rescan made it [w, x, y],
    // choosing 2 gives 3; a vanished path gives -1 + 1 = 0.
    return paths.indexOf (shownPaths[chosenId - 1]) + 1;
}

void TalvenOptionMenuTree::handleMenuResult (int id)
{
    if (! isEntryId (id))
        return;
    // Set before the listeners run; chosen and name are copies because a listener may rescan or
    // change currentFile.
    currentIndex = id;
    currentFile = relativePaths[id - 1];
    const auto chosen = currentFile;
    const auto name = displayNames[id - 1];

    if (chosen != lastChosenFile)
    {
        // A listener may delete the label, and then no member may be touched.
        juce::Component::BailOutChecker checker (this);
        callChangeListeners();
        if (checker.shouldBailOut())
            return;
        lastChosenFile = chosen;
        setText (name, juce::dontSendNotification);
    }
    else
    {
        // Label notifies only when its text changes: re-choosing a preset shown as "Name*" resets
        // it to "Name" and notifies.
        setText (name, juce::sendNotificationSync);
    }
}
