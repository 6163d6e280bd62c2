#include "editor/menus/TalvenIrMenu.h"

#include "editor/menus/MenuPaths.h"

TalvenIrMenu::TalvenIrMenu (const juce::String& name)
    : TalvenOptionMenuTree (name)
{
    rootFolder = {};
    currentFile = {};
    setScanSubfolders (false);
}

void TalvenIrMenu::setIrFile (const juce::String& path)
{
    bool found = false;
    if (path.isEmpty())
    {
        rootFolder = {};
        currentFile = {};
        rescan();
        setText ("(Load Impulse Response...)", juce::dontSendNotification);
    }
    else
    {
        const auto file = MenuPaths::absoluteFile (path);
        const bool absolute = file != juce::File();
        rootFolder = absolute ? file.getParentDirectory().getFullPathName() : juce::String();
        found = applyCurrentFile (absolute ? file.getFileName() : MenuPaths::lastComponent (path));
    }
    setColour (juce::Label::textColourId, juce::Colour (found ? presentTextColour : missingTextColour));
}
