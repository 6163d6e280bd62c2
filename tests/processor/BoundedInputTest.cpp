// Documents that would keep the framework's XML parser busy for minutes (attribute values
// of many references, floods of distinct names) are refused by the check before it, at
// once; documents the program writes, however long and oddly named their paths, still load.
#include "processor/BoundedInput.h"
#include "processor/HostState.h"

#include "PresetTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
std::string repeated (const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve (piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// `count` references "&amp;" in one attribute value.
std::string attributeOfAmpersands (std::size_t count)
{
    return "<talvenPatch v=\"" + repeated ("&amp;", count) + "\"/>";
}

bool parses (const std::string& text, std::size_t limit = BoundedInput::stateDocumentLimit)
{
    return BoundedInput::parseXml (text.data(), text.size(), limit) != nullptr;
}

juce::MemoryBlock wrapped (const std::string& text)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    const auto length = static_cast<std::uint32_t> (text.size());
    const unsigned char lengthBytes[4] { static_cast<unsigned char> (length), static_cast<unsigned char> (length >> 8),
                                         static_cast<unsigned char> (length >> 16), static_cast<unsigned char> (length >> 24) };
    block.append (lengthBytes, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

// A path of `characters` characters, most of which the writer escapes one by one
// ("&#19968;" and so on), with an ampersand, quotes and angle brackets among them.
juce::String escapedPath (const juce::String& start, int characters, int seed)
{
    juce::String path (start + "R&D \"<mix>\" 'take' ");
    for (int i = 0; path.length() < characters; ++i)
        path += juce::String::charToString (static_cast<juce::juce_wchar> (0x4e00 + (seed * 131 + i * 7) % 0x5000));
    return path;
}
} // namespace

TEST (BoundedInput, AttributeValuesOfManyReferencesAreRefused)
{
    // The work the parser does on a value of n references is n (n - 1) / 2 decoded bytes
    // walked: 46341 of them stay within the budget, one more does not.
    EXPECT_TRUE (parses (attributeOfAmpersands (46341)));
    EXPECT_FALSE (parses (attributeOfAmpersands (46342)));

    // A whole state block of them, in one value or spread over many moderately long ones.
    const std::string oneValue = attributeOfAmpersands ((BoundedInput::stateDocumentLimit - 64) / 5);
    const std::string manyValues =
        "<talvenPatch>" + repeated ("<Preset p=\"" + repeated ("&amp;", 4096) + "\"/>", 800) + "</talvenPatch>";
    for (const auto* text : { &oneValue, &manyValues })
    {
        ASSERT_LE (text->size(), BoundedInput::stateDocumentLimit);
        EXPECT_FALSE (parses (*text));

        PresetTestHost host;
        const auto block = wrapped (*text);
        HostState::setStateInformation (host, block.getData(), static_cast<int> (block.getSize()));
        HostState::setCurrentProgramStateInformation (host, block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (host.programSelections, 0);
        EXPECT_EQ (host.hostNotifications, 0);
    }
}

TEST (BoundedInput, ReferencesInTextAndPlainLongValuesStillParse)
{
    // The parser reads references in an element's text and long values without references
    // in time proportional to them, so neither counts against the budget.
    const std::string text = "<talvenPatch>" + repeated ("&amp;&#233;&lt;", 400000) + "</talvenPatch>";
    const auto document = BoundedInput::parseXml (text.data(), text.size(), BoundedInput::stateDocumentLimit);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getAllSubText().length(), 3 * 400000);

    const std::string longValue = "<talvenPatch v=\"" + repeated ("QUJD", 3000000) + "\"/>";
    EXPECT_TRUE (parses (longValue));
}

TEST (BoundedInput, FloodsOfDistinctNamesAreRefused)
{
    // Element and attribute names count together, each name once however often it is used.
    const auto names = [] (int distinct) {
        std::string text = "<n0>";
        for (int i = 1; i < distinct; i += 2)
            text += "<n" + std::to_string (i) + (i + 1 < distinct ? " n" + std::to_string (i + 1) + "=\"1\"" : std::string())
                  + "/><n1 n2=\"2\"/>";
        return text + "</n0>";
    };
    EXPECT_TRUE (parses (names (BoundedInput::maxDistinctNames)));
    EXPECT_FALSE (parses (names (BoundedInput::maxDistinctNames + 1)));

    // A preset-sized file of them.
    EXPECT_FALSE (parses (names (60000), BoundedInput::presetFileLimit * 2));
}

TEST (BoundedInput, BanksWithLongEscapedPathsStillLoad)
{
    // Every preset path 1024 characters (the longest kept), every impulse-response path
    // 1365 (4095 bytes in UTF-8), nearly every character written as a reference: about a
    // fifth of the budget.
    PresetTestHost original;
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
        for (int channel = 0; channel < 2; ++channel)
        {
            original.programs[program].presetPaths[channel] = escapedPath ("Live\\", 1024, program * 2 + channel);
            original.programs[program].channels[channel].irPath = escapedPath ("/home/player/", 1365, 100 + program * 2 + channel);
        }
    original.currentProgram = 5;

    juce::MemoryBlock bank;
    HostState::getStateInformation (original, bank);
    PresetTestHost restored;
    HostState::setStateInformation (restored, bank.getData(), static_cast<int> (bank.getSize()));
    EXPECT_EQ (restored.currentProgram, 5);
    for (int program = 0; program < PresetTestHost::numPrograms; ++program)
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (restored.programs[program].presetPaths[channel], original.programs[program].presetPaths[channel]);
            EXPECT_EQ (restored.programs[program].channels[channel].irPath,
                       original.programs[program].channels[channel].irPath);
        }

    juce::MemoryBlock current;
    HostState::getCurrentProgramStateInformation (original, current);
    PresetTestHost single;
    single.currentProgram = 5;
    HostState::setCurrentProgramStateInformation (single, current.getData(), static_cast<int> (current.getSize()));
    EXPECT_EQ (single.programs[5].presetPaths[1], original.programs[5].presetPaths[1]);
    EXPECT_EQ (single.programs[5].channels[1].irPath, original.programs[5].channels[1].irPath);
}
