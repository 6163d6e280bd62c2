/*
 * Reads a fixed-size binary preset record and turns it into the current parameter set. A record
 * comes from a preset file or from an older host state block, either a single program or a bank of
 * ProgramRecord::numPrograms records behind an 8-byte header. parseRecord pulls the fields out,
 * and convertValue maps each stored value onto today's range and then through
 * PresetValueRule::sanitise. A file load sets the live parameters and notifies the host. A chunk
 * restore writes both channels of the program table and then selects the program so the restore
 * takes effect. legacyPresetDataDiffers compares a file's converted values with the live ones.
 */
#include "processor/LegacyPresets.h"

#include "processor/BoundedInput.h"
#include "processor/ParameterTable.h"
#include "processor/PresetHost.h"
#include "processor/PresetPaths.h"
#include "processor/PresetValueRule.h"
#include "processor/ProgramRecord.h"

#include <cmath>
#include <cstring>

namespace
{
// A record's fields sit at fixed offsets: six identifying bytes, the version word at 6, a 28-byte
// name at 8, four-byte floats from 36, the cabinet panel word at 212 and a 260-byte path at 216.
constexpr unsigned char magic[6] { 'Q', 'T', 'H', 'S', '1', 0 };
constexpr std::size_t versionOffset = 6;
constexpr std::size_t nameOffset = 8;
constexpr std::size_t nameSize = 28;
constexpr std::size_t valuesOffset = 36;
constexpr std::size_t cabinetPanelOffset = 212;
constexpr std::size_t pathOffset = 216;
constexpr std::size_t pathSize = 260;
// A bank block has this many header bytes before its first record, and its version word sits at
// versionOffset like a record's.
constexpr std::size_t bankHeaderSize = 8;
// The wrapper of the current host state blocks starts with these bytes ("VC2!").
constexpr unsigned char wrapperMagic[4] { 'V', 'C', '2', '!' };

std::uint16_t littleEndianWord (const unsigned char* bytes) noexcept
{
    // Always read as little-endian, whatever the machine: bytes 01 00 give 1 and 00 01 give 256.
    return static_cast<std::uint16_t> (bytes[0] | (bytes[1] << 8));
}

// A text field: one character per byte (ISO 8859-1), cut at the first zero byte or at
// the field's end.
juce::String latin1Field (const unsigned char* bytes, std::size_t size)
{
    // The buffer holds the longest field plus its terminator, and the length < pathSize guard
    // keeps a larger `size` from overrunning it. Each byte 0 to 255 becomes the code point of the
    // same number.
    juce::juce_wchar characters[pathSize + 1] {};
    std::size_t length = 0;
    while (length < size && length < pathSize && bytes[length] != 0)
    {
        characters[length] = static_cast<juce::juce_wchar> (bytes[length]);
        ++length;
    }
    characters[length] = 0;
    return juce::String (juce::CharPointer_UTF32 (characters));
}

float storedFloat (const unsigned char* bytes, bool bigEndian) noexcept
{
    unsigned char ordered[4] {};
    // The bytes are reversed when `bigEndian` is set and then read in the machine's own order.
    // memcpy rather than a pointer cast avoids any alignment or aliasing rule on the byte buffer.
    for (int i = 0; i < 4; ++i)
        ordered[i] = bytes[bigEndian ? 3 - i : i];
    float value = 0.0f;
    std::memcpy (&value, ordered, sizeof value);
    return value;
}

bool startsWithWrapperMagic (const unsigned char* bytes, std::size_t size) noexcept
{
    return size >= sizeof wrapperMagic && std::memcmp (bytes, wrapperMagic, sizeof wrapperMagic) == 0;
}

// Both channels of `program` from one record, straight into the table.
void storeRecord (PresetHost& host, int program, const LegacyPresetRecord& record)
{
    // The same preset path and IR path go into both channels. A path that is not absolute, or the
    // literal "empty", is stored as an empty path, which names no response.
    const auto presetPath = PresetPaths::confine (record.name + ".tsp");
    // An older record's path is a full path; anything else names no file.
    const auto irPath = record.irPath == "empty" || ! juce::File::isAbsolutePath (record.irPath)
                          ? juce::String()
                          : record.irPath;
    for (int channel = 0; channel < 2; ++channel)
    {
        host.setStoredPresetPath (program, channel, presetPath);
        for (int parameter = 0; parameter < ParameterTable::count; ++parameter)
        {
            // Parameters past the record's values start from 0, so they end at whatever
            // convertValue and sanitise make of 0.
            const float stored = parameter < LegacyPresetRecord::numValues ? record.values[parameter] : 0.0f;
            host.setStoredValue (program, channel, parameter, LegacyPresets::convertValue (parameter, stored));
        }
        host.setStoredIrPath (program, channel, irPath);
    }
}

bool readFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    return BoundedInput::readRegularFile (file, BoundedInput::presetFileLimit, bytes) == BoundedInput::FileStatus::ok;
}

