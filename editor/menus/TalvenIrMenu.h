#pragma once

#include "editor/menus/TalvenOptionMenuTree.h"

// The editor's impulse-response menu: the label shows the user impulse response's file
// name (white while the response is in use, dark grey while it is not; when that is not
// known, white when the file is there and dark grey when it is missing) and its menu
// offers the matching files of the same folder, without sub-folders. Before any file is
// shown its root is empty and so is its menu.
// Message thread only.
class TalvenIrMenu : public TalvenOptionMenuTree
{
public:
    static constexpr juce::uint32 presentTextColour = 0xffffffff;
    static constexpr juce::uint32 missingTextColour = 0xff555555;

    explicit TalvenIrMenu (const juce::String& name);

    // Shows the file at a full native path, with its folder as the root. An empty path
    // shows "(Load Impulse Response...)" and empties the menu; a path that is not a
    // native absolute path (one from another system, "C:\...") shows its file name as a
    // missing file with no folder. A file whose name the menus do not list (see
    // PresetPaths::isUsableName) is shown as missing and is no current entry, so that
    // nothing resolves its name to another file. The label is set without notification.
    void setIrFile (const juce::String& path);
    // The same, for a response of which the processor tells whether it is in use: its name
    // is white exactly while it is (the load prompt of an empty path stays dark grey).
    void setIrFile (const juce::String& path, bool inUse);

private:
    // Shows the path as setIrFile describes; true when its file is a listed entry.
    bool showFile (const juce::String& path);
    void showPresent (bool present);
};
