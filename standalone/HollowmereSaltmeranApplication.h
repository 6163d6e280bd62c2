#pragma once

#include "standalone/QuitSignals.h"
#include "standalone/SingleInstanceLock.h"
#include "standalone/StandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The standalone program: opens the settings file, installs the default look-and-feel,
// creates the main window and serves its menu's command; one instance at a time for
// each user (the framework's own check, one lock file for the whole machine, is not
// used: it would keep every other user out).
class HollowmereSaltmeranApplication : public juce::JUCEApplication
{
public:
    HollowmereSaltmeranApplication();
    ~HollowmereSaltmeranApplication() override;

    const juce::String getApplicationName() override { return "HollowmereSaltmeran"; }
    const juce::String getApplicationVersion() override { return "1.1.3"; }
    // Another instance of the same user's is refused by `instanceLock`, before anything
    // is made; the framework's machine-wide check stays off.
    bool moreThanOneInstanceAllowed() override { return true; }
    bool initialiseApp() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    // The running application and what it shares with its window.
    static HollowmereSaltmeranApplication& getApp();
    static juce::ApplicationProperties* getAppProperties(); // null when the settings cannot be used
    static juce::ApplicationCommandManager& getCommandManager();

    static constexpr const char* windowTitle = "Talven Hollowmere Saltmeran";

private:
    SingleInstanceLock instanceLock;
    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<juce::ApplicationProperties> appProperties;
    juce::LookAndFeel_V3 lookAndFeel;
    std::unique_ptr<StandaloneFilterWindow> filterWindow;
    std::unique_ptr<QuitSignals> quitSignals;
};
