#include "standalone/AudioSettingsDialog.h"

namespace AudioSettingsDialog
{
std::unique_ptr<juce::AudioDeviceSelectorComponent> createSelector (juce::AudioDeviceManager& deviceManager)
{
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager,
                                                                         0, 2,   // input channels
                                                                         0, 2,   // output channels
                                                                         false,  // MIDI inputs
                                                                         false,  // MIDI output
                                                                         false,  // stereo pairs
                                                                         false); // advanced options behind a button
    selector->setSize (selectorWidth, selectorHeight);
    return selector;
}

void fillOptions (juce::DialogWindow::LaunchOptions& options, juce::AudioDeviceManager& deviceManager)
{
    options.dialogTitle = TRANS ("Audio Settings");
    options.dialogBackgroundColour = juce::Colour (0xfff0f0f0);
    options.content.setOwned (createSelector (deviceManager).release());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
}

void run (juce::AudioDeviceManager& deviceManager)
{
    juce::DialogWindow::LaunchOptions options;
    fillOptions (options, deviceManager);
    // The dialog deletes itself once the user has closed it.
    juce::Component::SafePointer<juce::DialogWindow> dialog (options.launchAsync());
    if (dialog != nullptr)
        dialog->runModalLoop();
    // A quit (the window's close button, a stop signal) ends the loop with the dialog
    // still open: it goes now, while the device manager its selector refers to exists,
    // rather than with the framework's leftovers after the program has shut down.
    delete dialog.getComponent();
}
} // namespace AudioSettingsDialog
