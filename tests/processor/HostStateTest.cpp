/*
 * Tests that host state round-trips through HostState and checks which blocks it accepts or
 * refuses. fillDistinctly gives every program and channel its own values, so a restore that mixes
 * up programs or channels fails expectSameProgram, which compares values to within 5e-6. wrapper
 * builds the framework's XML block by hand so tests can set any length or size: the four bytes
 * "VC2!", a little-endian 32-bit length, the text, and one zero byte. Legacy binary blocks built
 * with LegacyRecordBytes must be taken before XML and never confused with a wrapper of the same
 * size.
 */
#include "processor/HostState.h"
#include "processor/LegacyPresets.h"
#include "processor/PresetXml.h"

#include "PresetTestHost.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
void fillDistinctly (PresetTestHost& host)
{
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
    {
        // (program * 7) % 2 equals program % 2, so the active channel alternates 0, 1, 0, … from
        // program to program.
        host.programs[program].activeChannel = (program * 7) % 2;
        for (int channel = 0; channel < 2; ++channel)
        {
            auto& record = host.programs[program].channels[channel];
            // Numerators run from 0 to 47 over all programs and channels, so each channel of each
            // program gets its own gain.
            record.values[ampGain] = static_cast<float> (program * 2 + channel) / 61.0f; // no exact five-decimal ties
            record.values[cabType2] = static_cast<float> ((program + channel) % 5) * 0.25f;
            record.values[micType1] = static_cast<float> ((program + channel) % 4) / 3.0f;
            record.values[limiterOn] = static_cast<float> ((program + channel) % 2);
            // Only channel 1 carries an IR path, so a restore that swaps channels shows up as an
            // irPath mismatch.
            record.irPath = channel == 1 ? "/ir/" + juce::String (program) + ".wav" : juce::String();
            host.programs[program].presetPaths[channel] = "P" + juce::String (program) + "\\C" + juce::String (channel) + ".tsp";
        }
    }
    // A current program other than the default of 0 shows that the bank restores the selection as
    // well as the values.
    host.currentProgram = 13;
}

void expectSameProgram (const PresetTestHost& a, const PresetTestHost& b, int program)
{
    EXPECT_EQ (a.programs[program].activeChannel, b.programs[program].activeChannel) << program;
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (a.programs[program].presetPaths[channel], b.programs[program].presetPaths[channel]);
        EXPECT_EQ (a.programs[program].channels[channel].irPath, b.programs[program].channels[channel].irPath);
        // The tolerance leaves room for values that pass through text: 1/61 is not exact to five
        // decimals.
        for (int i = 0; i < ParameterTable::count; ++i)
            EXPECT_NEAR (a.programs[program].channels[channel].values[i], b.programs[program].channels[channel].values[i],
                         5.0e-6)
                << program << "/" << channel << " " << ParameterTable::id (i);
    }
}

// A wrapper block around `text` as the framework lays it out, with a length field that
// may be set to anything.
juce::MemoryBlock wrapper (const std::string& text, std::uint32_t length)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    // The length goes out least significant byte first; for example 17 is written as 11 00 00 00.
    const unsigned char lengthBytes[4] { static_cast<unsigned char> (length), static_cast<unsigned char> (length >> 8),
                                         static_cast<unsigned char> (length >> 16), static_cast<unsigned char> (length >> 24) };
    block.append (lengthBytes, 4);
    block.append (text.data(), text.size());
    // The trailing zero byte makes the block 9 bytes longer than the text.
    block.append ("", 1);
    return block;
}

TEST (HostState, BankRoundTripRestoresEverything)
{
    PresetTestHost original;
    fillDistinctly (original);
    juce::MemoryBlock block;
    HostState::getStateInformation (original, block);
    // Anything of 9 bytes or fewer would be only magic, length and terminator, with no document.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);

    PresetTestHost restored;
    HostState::setStateInformation (restored, block.getData(), static_cast<int> (block.getSize()));
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
        expectSameProgram (original, restored, program);
    EXPECT_EQ (restored.currentProgram, 13);
    // The restore selects the current program exactly once, which the host counts.
    EXPECT_EQ (restored.programSelections, 1);
    EXPECT_TRUE (restored.presetJustLoaded && restored.parametersChanged && restored.channelChanged && restored.irPathChanged);
}

