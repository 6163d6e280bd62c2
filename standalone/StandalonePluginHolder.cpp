#include "standalone/StandalonePluginHolder.h"

#include "processor/BoundedInput.h"
#include "standalone/AudioSettingsDialog.h"
#include "standalone/FilterStateText.h"
#include "standalone/SettingsFile.h"

namespace
{
constexpr int channelsWanted = 2;
constexpr double initialSampleRate = 44100.0;
constexpr int initialBlockSize = 512;
} // namespace

StandalonePluginHolder::StandalonePluginHolder (juce::PropertiesFile* settingsToUse, ProcessorFactory factoryToUse)
    : settings (settingsToUse), factory (std::move (factoryToUse))
{
    createPlugin();
    startPlaying();
    reloadPluginState();
    connectPlayer();
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    savePluginState();
    deletePlugin();
    stopPlaying();
}

void StandalonePluginHolder::createPlugin()
{
    processor = factory ? factory() : std::make_unique<HollowmereSaltmeranAudioProcessor>();
    processor->setPlayConfigDetails (channelsWanted, channelsWanted, initialSampleRate, initialBlockSize);
}

void StandalonePluginHolder::deletePlugin()
{
    clearPlayerProcessor();
    processor.reset();
}

void StandalonePluginHolder::clearPlayerProcessor()
{
    // The player swaps under its own lock, so the audio thread never sees the
    // processor half attached or after it is gone.
    player.setProcessor (nullptr);
}

void StandalonePluginHolder::connectPlayer()
{
    player.setProcessor (processor.get());
}

void StandalonePluginHolder::startPlaying()
{
    deviceManager.addAudioCallback (&player);
    deviceManager.addMidiInputDeviceCallback ({}, &player); // every enabled MIDI input
    reloadAudioDeviceState();
}

void StandalonePluginHolder::stopPlaying()
{
    saveAudioDeviceState();
    deviceManager.removeAudioCallback (&player);
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
}

void StandalonePluginHolder::reloadAudioDeviceState()
{
    // The saved choice goes through the strict parser (the framework's own would follow
    // a hostile document as deep as it nests), and its fields are held to what a real
    // device has before the framework reads them.
    std::unique_ptr<juce::XmlElement> savedState;
    if (settings != nullptr)
    {
        const auto text = settings->getValue (audioDeviceStateKey).toStdString();
        if (const auto document = BoundedInput::parseXml (text.data(), text.size(), SettingsFile::sizeLimit))
            savedState = SettingsFile::boundDeviceState (*document);
    }
    // Without a usable saved device the default one opens; without any device the
    // program runs silent until one is chosen in the dialog. The error text is of no use
    // to anyone here.
    deviceManager.initialise (channelsWanted, channelsWanted, savedState.get(), true, {}, nullptr);
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;
    const auto state = deviceManager.createStateXml(); // null until a device was chosen
    settings->setValue (audioDeviceStateKey, state.get());
    writeSettingsIfNeeded();
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;
    // Text that is not the framework's base64 form is ignored; a block that is not a
    // state block is refused by the processor's own reader, which bounds and checks it
    // as it does a host's.
    juce::MemoryBlock state;
    if (FilterStateText::decode (settings->getValue (filterStateKey), state))
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    settings->setValue (filterStateKey, FilterStateText::encode (state));
    settings->saveIfNeeded();
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    AudioSettingsDialog::run (deviceManager);
    saveAudioDeviceState();
}

void StandalonePluginHolder::writeSettingsIfNeeded()
{
    const juce::ScopedLock lock (settings->getLock());
    settings->saveIfNeeded();
}
