#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class PresetHost;

// Loading, comparing and saving ".tsp" preset files for the current channel.
namespace PresetFiles
{
// Results of loadPresetFile.
enum LoadResult
{
    notAPreset = 0,
    presetLoaded = 1,
    otherProduct = 2,
    newerPresetLoaded = 4,
    legacyPresetLoaded = 6
};

// Applies a preset file (an older binary preset or a "talvenPatch" document) to the
// current program's active channel. The file is read only when it is a regular file of
// at most 1 MiB.
int loadPresetFile (PresetHost& host, const juce::File& file);

// True when a preset-file document differs from the current channel; takes the document.
bool presetXmlDiffers (const PresetHost& host, std::unique_ptr<juce::XmlElement> document);

// The same for a file: an older binary preset is compared by LegacyPresets, anything else
// is parsed; false for anything that cannot be read.
bool presetFileDiffers (const PresetHost& host, const juce::File& file);

// Writes the current channel as a preset file (UTF-8 XML with a declaration). The file
// is written whole into a temporary file first and then moved over the target, so a
// failed save leaves the old file intact; false when anything failed.
bool savePreset (const PresetHost& host, const juce::File& file);
} // namespace PresetFiles