// Older records store some switches inverted: onWhenZero turns 0 into 1 and anything else into 0,
// while offWhenPositive turns 0.5 into 0 and 0 or a negative value into 1.
float onWhenZero (float v) noexcept { return v == 0.0f ? 1.0f : 0.0f; }
float onWhenPositive (float v) noexcept { return v > 0.0f ? 1.0f : 0.0f; }
float offWhenPositive (float v) noexcept { return v > 0.0f ? 0.0f : 1.0f; }
} // namespace

namespace LegacyPresets
{
// Fails only on null or short data. The identifying bytes and the version are recorded rather than
// checked, so each caller decides what it accepts.
bool parseRecord (const void* data, std::size_t size, bool bigEndian, LegacyPresetRecord& record)
{
    if (data == nullptr || size < LegacyPresetRecord::size)
        return false;
    const auto* bytes = static_cast<const unsigned char*> (data);
    record.magicMatches = std::memcmp (bytes, magic, sizeof magic) == 0;
    record.versionWord = littleEndianWord (bytes + versionOffset);
    record.name = latin1Field (bytes + nameOffset, nameSize);
    for (int i = 0; i < LegacyPresetRecord::numValues; ++i)
        record.values[i] = storedFloat (bytes + valuesOffset + 4 * static_cast<std::size_t> (i), bigEndian);
    record.cabinetPanel = littleEndianWord (bytes + cabinetPanelOffset);
    record.irPath = latin1Field (bytes + pathOffset, pathSize);
    return true;
}

float convertValue (int parameter, float v) noexcept
{
    float converted = v;
    // Stepped choices are rounded up onto their steps. For ampType, 0.3 gives ceil (0.6) = 1,
    // times 0.5 = 0.5. For cabType, 0.3 gives ceil (1.2) = 2, times 0.25 = 0.5. For micType, 0.5
    // gives ceil (1.5) = 2, over 3 = 2/3.
    switch (parameter)
    {
        case bypass: case ampChannel: case cabIrType: case micAngle1: case micAngle2:
            converted = onWhenPositive (v);
            break;
        case gateOn: case hiq: case ampOn: case fxOn: case fxSync: case micPhase1: case micPhase2: case limiterOn:
            converted = onWhenZero (v);
            break;
        case cabOn1: case cabOn2:
            converted = offWhenPositive (v);
            break;
        case inChannel:
            // Stored 0 stays 0, anything up to 0.5 becomes 1/3, and above that 2/3, so the top
            // step is never reached from a value of 1 or less.
            converted = std::ceil (v * 2.0f) / 3.0f;
            break;
        case ampType:
            converted = std::ceil (v * 2.0f) * 0.5f;
            break;
        case cabType1: case cabType2:
            converted = std::ceil (v * 4.0f) * 0.25f;
            break;
        case micType1: case micType2:
            converted = std::ceil (v * 3.0f) / 3.0f;
            break;
        case autoResample:
            // Always switched off, whatever the record holds.
            converted = 0.0f;
            break;
        default:
            break;
    }
    return PresetValueRule::sanitise (parameter, converted);
}

bool isLegacyPresetData (const void* data, std::size_t size) noexcept
{
    return data != nullptr && size >= sizeof magic && std::memcmp (data, magic, sizeof magic) == 0;
}

int loadLegacyPresetData (PresetHost& host, const void* data, std::size_t size)
{
    // A file that starts like an older preset but is shorter than a record is refused
    // rather than read from bytes that are not there.
    LegacyPresetRecord record;
    // Only records with the identifying bytes are read here. The values go out through the
    // host-notifying setter, the record's IR path is not used and the active one is cleared, and
    // the change events are raised after every value is set.
    if (! isLegacyPresetData (data, size) || ! parseRecord (data, size, host.isHostBigEndian(), record))
        return notLegacy;

    for (int parameter = 0; parameter < ParameterTable::count; ++parameter)
    {
        const float stored = parameter < LegacyPresetRecord::numValues ? record.values[parameter] : 0.0f;
        host.setParameterNotifyingHostValue (parameter, convertValue (parameter, stored));
    }
    host.setCabinetPanelVisible (record.cabinetPanel != 0);
    host.setActiveIrPath ({});
    host.raiseParametersChanged();
    host.raiseIrPathChanged();
    return legacyLoaded;
}

int loadLegacyPresetFile (PresetHost& host, const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readFile (file, bytes))
        return notLegacy;
    return loadLegacyPresetData (host, bytes.getData(), bytes.getSize());
}