TEST (HostState, ProgramRoundTripRestoresTheCurrentProgram)
{
    PresetTestHost original;
    fillDistinctly (original);
    juce::MemoryBlock block;
    HostState::getCurrentProgramStateInformation (original, block);

    PresetTestHost restored;
    restored.currentProgram = 13;
    HostState::setCurrentProgramStateInformation (restored, block.getData(), static_cast<int> (block.getSize()));
    expectSameProgram (original, restored, 13);
    EXPECT_EQ (restored.programSelections, 1);
    const PresetTestHost untouched;
    // Program 12 still holds defaults, so only the current program was written.
    expectSameProgram (untouched, restored, 12);
}

TEST (HostState, EmptyShortAndForeignBlocksChangeNothing)
{
    PresetTestHost original;
    fillDistinctly (original);
    juce::MemoryBlock valid;
    HostState::getStateInformation (original, valid);

    const std::string eight = "VC2!\x10\0\0\0";
    const auto notXml = wrapper ("this is not xml <", 17);
    const auto otherRoot = wrapper ("<somethingElse><Properties activePreset=\"3\"/></somethingElse>", 62);
    const auto zeroLength = wrapper ("<talvenPatch/>", 0);
    const auto doctype = wrapper ("<!DOCTYPE talvenPatch [<!ENTITY a \"b\">]><talvenPatch><Properties/></talvenPatch>", 80);
    const std::vector<unsigned char> legacySizedProgram = LegacyRecordBytes().vector();
    struct Case
    {
        const void* data;
        int size;
    };
    const Case cases[] {
        { nullptr, 0 },
        { "", 0 },
        { eight.data(), 8 },
        { valid.getData(), -5 },
        { notXml.getData(), static_cast<int> (notXml.getSize()) },
        { otherRoot.getData(), static_cast<int> (otherRoot.getSize()) },
        { zeroLength.getData(), static_cast<int> (zeroLength.getSize()) },
        { doctype.getData(), static_cast<int> (doctype.getSize()) },
        // A 476-byte record is no bank and has no wrapper magic.
        { legacySizedProgram.data(), static_cast<int> (legacySizedProgram.size()) },
    };
    // Each case starts from a fresh host with program 2 selected, so any write or selection would
    // show up against defaults.
    for (const auto& c : cases)
    {
        PresetTestHost host;
        host.currentProgram = 2;
        HostState::setStateInformation (host, c.data, c.size);
        EXPECT_EQ (host.programSelections, 0);
        EXPECT_EQ (host.currentProgram, 2);
        expectSameProgram (PresetTestHost(), host, 0);
        // A single 476-byte record is a legacy program chunk and would load through
        // setCurrentProgramStateInformation, so only the bank path checks it here.
        if (c.data != legacySizedProgram.data())
        {
            HostState::setCurrentProgramStateInformation (host, c.data, c.size);
            EXPECT_EQ (host.programSelections, 0);
            // Program 2 is the current program, so it is where a wrongly accepted program block
            // would land.
            expectSameProgram (PresetTestHost(), host, 2);
        }
    }
}

// The framework writes an XML declaration before the document; a block without one is
// read as well, and a length beyond the block is cut to the block.
TEST (HostState, WrappedDocumentWithOrWithoutDeclaration)
{
    const std::string document = "<talvenPatch><Properties><Value property=\"ampGain\">0.4</Value></Properties></talvenPatch>";
    for (const std::string& text : { document, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + document })
    {
        // 0xffffffff checks that an over-long length is cut to the block instead of being read
        // past its end.
        for (std::uint32_t length : { static_cast<std::uint32_t> (text.size()), 0xffffffffu })
        {
            const auto block = wrapper (text, length);
            const auto parsed = HostState::readWrappedXml (block.getData(), static_cast<int> (block.getSize()));
            ASSERT_NE (parsed, nullptr);
            EXPECT_TRUE (parsed->hasTagName ("talvenPatch"));
        }
    }
    // A block written by getStateInformation itself must also parse.
    juce::MemoryBlock framework;
    PresetTestHost host;
    HostState::getStateInformation (host, framework);
    EXPECT_NE (HostState::readWrappedXml (framework.getData(), static_cast<int> (framework.getSize())), nullptr);
}

