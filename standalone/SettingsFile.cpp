#include "standalone/SettingsFile.h"

#include "processor/BoundedInput.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isNameWithinBounds (const juce::String& text)
{
    return text.length() <= SettingsFile::DeviceState::maxNameLength;
}

bool isChannelMask (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= SettingsFile::DeviceState::maxChannels
           && text.containsOnly ("01");
}

bool isSampleRate (const juce::String& text)
{
    if (text.length() > 32 || ! text.containsOnly ("0123456789.eE+-"))
        return false;
    const double rate = text.getDoubleValue();
    return std::isfinite (rate) && rate >= SettingsFile::DeviceState::minSampleRate
           && rate <= SettingsFile::DeviceState::maxSampleRate;
}

bool isBufferSize (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= 6 && text.containsOnly ("0123456789")
           && text.getIntValue() >= 1 && text.getIntValue() <= SettingsFile::DeviceState::maxBufferSize;
}

// The attributes of a device choice that the framework reads, each with its check.
struct DeviceField
{
    const char* name;
    bool (*isWithinBounds) (const juce::String&);
};

constexpr DeviceField deviceFields[] {
    { "deviceType", isNameWithinBounds },
    { "audioDeviceName", isNameWithinBounds },
    { "audioInputDeviceName", isNameWithinBounds },
    { "audioOutputDeviceName", isNameWithinBounds },
    { "audioDeviceRate", isSampleRate },
    { "audioDeviceBufferSize", isBufferSize },
    { "audioDeviceInChans", isChannelMask },
    { "audioDeviceOutChans", isChannelMask },
    { "defaultMidiOutput", isNameWithinBounds },
    { "defaultMidiOutputDevice", isNameWithinBounds },
};

constexpr DeviceField midiInputFields[] {
    { "name", isNameWithinBounds },
    { "identifier", isNameWithinBounds },
};

template <size_t count>
void copyFields (const juce::XmlElement& from, juce::XmlElement& to, const DeviceField (&fields)[count])
{
    for (const auto& field : fields)
        if (from.hasAttribute (field.name))
            if (const auto value = from.getStringAttribute (field.name); field.isWithinBounds (value))
                to.setAttribute (field.name, value);
}
} // namespace

namespace SettingsFile
{
std::unique_ptr<juce::XmlElement> boundDeviceState (const juce::XmlElement& state)
{
    if (! state.hasTagName ("DEVICESETUP"))
        return nullptr;
    auto bounded = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    copyFields (state, *bounded, deviceFields);

    int midiInputs = 0;
    for (auto* input : state.getChildWithTagNameIterator ("MIDIINPUT"))
        if (++midiInputs <= DeviceState::maxMidiInputs)
            copyFields (*input, *bounded->createNewChildElement ("MIDIINPUT"), midiInputFields);
    return bounded;
}

juce::PropertiesFile::Options makeOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    // The framework puts a folder name below the home directory on Linux, where the
    // maker's folder "Talven" would be a visible folder of its own (~/Talven). Settings
    // belong in ~/.config, so the folder name carries that prefix. The all-users
    // fallback, only ever read, becomes /var/.config/Talven.
    options.folderName = ".config/Talven";
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

bool isSafeToRead (const juce::File& file)
{
    juce::MemoryBlock content;
    switch (BoundedInput::readRegularFile (file, sizeLimit, content))
    {
        case BoundedInput::FileStatus::missing:
            return true; // nothing the framework could read either
        case BoundedInput::FileStatus::ok:
            break;
        case BoundedInput::FileStatus::notRegular:
        case BoundedInput::FileStatus::tooLarge:
        case BoundedInput::FileStatus::unreadable:
            return false;
    }
    const auto* bytes = static_cast<const char*> (content.getData());
    if (std::count (bytes, bytes + content.getSize(), '&') > maxReferences)
        return false;

    const auto document = BoundedInput::parseXml (content.getData(), content.getSize(), sizeLimit);
    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return false;

    // The framework parses every value as XML again whenever it writes the file, with its
    // own reader, which follows nesting as deep as it goes. A value that looks like
    // markup must therefore be a plainly well-formed document too.
    for (auto* value : document->getChildIterator())
    {
        const auto text = value->getStringAttribute ("val");
        if (! text.containsChar ('<'))
            continue;
        const auto utf8 = text.toStdString();
        if (BoundedInput::parseXml (utf8.data(), utf8.size(), sizeLimit) == nullptr)
            return false;
    }
    return true;
}

juce::File setAsideLocation (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".unusable");
}

bool prepareForReading (const juce::PropertiesFile::Options& options)
{
    for (const bool allUsers : { false, true })
    {
        auto fileOptions = options;
        fileOptions.commonToAllUsers = allUsers;
        const auto file = fileOptions.getDefaultFile();
        if (isSafeToRead (file))
            continue;

        const auto aside = setAsideLocation (file);
        if (aside.exists() && ! aside.deleteRecursively())
            return false;
        if (! file.moveFileTo (aside) || ! isSafeToRead (file))
            return false;
    }
    return true;
}
} // namespace SettingsFile