bool legacyPresetDataDiffers (const PresetHost& host, const void* data, std::size_t size)
{
    LegacyPresetRecord record;
    if (! isLegacyPresetData (data, size) || ! parseRecord (data, size, host.isHostBigEndian(), record))
        return false;
    // Only version 1, read in either byte order (1 or 256), is compared; any other version counts
    // as no difference.
    if (record.versionWord != 1 && record.versionWord != 256)
        return false;

    for (int parameter = 0; parameter < LegacyPresetRecord::numValues; ++parameter)
    {
        // These two are never compared, so a file that differs only in them counts as equal.
        if (parameter == micRatio || parameter == outputVol)
            continue;
        const float converted = convertValue (parameter, record.values[parameter]);
        const float current = host.getParameterValue (parameter);
        int multiplier = 0;
        switch (parameter)
        {
            case inChannel: case micType1: case micType2: multiplier = 3; break;
            case ampType: multiplier = 2; break;
            case cabType1: case cabType2: multiplier = 4; break;
            default: break;
        }
        const double distance = std::fabs (static_cast<double> (converted) - static_cast<double> (current));
        // The ceiling of any positive distance is at least 1, so for the stepped parameters any
        // nonzero distance counts. Other parameters must differ by at least 0.0001. For example,
        // converted 0.5 against a current 0.5 gives 0 and is equal.
        const bool differs = multiplier > 0 ? std::ceil (distance * multiplier) >= 1.0 : distance >= 1.0e-4;
        if (differs)
            return true;
    }
    return false;
}

bool legacyPresetDiffers (const PresetHost& host, const juce::File& file)
{
    juce::MemoryBlock bytes;
    return readFile (file, bytes) && legacyPresetDataDiffers (host, bytes.getData(), bytes.getSize());
}

bool loadLegacyProgramChunk (PresetHost& host, const void* data, int sizeInBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    // A program chunk is recognised by shape alone: exactly one record long, not starting with the
    // wrapper's bytes, and with version word 1. The identifying bytes are not checked.
    if (bytes == nullptr || sizeInBytes != static_cast<int> (LegacyPresetRecord::size)
        || startsWithWrapperMagic (bytes, LegacyPresetRecord::size) || littleEndianWord (bytes + versionOffset) != 1)
        return false;

    LegacyPresetRecord record;
    // The size is already known to be a full record here, so the parse cannot fail and its result
    // is not needed.
    parseRecord (bytes, LegacyPresetRecord::size, host.isHostBigEndian(), record);
    const int program = host.getCurrentProgramIndex();
    storeRecord (host, program, record);
    // Storing the record only fills the table; selecting the current program again applies it.
    host.selectProgram (program);
    return true;
}

bool loadLegacyBankChunk (PresetHost& host, const void* data, int sizeInBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    // A bank chunk must be exactly bankSize bytes, with the same wrapper and version tests as a
    // program chunk.
    if (bytes == nullptr || sizeInBytes != static_cast<int> (bankSize) || startsWithWrapperMagic (bytes, bankSize)
        || littleEndianWord (bytes + versionOffset) != 1)
        return false;

    for (int program = 0; program < ProgramRecord::numPrograms; ++program)
    {
        LegacyPresetRecord record;
        // The records follow the header back to back: program 2 starts at 8 + 2 *
        // LegacyPresetRecord::size.
        parseRecord (bytes + bankHeaderSize + LegacyPresetRecord::size * static_cast<std::size_t> (program),
                     LegacyPresetRecord::size, host.isHostBigEndian(), record);
        storeRecord (host, program, record);
    }
    // The restored bank takes effect at once, like every other restore.
    host.selectProgram (host.getCurrentProgramIndex());
    return true;
}
} // namespace LegacyPresets
