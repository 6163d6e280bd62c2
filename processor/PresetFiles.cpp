/*
 * Loads, compares and saves preset files for a PresetHost. A file is read once into memory under
 * the preset size limit. Loading tries the older binary reader first, refuses bytes that carry the
 * older magic but were not taken, and otherwise parses XML for PresetXml. Comparing takes the same
 * split and checks each element under the Properties sections against the current channel. Saving
 * writes the host's state XML to a temporary file that then replaces the target.
 */
#include "processor/PresetFiles.h"

#include "processor/BoundedInput.h"
#include "processor/LegacyPresets.h"
#include "processor/PresetHost.h"
#include "processor/PresetPaths.h"
#include "processor/PresetXml.h"

#include <cmath>

namespace
{
using PresetXml::ValueKind;

// Succeeds only for a regular file read whole within presetFileLimit; any other status counts as
// unreadable.
bool readPresetBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    return BoundedInput::readRegularFile (file, BoundedInput::presetFileLimit, bytes) == BoundedInput::FileStatus::ok;
}

std::unique_ptr<juce::XmlElement> parsePreset (const juce::MemoryBlock& bytes)
{
    return BoundedInput::parseXml (bytes.getData(), bytes.getSize(), BoundedInput::presetFileLimit);
}

juce::String firstAttribute (const juce::XmlElement& element)
{
    // The first attribute serves as the element's id, whatever its name.
    return element.getNumAttributes() > 0 ? element.getAttributeValue (0) : juce::String();
}

// One element of the document against the current channel.
bool elementDiffers (const PresetHost& host, const juce::XmlElement& element)
{
    const auto id = firstAttribute (element);
    const auto text = element.getAllSubText();
    if (id == "irPath")
        return host.getActiveIrPath() != text;

    const auto* entry = PresetXml::findEntry (id);
    // Ids without a table entry are skipped, so unknown elements never mark the preset as
    // modified.
    if (entry == nullptr)
        return false;

    // The file's side is decoded exactly as loading decodes it, so a file loaded a moment
    // ago never shows as modified. A NaN on either side never counts as a difference.
    const float current = host.getParameterValue (entry->parameter);
    switch (entry->kind)
    {
        case ValueKind::boolean:
            // Any current value above 0 counts as on, and only the exact text "true" counts as on
            // in the file.
            return (current > 0.0f ? 1 : 0) != (text == "true" ? 1 : 0);
        case ValueKind::choice:
        {
            // The current value 0.5 with multiplier 2 gives ceil(1.0) = 1, which equals a stored
            // index 1, so there is no difference.
            const float multiplier = static_cast<float> (entry->choiceMultiplier);
            const float difference = std::ceil (current * multiplier)
                                   - static_cast<float> (PresetXml::decodeChoiceIndex (*entry, text));
            return std::fabs (difference) > 1.0e-4f;
        }
        case ValueKind::number:
        default:
            return std::fabs (current - PresetXml::decodeValue (*entry, text)) >= 1.0e-5f;
    }
}

// A temporary file beside the target, written whole and then moved over it.
bool writeWhole (const juce::File& file, const juce::String& text)
{
    // If any step fails, the function returns before the move, so the target stays untouched.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        if (! out.writeText (text, false, false, nullptr))
            return false;
        // Flushed inside the block so write errors show in the status, and the stream closes
        // before the move.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

namespace PresetFiles
{
int loadPresetFile (PresetHost& host, const juce::File& file)
{
    // The file is read once; a local document holds what it parses.
    juce::MemoryBlock bytes;
    if (! readPresetBytes (file, bytes))
        return notAPreset;
    // Any answer other than 6 means nothing was applied, so the older magic is checked next and
    // then XML.
    if (LegacyPresets::loadLegacyPresetData (host, bytes.getData(), bytes.getSize()) == LegacyPresets::legacyLoaded)
        return legacyPresetLoaded;
    if (LegacyPresets::isLegacyPresetData (bytes.getData(), bytes.getSize()))
        return notAPreset; // the older format's magic, but too short to be a record
    return PresetXml::loadStateXml (host, parsePreset (bytes), true);
}

bool presetXmlDiffers (const PresetHost& host, std::unique_ptr<juce::XmlElement> document)
{
    // Root and section tags match case-insensitively; a document with any other root never
    // differs.
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("talvenPatch"))
        return false;
    for (auto* child = document->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (! child->getTagName().equalsIgnoreCase ("Properties"))
            continue;
        for (auto* element = child->getFirstChildElement(); element != nullptr; element = element->getNextElement())
            if (! element->isTextElement() && elementDiffers (host, *element))
                return true;
    }
    return false;
}

bool presetFileDiffers (const PresetHost& host, const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readPresetBytes (file, bytes))
        return false;
    // Bytes with the older magic go only to the legacy comparison, which answers false for a
    // record too short to decode.
    if (LegacyPresets::isLegacyPresetData (bytes.getData(), bytes.getSize()))
        return LegacyPresets::legacyPresetDataDiffers (host, bytes.getData(), bytes.getSize());
    return presetXmlDiffers (host, parsePreset (bytes));
}

bool savePreset (const PresetHost& host, const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;
    const auto document = PresetXml::createStateXml (host, true);
    // The state is built first; a missing parent directory is created, and one that already exists
    // is fine.
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;
    return writeWhole (file, document->toString());
}
} // namespace PresetFiles
