#pragma once

#include "standalone/X11RepeatedConfigureFilter.h"
#include "standalone/FixedSizeConstrainer.h"
#include "standalone/FixedWindowSizeHints.h"
#include "standalone/StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The application's one window: the processor's editor in a fixed 650 x 500 area below
// a menu bar with the single menu "Preference" and its entry "Audio Settings". Owns the
// plug-in holder (and through it the processor and the audio device). Not resizable,
// no maximise button; the position is kept in the settings as "mainWindowPos".
class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::MenuBarModel,
                               public juce::ApplicationCommandTarget
{
public:
    enum CommandIDs
    {
        audioSettingsCommandID = 0x30000
    };

    static constexpr const char* mainWindowPosKey = "mainWindowPos";

    // `settings` (null when the settings file cannot be used) and `commandManager` are
    // the application's and outlive the window. The window shows itself.
    StandaloneFilterWindow (const juce::String& title,
                            juce::Colour backgroundColour,
                            juce::PropertiesFile* settings,
                            juce::ApplicationCommandManager& commandManager,
                            StandalonePluginHolder::ProcessorFactory factory = {});
    ~StandaloneFilterWindow() override;

    // juce::DocumentWindow
    void resized() override;
    void closeButtonPressed() override;

    // juce::MenuBarModel
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    // juce::ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    HollowmereSaltmeranAudioProcessor* getAudioProcessor() const noexcept;
    StandalonePluginHolder& getPluginHolder() noexcept { return *pluginHolder; }

    void createEditorComp();
    void deleteEditorComp();

    // The size of the editor area.
    const int contentWidth = 650;
    const int contentHeight = 500;

private:
    // Holds the window at the editor area's size plus the menu bar.
    void fixSize();
    void restoreSavedPosition();

    juce::PropertiesFile* const settings;
    juce::ApplicationCommandManager& commandManager;
    FixedSizeConstrainer fixedSize;
    std::unique_ptr<FixedWindowSizeHints> fixedSizeHints;
    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    // The window has the native title bar: the window manager's repeated configures of
    // it would close its menus and the editor's lists as soon as they open.
    X11RepeatedConfigureFilter repeatedConfigures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
