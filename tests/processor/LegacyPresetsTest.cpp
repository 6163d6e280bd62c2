/*
 * Tests LegacyPresets, which reads the old 476-byte preset records and 24-record banks. Single
 * records arrive from .tsp files (magic required) or as program chunks (version word only);
 * convertValue maps each stored value onto the current parameter ranges. legacyPresetDiffers
 * compares a file with the active channel, skipping some parameters and using a small tolerance.
 * legacyBank builds a bank in memory: a version word in bytes 6 and 7, then one record every 476
 * bytes from byte 8. Bank and program chunks fill the programs and then re-select the current
 * program once so the restore takes effect.
 */
#include "processor/HostState.h"
#include "processor/LegacyPresets.h"
#include "processor/PresetFiles.h"

#include "PresetTestHost.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The record is all zero except for its IR path, so every value comes through convertValue from
// zero.
TEST (LegacyPresets, AllZeroRecordLoadsAsTheTableSays)
{
    PresetTestHost host;
    host.activeChannel().irPath = "/some/ir.wav";
    const auto bytes = LegacyRecordBytes().setPath ("/path/in/record.wav").vector();
    EXPECT_EQ (LegacyPresets::loadLegacyPresetData (host, bytes.data(), bytes.size()), LegacyPresets::legacyLoaded);

    // For these parameters a stored zero means on, so they load as 1 and every other parameter
    // loads as 0.
    const int onAtZero[] { gateOn, hiq, ampOn, fxOn, fxSync, micPhase1, micPhase2, limiterOn, cabOn1, cabOn2 };
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const bool on = std::find (std::begin (onAtZero), std::end (onAtZero), i) != std::end (onAtZero);
        EXPECT_EQ (host.activeChannel().values[i], on ? 1.0f : 0.0f) << ParameterTable::id (i);
    }
    // The host is told about each parameter once.
    EXPECT_EQ (host.hostNotifications, ParameterTable::count);
    EXPECT_TRUE (host.activeChannel().irPath.isEmpty()); // always emptied by the file loader
    // The record's cabinet-panel field is zero, so the panel ends up hidden.
    EXPECT_FALSE (host.cabinetPanelVisible);
    EXPECT_TRUE (host.parametersChanged && host.irPathChanged);
    // The record's name, with ".tsp" appended, becomes the preset path of channel 0 of program 0.
    EXPECT_EQ (host.programs[0].presetPaths[0], "Clean Reverb.tsp");
}