// A wrapper block of exactly the legacy bank's size is read as XML, even with a length
// field whose upper half looks like the legacy version word.
TEST (HostState, WrapperBlockIsNeverTakenForALegacyBank)
{
    PresetTestHost original;
    original.currentProgram = 4;
    original.programs[4].channels[0].values[ampGain] = 0.625f;
    // The single-line form without a header keeps the text small enough to pad up to the legacy
    // size.
    auto text = PresetXml::createProgramStateXml (original)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                    .toStdString();
    // The bank form of one program is far below 11432 bytes: pad the text with spaces
    // inside the root element.
    auto bank = PresetXml::createStateXml (original, false)
                    ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                    .toStdString();
    ASSERT_GT (bank.size(), LegacyPresets::bankSize); // the real bank is larger than a legacy one

    // 4 magic + 4 length + 1 terminator = 9 bytes, so the wrapper comes out at exactly
    // LegacyPresets::bankSize.
    const std::size_t textSize = LegacyPresets::bankSize - 9;
    ASSERT_LT (text.size(), textSize);
    // The spaces go just before the closing root tag, so the document still parses.
    text.insert (text.size() - std::string ("</talvenPatch>").size(), textSize - text.size(), ' ');
    // 0x00012c9f has 0x2c9f = 11423 = bankSize - 9 in its low half, and its upper half puts 01 00
    // into bytes 6 and 7, where the legacy bank keeps its version word 1.
    for (std::uint32_t length : { static_cast<std::uint32_t> (textSize), 0x00012c9fu })
    {
        const auto block = wrapper (text, length);
        ASSERT_EQ (block.getSize(), LegacyPresets::bankSize);
        PresetTestHost host;
        host.currentProgram = 4;
        // The bank loader must refuse even though size and version bytes both match a legacy bank.
        EXPECT_FALSE (LegacyPresets::loadLegacyBankChunk (host, block.getData(), static_cast<int> (block.getSize())));
        HostState::setCurrentProgramStateInformation (host, block.getData(), static_cast<int> (block.getSize()));
        // The value can only come from the XML, since a fresh host holds the default.
        EXPECT_EQ (host.programs[4].channels[0].values[ampGain], 0.625f);
    }
}

TEST (HostState, LegacyBlocksAreTriedFirst)
{
    // Byte 6 is the low byte of the version word, so the bank is version 1; every other slot stays
    // all zero.
    std::vector<unsigned char> bank (LegacyPresets::bankSize, 0);
    bank[6] = 1;
    const auto record = LegacyRecordBytes().setName ("Amp").setValue (ampGain, 0.25f).vector();
    // Records follow an 8-byte header at 476 bytes each, so slot 3 starts at byte 1436.
    std::copy (record.begin(), record.end(), bank.begin() + 8 + 476 * 3);

    PresetTestHost host;
    host.currentProgram = 3;
    HostState::setStateInformation (host, bank.data(), static_cast<int> (bank.size()));
    EXPECT_EQ (host.programs[3].presetPaths[0], "Amp.tsp");
    // currentValues shows slot 3, since the bank re-selects program 3.
    EXPECT_EQ (host.currentValues[ampGain], 0.25f);
    EXPECT_EQ (host.programs[0].channels[0].values[gateOn], 1.0f); // an all-zero record

    PresetTestHost programHost;
    programHost.currentProgram = 9;
    // The same 476 bytes given as a program block fill both channels of program 9; channel 1 is
    // checked here.
    HostState::setCurrentProgramStateInformation (programHost, record.data(), static_cast<int> (record.size()));
    EXPECT_EQ (programHost.programs[9].channels[1].values[ampGain], 0.25f);
    EXPECT_EQ (programHost.currentValues[ampGain], 0.25f);
}
} // namespace
