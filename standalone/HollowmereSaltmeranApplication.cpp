#include "standalone/HollowmereSaltmeranApplication.h"

#include "standalone/JackLibraryMessages.h"
#include "standalone/SettingsFile.h"

HollowmereSaltmeranApplication::HollowmereSaltmeranApplication() = default;

HollowmereSaltmeranApplication::~HollowmereSaltmeranApplication()
{
    filterWindow.reset();
    appProperties.reset();
}

bool HollowmereSaltmeranApplication::initialiseApp()
{
    // A second start by the same user ends here, at once and with success, as the
    // framework's check would end it. Without any folder for the lock file the program
    // cannot tell, and starts.
    if (instanceLock.acquire() == SingleInstanceLock::Outcome::heldElsewhere)
        return false;
    // (The framework's application class adds nothing here on this system.)
    return juce::JUCEApplicationBase::initialiseApp();
}

void HollowmereSaltmeranApplication::initialise (const juce::String&)
{
    // Without a display there is nothing to show: end at once, with a failure status.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        setApplicationReturnValue (1);
        quit();
        return;
    }

    JackLibraryMessages::silence();

    // From here on SIGINT and SIGTERM end the program through quit(), so the settings
    // are written as on a close.
    quitSignals = std::make_unique<QuitSignals> ([] { quit(); });

    // A settings file that is no settings file is set aside first, so the framework
    // never reads it; one that cannot be set aside leaves the program without settings.
    const auto options = SettingsFile::makeOptions (getApplicationName());
    if (SettingsFile::prepareForReading (options))
    {
        appProperties = std::make_unique<juce::ApplicationProperties>();
        appProperties->setStorageParameters (options);
    }

    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);

    auto* settings = appProperties != nullptr ? appProperties->getUserSettings() : nullptr;
    filterWindow = std::make_unique<StandaloneFilterWindow> (windowTitle, juce::Colours::black, settings, commandManager);

    commandManager.setFirstCommandTarget (filterWindow.get());
    commandManager.registerAllCommandsForTarget (this);
    commandManager.registerAllCommandsForTarget (filterWindow.get());
    filterWindow->menuItemsChanged();
}

void HollowmereSaltmeranApplication::shutdown()
{
    // Also reached when a second start ends before initialise, with nothing made. A
    // further stop request meanwhile changes nothing: the signals keep going to the
    // message loop until the settings are written.
    filterWindow.reset();
    appProperties.reset(); // writes the file when anything is unsaved
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    quitSignals.reset();
}

void HollowmereSaltmeranApplication::systemRequestedQuit()
{
    quit();
}

HollowmereSaltmeranApplication& HollowmereSaltmeranApplication::getApp()
{
    auto* app = dynamic_cast<HollowmereSaltmeranApplication*> (juce::JUCEApplication::getInstance());
    jassert (app != nullptr);
    return *app;
}

juce::ApplicationProperties* HollowmereSaltmeranApplication::getAppProperties()
{
    return getApp().appProperties.get();
}

juce::ApplicationCommandManager& HollowmereSaltmeranApplication::getCommandManager()
{
    return getApp().commandManager;
}
