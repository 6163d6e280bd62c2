#pragma once

// Helpers shared by the menu tests: folders of files to list, and menus that record what
// they would show instead of opening a pop-up window.

#include "processor/PresetTestSupport.h"
#include "support/DeliverMessages.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace menutest
{
// Creates `relativePath` ("/" between folders) below `root`, with its folders.
inline juce::File makeFile (const juce::File& root, const juce::String& relativePath,
                            const juce::String& content = "x")
{
    const auto file = root.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    return file;
}

// One line per item of a menu: sub-menus as "[name]", items as "id name" with " ticked"
// and " disabled" when so.
inline juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            lines.add ("[" + item.text + "]");
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " ticked" : "")
                       + (item.isEnabled ? "" : " disabled"));
    }
    return lines;
}

// The sub-menu titled `name` of `menu`; null when there is none.
inline const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// A folder-tree menu whose clicks record the menu they would show.
template <class Menu>
class RecordingMenu : public Menu
{
public:
    using Menu::Menu;

    int launches = 0;
    juce::PopupMenu shownMenu;
    juce::StringArray shownPaths;

protected:
    void launchMenu (juce::PopupMenu menu, const juce::StringArray& pathsShown) override
    {
        ++launches;
        shownMenu = std::move (menu);
        shownPaths = pathsShown;
    }
};

// Records every call of a label's listeners with what the label showed at that moment.
template <class Menu>
struct LabelCalls : public juce::Label::Listener
{
    struct Call
    {
        juce::String text;
        juce::String currentFile;
    };
    std::vector<Call> calls;

    void labelTextChanged (juce::Label* label) override
    {
        auto* menu = dynamic_cast<Menu*> (label);
        calls.push_back ({ label->getText(), menu != nullptr ? menu->getCurrentFile() : juce::String() });
    }
};

// Runs the message loop until everything posted before the call has been delivered.
inline void pumpMessages()
{
    EXPECT_TRUE (testwait::deliverPostedMessages (30)) << "the message loop did not deliver what was posted";
}

inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods,
                                      juce::Point<float> position = { 3.0f, 3.0f }, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
                             dragged);
}
} // namespace menutest