TEST (LegacyPresets, ConversionOfTheOlderRanges)
{
    struct Case
    {
        int parameter;
        float stored;
        float expected;
    };
    // inChannel and the type selectors move to steps of a third or half (inChannel 0.5 becomes
    // 1/3), on-switches read zero or below as on and above zero as off, and plain values outside
    // 0..1 are clamped.
    const Case cases[] {
        { inChannel, 0.5f, 1.0f / 3.0f }, { inChannel, 1.0f, 2.0f / 3.0f }, { inChannel, 0.2f, 1.0f / 3.0f },
        { inChannel, 0.0f, 0.0f },        { cabType1, 0.3f, 0.5f },         { cabType2, 1.0f, 1.0f },
        { micType1, 0.5f, 2.0f / 3.0f },  { micType2, 0.1f, 1.0f / 3.0f },  { ampType, 0.6f, 1.0f },
        { cabOn1, -1.0f, 1.0f },          { cabOn2, 0.5f, 0.0f },           { gateOn, -1.0f, 0.0f },
        { gateOn, -0.0f, 1.0f },          { bypass, 0.5f, 1.0f },           { bypass, -0.5f, 0.0f },
        { ampChannel, 0.01f, 1.0f },      { micAngle2, 0.0f, 0.0f },        { cabIrType, 1.0f, 1.0f },
        { limiterOn, 0.5f, 0.0f },        { ampGain, 0.25f, 0.25f },        { micRatio, 0.8f, 0.8f },
        { autoResample, 1.0f, 0.0f },
        // A NaN is neither zero nor positive; a non-finite plain value becomes the default.
        { bypass, nan, 0.0f },            { hiq, nan, 0.0f },               { cabOn1, nan, 1.0f },
        { ampGain, nan, ParameterTable::defaultValue (ampGain) },
        { outputVol, std::numeric_limits<float>::infinity(), ParameterTable::defaultValue (outputVol) },
        { ampGain, 7.0f, 1.0f },          { fxDepth, -2.0f, 0.0f },         { inChannel, 9.0f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LegacyPresets::convertValue (c.parameter, c.stored), c.expected)
            << ParameterTable::id (c.parameter) << " from " << c.stored;
}

TEST (LegacyPresets, TextFieldsAreReadWithinTheirOwnField)
{
    LegacyPresetRecord record;
    // No terminator in either field: cut at the field's end, not read into the next.
    auto bytes = LegacyRecordBytes().setName (std::string (40, 'N')).setPath (std::string (300, 'P'));
    // The name field gives 28 characters and the path field 260, each cut where its field ends.
    ASSERT_TRUE (LegacyPresets::parseRecord (bytes.bytes.data(), bytes.bytes.size(), false, record));
    EXPECT_EQ (record.name, juce::String::repeatedString ("N", 28));
    EXPECT_EQ (record.irPath, juce::String::repeatedString ("P", 260));

    // ISO 8859-1, one character per byte.
    bytes.setName ("Caf\xe9 \xbd");
    ASSERT_TRUE (LegacyPresets::parseRecord (bytes.bytes.data(), bytes.bytes.size(), false, record));
    EXPECT_EQ (record.name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xc2\xbd")));

    // A buffer one byte shorter than a record is refused.
    EXPECT_FALSE (LegacyPresets::parseRecord (bytes.bytes.data(), LegacyPresetRecord::size - 1, false, record));
}

TEST (LegacyPresets, BigEndianHostsReverseEachFloat)
{
    LegacyPresetRecord record;
    // ampGain is stored byte-reversed and read with the big-endian flag set, so it must come back
    // as 0.625.
    const auto bytes = LegacyRecordBytes().setValue (ampGain, 0.625f, true).setVersion (1);
    ASSERT_TRUE (LegacyPresets::parseRecord (bytes.bytes.data(), bytes.bytes.size(), true, record));
    EXPECT_EQ (record.values[ampGain], 0.625f);
    EXPECT_EQ (record.versionWord, 1); // never reversed
}

TEST (LegacyPresets, FileLoaderAndDiffers)
{
    TemporaryFolder folder;
    const auto file = folder.get().getChildFile ("Old Preset.tsp");
    ASSERT_TRUE (LegacyRecordBytes()
                     .setValue (inChannel, 0.5f)
                     .setValue (ampGain, 0.4f)
                     .setValue (outputVol, 0.3f)
                     .setValue (micRatio, 0.2f)
                     .setCabinetPanel (1)
                     .writeTo (file));
    PresetTestHost host;
    host.cabinetPanelVisible = false;
    // A non-zero cabinet-panel field shows the panel.
    EXPECT_EQ (LegacyPresets::loadLegacyPresetFile (host, file), LegacyPresets::legacyLoaded);
    EXPECT_TRUE (host.cabinetPanelVisible);
    EXPECT_FALSE (LegacyPresets::legacyPresetDiffers (host, file));

    // "outputVol", "micRatio" and "autoResample" are not compared.
    host.activeChannel().values[outputVol] = 0.9f;
    host.activeChannel().values[micRatio] = 0.9f;
    host.activeChannel().values[autoResample] = 1.0f;
    EXPECT_FALSE (LegacyPresets::legacyPresetDiffers (host, file));

    // The stored 0.5 converts to 1/3, so every other inChannel step counts as a difference.
    for (float other : { 0.0f, 2.0f / 3.0f, 1.0f })
    {
        host.activeChannel().values[inChannel] = other;
        EXPECT_TRUE (LegacyPresets::legacyPresetDiffers (host, file)) << other;
    }
    host.activeChannel().values[inChannel] = 1.0f / 3.0f;
    // ampGain differs from the file's 0.4 by 0.0002 here and by 0.00009 below, so the tolerance
    // lies between those two.
    host.activeChannel().values[ampGain] = 0.4002f;
    EXPECT_TRUE (LegacyPresets::legacyPresetDiffers (host, file));
    host.activeChannel().values[ampGain] = 0.40009f;
    EXPECT_FALSE (LegacyPresets::legacyPresetDiffers (host, file));
}

TEST (LegacyPresets, VersionWordMattersOnlyToTheComparison)
{
    TemporaryFolder folder;
    const auto file = folder.get().getChildFile ("v2.tsp");
    // A version-2 file loads, yet the comparison reports no difference even with ampGain at 0.1
    // against 0.9.
    ASSERT_TRUE (LegacyRecordBytes().setVersion (2).setValue (ampGain, 0.9f).writeTo (file));
    PresetTestHost host;
    EXPECT_EQ (LegacyPresets::loadLegacyPresetFile (host, file), LegacyPresets::legacyLoaded);
    host.activeChannel().values[ampGain] = 0.1f;
    EXPECT_FALSE (LegacyPresets::legacyPresetDiffers (host, file));

    // With version 256 the same change does count as a difference.
    ASSERT_TRUE (LegacyRecordBytes().setVersion (256).setValue (ampGain, 0.9f).writeTo (file));
    EXPECT_TRUE (LegacyPresets::legacyPresetDiffers (host, file));
}

TEST (LegacyPresets, TruncatedOrForeignFilesAreRefused)
{
    TemporaryFolder folder;
    const auto truncated = folder.get().getChildFile ("short.tsp");
    // The file is cut to its first 100 bytes.
    ASSERT_TRUE (LegacyRecordBytes().setValue (ampGain, 0.9f).writeTo (truncated, 100));
    const auto noMagic = folder.get().getChildFile ("nomagic.tsp");
    ASSERT_TRUE (LegacyRecordBytes().clearMagic().writeTo (noMagic));

    // The cases are a truncated file, one without magic, a missing file and a folder; none may
    // change a value, notify the host or pass as a preset file.
    for (const auto& file : { truncated, noMagic, folder.get().getChildFile ("missing.tsp"), folder.get() })
    {
        PresetTestHost host;
        EXPECT_EQ (LegacyPresets::loadLegacyPresetFile (host, file), LegacyPresets::notLegacy);
        EXPECT_FALSE (LegacyPresets::legacyPresetDiffers (host, file));
        EXPECT_EQ (PresetFiles::loadPresetFile (host, file), PresetFiles::notAPreset);
        EXPECT_EQ (host.hostNotifications, 0);
        EXPECT_EQ (host.activeChannel().values[ampGain], ParameterTable::defaultValue (ampGain));
    }
}

TEST (LegacyPresets, ProgramChunkFillsBothChannelsOfTheCurrentProgram)
{
    PresetTestHost host;
    host.currentProgram = 7;
    host.programs[7].activeChannel = 1;
    // No magic needed for a block, only the version word.
    const auto bytes =
        LegacyRecordBytes().clearMagic().setName ("Clean Reverb").setPath ("empty").setValue (ampGain, 0.75f).vector();
    ASSERT_TRUE (LegacyPresets::loadLegacyProgramChunk (host, bytes.data(), static_cast<int> (bytes.size())));
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (host.programs[7].presetPaths[channel], "Clean Reverb.tsp");
        EXPECT_TRUE (host.programs[7].channels[channel].irPath.isEmpty());
        EXPECT_EQ (host.programs[7].channels[channel].values[ampGain], 0.75f);
        EXPECT_EQ (host.programs[7].channels[channel].values[gateOn], 1.0f);
        EXPECT_EQ (host.programs[7].channels[channel].values[autoResample], 0.0f);
    }
    // The program keeps its active channel, and only the values of its two channels change.
    EXPECT_EQ (host.programs[7].activeChannel, 1);
    EXPECT_EQ (host.programSelections, 1);
    EXPECT_EQ (host.currentValues[ampGain], 0.75f);
    // Program 6 still holds defaults, so only the current program is written.
    EXPECT_EQ (host.programs[6].channels[0].values[ampGain], ParameterTable::defaultValue (ampGain));
}

TEST (LegacyPresets, RecordPathsAreCheckedBeforeTheyAreStored)
{
    struct Case
    {
        const char* name;
        const char* irPath;
        const char* expectedPresetPath;
        const char* expectedIrPath;
    };
    // The cases expect a name with ".." or an absolute name to give no preset path, and a relative
    // or drive-letter IR path to be dropped, while a plain absolute IR path and a name with a
    // backslash are kept.
    const Case cases[] {
        { "My Tone", "/home/user/ir.wav", "My Tone.tsp", "/home/user/ir.wav" },
        { "../../x", "relative/ir.wav", "", "" },
        { "/etc/passwd", "empty", "", "" },
        { "Sub\\Tone", "C:\\IR\\old.wav", "Sub\\Tone.tsp", "" },
    };
    for (const auto& c : cases)
    {
        PresetTestHost host;
        const auto bytes = LegacyRecordBytes().setName (c.name).setPath (c.irPath).vector();
        ASSERT_TRUE (LegacyPresets::loadLegacyProgramChunk (host, bytes.data(), static_cast<int> (bytes.size())));
        EXPECT_EQ (host.programs[0].presetPaths[1], c.expectedPresetPath) << c.name;
        EXPECT_EQ (host.programs[0].channels[1].irPath, c.expectedIrPath) << c.irPath;
    }
}

// Program n is named "Program n" with ampGain n/32; even programs carry "empty" and odd ones an
// absolute IR path.
std::vector<unsigned char> legacyBank (std::uint16_t version)
{
    std::vector<unsigned char> bank (LegacyPresets::bankSize, 0);
    // The version word is written low byte first, so 256 puts 00 01 into bytes 6 and 7.
    bank[6] = static_cast<unsigned char> (version & 0xff);
    bank[7] = static_cast<unsigned char> (version >> 8);
    for (int program = 0; program < 24; ++program)
    {
        const auto record = LegacyRecordBytes()
                                .setName ("Program " + std::to_string (program))
                                .setValue (ampGain, static_cast<float> (program) / 32.0f)
                                .setPath (program % 2 == 0 ? "empty" : "/ir/" + std::to_string (program) + ".wav");
        // Each record goes after the 8-byte header at 476 bytes per program.
        std::copy (record.bytes.begin(), record.bytes.end(), bank.begin() + 8 + 476 * program);
    }
    return bank;
}

TEST (LegacyPresets, BankChunkFillsEveryProgramAndTakesEffect)
{
    PresetTestHost host;
    host.currentProgram = 5;
    host.programs[5].activeChannel = 1;
    const auto bank = legacyBank (1);
    ASSERT_TRUE (LegacyPresets::loadLegacyBankChunk (host, bank.data(), static_cast<int> (bank.size())));
    for (int program = 0; program < 24; ++program)
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (host.programs[program].presetPaths[channel], "Program " + juce::String (program) + ".tsp");
            EXPECT_EQ (host.programs[program].channels[channel].values[ampGain], static_cast<float> (program) / 32.0f);
            EXPECT_EQ (host.programs[program].channels[channel].irPath,
                       program % 2 == 0 ? juce::String() : "/ir/" + juce::String (program) + ".wav");
        }
    // The restore takes effect at once: the current program is sent again.
    EXPECT_EQ (host.currentProgram, 5);
    EXPECT_EQ (host.programs[5].activeChannel, 1);
    // After the bank loads, the current program is selected once more, so currentValues show
    // program 5's ampGain of 5/32.
    EXPECT_EQ (host.programSelections, 1);
    EXPECT_EQ (host.currentValues[ampGain], 5.0f / 32.0f);
}

