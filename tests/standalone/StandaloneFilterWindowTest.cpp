// The main window on the virtual display, with the default device (the test JACK
// server) and a settings file of its own.
#include "StandaloneTestSupport.h"
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "standalone/HollowmereSaltmeranApplication.h"
#include "standalone/StandaloneFilterWindow.h"

#include <gtest/gtest.h>

namespace
{
using namespace standalonetest;

class StandaloneFilterWindowTest : public ::testing::Test
{
protected:
    // Every window shares the fixture's command manager; registering the window's commands here is
    // what lets getCommandForID and menu routing find them. A null settings file means nothing is
    // restored or saved.
    std::unique_ptr<StandaloneFilterWindow> makeWindow (juce::PropertiesFile* settingsToUse,
                                                        StandalonePluginHolder::ProcessorFactory factory = {})
    {
        auto window = std::make_unique<StandaloneFilterWindow> (HollowmereSaltmeranApplication::windowTitle,
                                                                juce::Colours::black,
                                                                settingsToUse,
                                                                commandManager,
                                                                std::move (factory));
        commandManager.registerAllCommandsForTarget (window.get());
        return window;
    }

    // The window is the fixed editor area plus the menu bar, so the expected sizes below all add
    // this height.
    int menuBarHeight() const { return juce::LookAndFeel::getDefaultLookAndFeel().getDefaultMenuBarHeight(); }

