#include "standalone/SettingsFile.h"

#include "processor/BoundedInput.h"

#include <algorithm>

namespace SettingsFile
{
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
