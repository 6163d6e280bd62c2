/*
 * Sets the impulse-response menu from a path. showFile sets the root folder, the current entry and
 * the label text, and showPresent colours the label white or dark grey.
 */
#include "editor/menus/TalvenIrMenu.h"

#include "editor/menus/MenuPaths.h"
#include "processor/PresetPaths.h"

TalvenIrMenu::TalvenIrMenu (const juce::String& name)
    : TalvenOptionMenuTree (name)
{
    // Starts with no folder and no file, and the menu never looks into sub-folders.
    rootFolder = {};
    currentFile = {};
    setScanSubfolders (false);
}

void TalvenIrMenu::setIrFile (const juce::String& path)
{
    // Without an in-use flag, the label is white exactly when showFile reports a listed entry.
    showPresent (showFile (path));
}

void TalvenIrMenu::setIrFile (const juce::String& path, bool inUse)
{
    showFile (path);
    // An empty path stays dark grey whatever inUse says.
    showPresent (path.isNotEmpty() && inUse);
}

bool TalvenIrMenu::showFile (const juce::String& path)
{
    if (path.isEmpty())
    {
        rootFolder = {};
        currentFile = {};
        rescan();
        setText ("(Load Impulse Response...)", juce::dontSendNotification);
        return false;
    }

    const auto file = MenuPaths::absoluteFile (path);
    const bool absolute = file != juce::File();
    // A path that is not absolute leaves the root empty.
    rootFolder = absolute ? file.getParentDirectory().getFullPathName() : juce::String();
    const auto name = absolute ? file.getFileName() : MenuPaths::lastComponent (path);
    if (PresetPaths::isUsableName (name))
        return applyCurrentFile (name);

    // A file the menu cannot list ("cab\room.wav") is shown by its own name but is no
    // entry: the menu offers the other files of its folder.
    applyCurrentFile ({});
    // Only the last extension is cut: "room.v2.wav" shows "room.v2".
    setText (name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name, juce::dontSendNotification);
    return false;
}

void TalvenIrMenu::showPresent (bool present)
{
    setColour (juce::Label::textColourId, juce::Colour (present ? presentTextColour : missingTextColour));
}
