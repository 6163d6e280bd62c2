#include "standalone/FilterStateText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::MemoryBlock patternBlock (std::size_t size)
{
    juce::MemoryBlock block (size);
    for (std::size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> ((i * 37 + 11) & 0xff);
    return block;
}

// Every remainder of the six-bit packing, and a block as large as a whole bank.
TEST (FilterStateText, DecodesWhatItEncodes)
{
    for (const std::size_t size : { 1u, 2u, 3u, 4u, 5u, 6u, 100u, 123978u })
    {
        const auto block = patternBlock (size);
        juce::MemoryBlock decoded;
        ASSERT_TRUE (FilterStateText::decode (FilterStateText::encode (block), decoded)) << size;
        EXPECT_EQ (decoded, block) << size;
    }
}

TEST (FilterStateText, RefusesEverythingButTheExactForm)
{
    const auto good = FilterStateText::encode (patternBlock (10)); // "10." and 14 characters
    ASSERT_TRUE (good.startsWith ("10."));

    const juce::String tooLargeCount = juce::String (static_cast<juce::int64> (FilterStateText::maxBlockSize() + 1)) + ".AAAA";
    const juce::String refused[] = {
        "",
        ".",
        "10",
        "10.",
        "0.",                                     // an empty block
        "-1.AAAA",                                // a sign
        "+10." + good.fromFirstOccurrenceOf (".", false, false),
        " 10." + good.fromFirstOccurrenceOf (".", false, false),
        good + "A",                               // one character too many
        good.dropLastCharacters (1),              // one too few
        good.replaceSection (5, 1, "="),          // a character outside the alphabet
        good.replaceSection (5, 1, " "),
        good.replaceSection (5, 1, juce::String::charToString (0x00e9)),
        "99999999999999999999999." + good.fromFirstOccurrenceOf (".", false, false), // a count that overflows
        tooLargeCount,
        "not base64 at all",
        "<PROPERTIES/>",
    };
    for (const auto& text : refused)
    {
        juce::MemoryBlock block ("left over", 9);
        EXPECT_FALSE (FilterStateText::decode (text, block)) << text;
        EXPECT_EQ (block.getSize(), 0u) << text;
    }
}
} // namespace
