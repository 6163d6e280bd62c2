/*
 * Tests ImpulseResponseFile's checks on an impulse-response path: check with the path alone tests
 * the length, a full path and existence, while check with a WavFileReader also walks the WAV
 * header. The path limit is counted in UTF-8 bytes, and isTooLong must agree with check reporting
 * pathTooLong.
 */
#include "effects/convolution/WavTestFiles.h"
#include "processor/ImpulseResponseFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Problem = ImpulseResponseFile::Problem;

// The loader's path field holds bytes: the limit counts UTF-8 bytes, not letters.
TEST (ImpulseResponseFile, PathLimitCountsUtf8Bytes)
{
    // A two-byte and a three-byte UTF-8 letter let the rows reach the same byte count with
    // different letter counts.
    const juce::String eAcute (juce::CharPointer_UTF8 ("\xc3\xa9"));
    const juce::String euro (juce::CharPointer_UTF8 ("\xe2\x82\xac"));
    struct Row
    {
        const char* what;
        juce::String path;
        bool tooLong;
    };
    // The limit is 259 bytes: "/" plus 129 two-byte letters is 259 bytes and passes, 130 make 261
    // and fail, and 85 three-byte letters plus "/" and "ab" make 258.
    const Row rows[] {
        { "259 ASCII bytes", "/" + juce::String::repeatedString ("a", 258), false },
        { "260 ASCII bytes", "/" + juce::String::repeatedString ("a", 259), true },
        { "259 bytes of two-byte letters", "/" + juce::String::repeatedString (eAcute, 129), false },
        { "261 bytes of two-byte letters", "/" + juce::String::repeatedString (eAcute, 130), true },
        { "259 code points of two-byte letters", "/" + juce::String::repeatedString (eAcute, 258), true },
        { "258 bytes of three-byte letters", "/" + juce::String::repeatedString (euro, 85) + "ab", false },
        { "empty", {}, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (ImpulseResponseFile::isTooLong (row.path), row.tooLong) << row.path.getNumBytesAsUTF8();
        EXPECT_EQ (ImpulseResponseFile::check (row.path) == Problem::pathTooLong, row.tooLong);
    }
}

// What the editor takes: the path checks first, then the WAV header.
TEST (ImpulseResponseFile, TheEditorsCheckAddsTheHeaderWalk)
{
    wavtest::TempFolder folder;
    const auto good = folder.file ("good.wav");
    // A default-format file holding three 16-bit samples passes both checks.
    wavtest::writeFile (good, wavtest::wavFile ({}, wavtest::int16Samples ({ 1000, -1000, 500 })));
    const auto eightBit = folder.file ("eight-bit.wav");
    wavtest::WavFormat eight;
    eight.bits = 8;
    // The 8-bit file and the text file pass the path checks and are refused only by the header
    // walk.
    wavtest::writeFile (eightBit, wavtest::wavFile (eight, wavtest::Bytes (16, 0x80)));
    const auto text = folder.file ("notes.wav");
    wavtest::writeFile (text, wavtest::Bytes (64, 'x'));

    struct Row
    {
        std::string path;
        Problem pathOnly, withHeader;
    };
    const Row rows[] {
        { good, Problem::none, Problem::none },
        { eightBit, Problem::none, Problem::unsupported },
        { text, Problem::none, Problem::unsupported },
        { folder.file ("missing.wav"), Problem::missing, Problem::missing },
        { "relative.wav", Problem::notFullPath, Problem::notFullPath },
        { "/" + std::string (300, 'a') + ".wav", Problem::pathTooLong, Problem::pathTooLong },
        { "", Problem::none, Problem::unsupported },
    };
    // One reader serves every row; after each check it must still report zero samples.
    WavFileReader header;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.path);
        const juce::String path (juce::CharPointer_UTF8 (row.path.c_str()));
        EXPECT_EQ (ImpulseResponseFile::check (path), row.pathOnly);
        EXPECT_EQ (ImpulseResponseFile::check (path, header), row.withHeader);
        EXPECT_EQ (header.getNumSamples(), 0) << "the header walk reads no samples";
    }
}
} // namespace
