#pragma once

// Helpers shared by the standalone application's tests: settings files in a temporary
// folder, the saved device choice of the test JACK server, and processor states.

#include "processor/PresetTestSupport.h"
#include "processor/ProcessorTestSupport.h"
#include "standalone/FilterStateText.h"
#include "standalone/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace standalonetest
{
using Processor = HollowmereSaltmeranAudioProcessor;

// The device choice that opens the test JACK server's ports (its clients are "system").
inline const char* const jackDeviceState =
    "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\"/>";

// A settings file in a folder of its own, opened as the application opens its own.
class SettingsFixture
{
public:
    SettingsFixture() : file (folder.get().getChildFile ("HollowmereSaltmeran.settings")) {}

    juce::PropertiesFile& open()
    {
        if (settings == nullptr)
            settings = std::make_unique<juce::PropertiesFile> (file, SettingsFile::makeOptions ("HollowmereSaltmeran"));
        return *settings;
    }

    // Closes the settings (writing what is unsaved) and reads the file back.
    std::unique_ptr<juce::XmlElement> closeAndRead()
    {
        settings.reset();
        return juce::parseXML (file);
    }

    // The value of `key` in a document read back, or "" when it is absent.
    static juce::String valueIn (const juce::XmlElement& document, const juce::String& key)
    {
        for (auto* value : document.getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getFirstChildElement() != nullptr
                           ? value->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                           : value->getStringAttribute ("val");
        return {};
    }

    static bool hasKey (const juce::XmlElement& document, const juce::String& key)
    {
        for (auto* value : document.getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return true;
        return false;
    }

    TemporaryFolder folder;
    juce::File file;

private:
    std::unique_ptr<juce::PropertiesFile> settings;
};

inline juce::MemoryBlock stateOf (Processor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// The saved text of a processor whose program 5 is current, with "ampGain" at `gain`.
inline juce::String changedStateText (float gain)
{
    Processor processor;
    processor.setCurrentProgram (5);
    proctest::setParameter (processor, ampGain, gain);
    return FilterStateText::encode (stateOf (processor));
}

// The initial state of a new processor.
inline juce::MemoryBlock initialState()
{
    Processor processor;
    return stateOf (processor);
}
} // namespace standalonetest
