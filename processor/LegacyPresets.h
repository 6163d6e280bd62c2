#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

class PresetHost;

// One channel of the older binary preset format (476 bytes, little-endian), decoded.
struct LegacyPresetRecord
{
    static constexpr std::size_t size = 476;
    static constexpr int numValues = 44;

    bool magicMatches = false;      // bytes 0..5 are "QTHS1" and a zero byte
    std::uint16_t versionWord = 0;  // bytes 6..7 as a little-endian 16-bit value
    juce::String name;              // bytes 8..35, ISO 8859-1, cut at a zero byte or the field's end
    float values[numValues] {};     // bytes 36..211, parameters 0..43 in the older ranges
    std::uint16_t cabinetPanel = 0; // bytes 212..213
    juce::String irPath;            // bytes 216..475, as the name
};

// Readers of the older binary presets: preset files and the host's bank and program blocks.
namespace LegacyPresets
{
constexpr std::size_t bankSize = 11432;
constexpr int legacyLoaded = 6;
constexpr int notLegacy = 7;

// Decodes a record from the first 476 bytes; false when fewer bytes are given.
bool parseRecord (const void* data, std::size_t size, bool bigEndian, LegacyPresetRecord& record);

// A stored value of parameter 0..43 converted from the older range into the current one
// and made safe (PresetValueRule); parameter 44 is always 0.
float convertValue (int parameter, float stored) noexcept;

// True when `data` starts like an older binary preset file (the magic).
bool isLegacyPresetData (const void* data, std::size_t size) noexcept;

// The preset-file reader on bytes already read, and on a file: 6 when applied to the
// current channel, 7 when not an older preset (nothing changed).
int loadLegacyPresetData (PresetHost& host, const void* data, std::size_t size);
int loadLegacyPresetFile (PresetHost& host, const juce::File& file);

// True when the older preset's values differ from the current channel; false when they
// match or the bytes / the file are no such preset.
bool legacyPresetDataDiffers (const PresetHost& host, const void* data, std::size_t size);
bool legacyPresetDiffers (const PresetHost& host, const juce::File& file);

// The host's older blocks: a program record of exactly 476 bytes, a bank of exactly
// 11432 bytes, each with the version word 1 at bytes 6..7; false (nothing changed) for
// anything else.
bool loadLegacyProgramChunk (PresetHost& host, const void* data, int sizeInBytes);
bool loadLegacyBankChunk (PresetHost& host, const void* data, int sizeInBytes);
} // namespace LegacyPresets