TEST (LegacyPresets, BlocksAreRecognisedBySizeAndVersion)
{
    const auto bank = legacyBank (1);
    const auto record = LegacyRecordBytes().setValue (ampGain, 0.9f).vector();
    struct Case
    {
        std::vector<unsigned char> block;
        bool bank;
        bool program;
    };
    // A bank is accepted only at its full size with version 1, and a single record only at full
    // length with a non-zero version word; neither block passes for the other.
    const Case cases[] {
        { bank, true, false },
        { legacyBank (2), false, false },
        { legacyBank (256), false, false },
        { std::vector<unsigned char> (bank.begin(), bank.end() - 1), false, false },
        { record, false, true },
        { LegacyRecordBytes().setVersion (0).vector(), false, false },
        { std::vector<unsigned char> (record.begin(), record.end() - 1), false, false },
    };
    for (const auto& c : cases)
    {
        PresetTestHost host;
        EXPECT_EQ (LegacyPresets::loadLegacyBankChunk (host, c.block.data(), static_cast<int> (c.block.size())), c.bank);
        EXPECT_EQ (LegacyPresets::loadLegacyProgramChunk (host, c.block.data(), static_cast<int> (c.block.size())), c.program);
    }
    PresetTestHost host;
    // A null pointer is refused even when the size matches.
    EXPECT_FALSE (LegacyPresets::loadLegacyBankChunk (host, nullptr, static_cast<int> (LegacyPresets::bankSize)));
    EXPECT_FALSE (LegacyPresets::loadLegacyProgramChunk (host, nullptr, 476));
}
} // namespace