    juce::ApplicationCommandManager commandManager;
    // SettingsFixture gives each test a settings file of its own; open returns it and closeAndRead
    // parses what was written.
    SettingsFixture settings;
};

TEST_F (StandaloneFilterWindowTest, HasTheTitleAndTheOneMenuWithItsCommand)
{
    const auto window = makeWindow (nullptr);
    EXPECT_EQ (window->getName(), "Talven Hollowmere Saltmeran");
    EXPECT_EQ (window->getMenuBarNames(), juce::StringArray ("Preference"));

    const auto menu = window->getMenuForIndex (0, "Preference");
    EXPECT_EQ (menu.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    const auto& item = items.getItem();
    // The menu item is the command itself, so choosing it goes through the command manager and not
    // through a menu callback.
    EXPECT_EQ (item.itemID, 0x30000);
    EXPECT_EQ (item.commandManager, &commandManager);
    EXPECT_EQ (item.text, "Audio Settings"); // the command's short name
    EXPECT_TRUE (item.isEnabled);
    // An index past the single menu gives an empty menu.
    EXPECT_EQ (window->getMenuForIndex (1, {}).getNumItems(), 0);

    const auto* info = commandManager.getCommandForID (StandaloneFilterWindow::audioSettingsCommandID);
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->shortName, "Audio Settings");
    EXPECT_EQ (info->categoryName, "Preference");
    // No flags, so the command is neither hidden nor toggled.
    EXPECT_EQ (info->flags, 0);
    EXPECT_TRUE (info->defaultKeypresses.isEmpty());
    // Routed to the window once it is the first target, as the application sets it.
    commandManager.setFirstCommandTarget (window.get());
    juce::ApplicationCommandInfo routed (0);
    EXPECT_EQ (commandManager.getTargetForCommand (0x30000, routed), window.get());
    // Cleared again so that the manager does not keep pointing at the window once it is destroyed.
    commandManager.setFirstCommandTarget (nullptr);
    juce::ApplicationCommandTarget::InvocationInfo other (0x30001);
    // A command the window does not handle is refused.
    EXPECT_FALSE (window->perform (other));
}

// The close button ends the program through the framework's quit.
TEST_F (StandaloneFilterWindowTest, CloseButtonQuits)
{
    const auto window = makeWindow (nullptr);
    ASSERT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    // Quitting is seen as the stop message sent to the message manager.
    window->closeButtonPressed();
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

// The editor area is 650 x 500 below the menu bar, whatever size is asked for; no
// maximise button, no resizing.
TEST_F (StandaloneFilterWindowTest, HoldsItsFixedSizeWithoutMaximise)
{
    const auto window = makeWindow (nullptr);
    const juce::Rectangle<int> fixed (0, 0, 650, 500 + menuBarHeight());
    EXPECT_EQ (window->getLocalBounds(), fixed);
    // Only the top border is used, and it holds the menu bar.
    EXPECT_EQ (window->getContentComponentBorder(), juce::BorderSize<int> (menuBarHeight(), 0, 0, 0));
    ASSERT_NE (window->getMenuBarComponent(), nullptr);
    EXPECT_EQ (window->getMenuBarComponent()->getBounds(), fixed.withHeight (menuBarHeight()));

    // A larger size is refused but the new position is kept.
    window->setBoundsConstrained ({ 30, 40, 900, 800 });
    EXPECT_EQ (window->getBounds(), fixed.withPosition (30, 40));

    EXPECT_FALSE (window->isResizable());
    // The window is on the virtual display, so it has a native peer whose style flags can be read.
    ASSERT_NE (window->getPeer(), nullptr);
    const int flags = window->getPeer()->getStyleFlags();
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowIsResizable, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_TRUE (window->isUsingNativeTitleBar());
}

// The processor's editor fills the area; the window tells the processor before it
// deletes the editor.
TEST_F (StandaloneFilterWindowTest, ShowsTheProcessorsEditor)
{
    const auto window = makeWindow (nullptr);
    auto* editor = dynamic_cast<HollowmereSaltmeranAudioProcessorEditor*> (window->getContentComponent());
    ASSERT_NE (editor, nullptr);
    // The processor knows the window's editor as its active editor.
    EXPECT_EQ (window->getAudioProcessor()->getActiveEditor(), editor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, menuBarHeight(), 650, 500));
    EXPECT_EQ (window->getLocalBounds(), juce::Rectangle<int> (0, 0, 650, 500 + menuBarHeight()));

    // After this the content is empty and the processor holds no active editor.
    window->deleteEditorComp();
    EXPECT_EQ (window->getContentComponent(), nullptr);
    EXPECT_EQ (window->getAudioProcessor()->getActiveEditor(), nullptr);
}

TEST_F (StandaloneFilterWindowTest, KeepsItsPositionInTheSettings)
{
    juce::Point<int> position;
    {
        // The window is destroyed at the end of this scope, and its position is written to the
        // settings then.
        const auto window = makeWindow (&settings.open());
        window->setTopLeftPosition (123, 45);
        position = window->getPosition();
    }
    const auto document = settings.closeAndRead();
    ASSERT_NE (document, nullptr);
    const auto saved = SettingsFixture::valueIn (*document, StandaloneFilterWindow::mainWindowPosKey);
    // Saved as a rectangle string of the position and the fixed size.
    EXPECT_EQ (saved, juce::Rectangle<int> (position.x, position.y, 650, 500 + menuBarHeight()).toString());

    // A new window on the same settings comes back to where the last one was.
    const auto window = makeWindow (&settings.open());
    EXPECT_EQ (window->getPosition(), position);
}

// A saved size is held to the fixed size; a malformed position leaves the window centred.
TEST_F (StandaloneFilterWindowTest, RestoresOnlyAPlausiblePosition)
{
    juce::Rectangle<int> centred;
    {
        const auto window = makeWindow (nullptr);
        // Without settings the window keeps its default centred bounds, the reference for the
        // cases below.
        centred = window->getBounds();
    }
    // The saved 900 by 900 size is ignored; only the position of 100, 120 is used.
    settings.open().setValue (StandaloneFilterWindow::mainWindowPosKey, "100 120 900 900");
    {
        const auto window = makeWindow (&settings.open());
        EXPECT_EQ (window->getBounds(), centred.withPosition (100, 120));
    }
    // Each form is wrong in its own way: too few or too many fields, words, a number that
    // overflows, a hexadecimal field, or trailing fields.
    for (const char* malformed : { "", "abc", "100 120 650", "fs", "100 120 650 524 extra",
                                   "99999999999 0 650 524", "0x10 20 650 524", "100 120 650 524 frame 1 2 3" })
    {
        // Each value replaces the one before, so each window sees just one malformed form.
        settings.open().setValue (StandaloneFilterWindow::mainWindowPosKey, malformed);
        const auto window = makeWindow (&settings.open());
        EXPECT_EQ (window->getBounds(), centred) << malformed;
    }
}
} // namespace
