#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

// The "Audio Settings" dialog: the framework's device selector on the application's
// device manager, shown modally. Device changes apply at once while it is open.
namespace AudioSettingsDialog
{
constexpr int selectorWidth = 500;
constexpr int selectorHeight = 400;

// The selector: 0 to 2 input and 0 to 2 output channels, no MIDI inputs or output,
// channels one by one (not in stereo pairs), advanced options shown, 500 x 400.
std::unique_ptr<juce::AudioDeviceSelectorComponent> createSelector (juce::AudioDeviceManager& deviceManager);

// Sets the dialog's options around a new selector, which the dialog owns: title
// "Audio Settings", light grey background, closed by the escape key, native title
// bar, not resizable.
void fillOptions (juce::DialogWindow::LaunchOptions& options, juce::AudioDeviceManager& deviceManager);

// Shows the dialog and returns once the user has closed it (a nested modal loop), or
// once the program quits, having closed it then.
void run (juce::AudioDeviceManager& deviceManager);
} // namespace AudioSettingsDialog
