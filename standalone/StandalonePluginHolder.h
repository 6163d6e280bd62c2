#pragma once

#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

// Joins the audio processor to the audio hardware: owns the processor, the audio
// device manager and the player that runs the processor in the device's callback, and
// keeps the processor state ("filterState") and the device choice ("audioDeviceState")
// in the settings file. Everything here runs on the message thread.
//
// Construction creates the processor, opens the device, restores the processor state
// and only then connects the player, so the state is in place before the processor is
// prepared. Destruction saves the state, detaches and deletes the processor, saves the
// device choice and closes the device.
class StandalonePluginHolder
{
public:
    // Makes the processor; the application's makes a HollowmereSaltmeranAudioProcessor.
    using ProcessorFactory = std::function<std::unique_ptr<HollowmereSaltmeranAudioProcessor>()>;

    // `settings` is the application's settings file, or null when it cannot be used;
    // it must outlive the holder.
    explicit StandalonePluginHolder (juce::PropertiesFile* settings, ProcessorFactory factory = {});
    ~StandalonePluginHolder();

    void createPlugin();
    void deletePlugin();
    void clearPlayerProcessor();
    void connectPlayer();

    void startPlaying();
    void stopPlaying();
    void reloadAudioDeviceState();
    void saveAudioDeviceState();

    void reloadPluginState();
    void savePluginState();

    // Runs the "Audio Settings" dialog modally, then stores the device choice at once.
    void showAudioSettingsDialog();

    std::unique_ptr<HollowmereSaltmeranAudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player { false }; // single precision

    static constexpr const char* filterStateKey = "filterState";
    static constexpr const char* audioDeviceStateKey = "audioDeviceState";

private:
    // Writes the settings file now when anything in it is unsaved.
    void writeSettingsIfNeeded();

    juce::PropertiesFile* const settings;
    const ProcessorFactory factory;

    JUCE_DECLARE_NON_COPYABLE (StandalonePluginHolder)
};
