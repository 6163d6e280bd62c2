/*
 * Checks the WAV reader against files built byte by byte with the wavtest helpers and, when sox is
 * installed, against files that sox writes. Each case writes bytes into a TempFolder and then
 * calls checkFile, which fills the header copy and numSamples without loading samples, or load,
 * which also converts the samples to doubles read back through getSample and getData. The
 * expectations pin down the integer scaling, the tag scan, the header limits that get a file
 * refused, the cap at what the file holds and at maxSamples, and the state that freeData and a
 * failed load leave behind.
 */
#include "effects/convolution/WavFileReader.h"
#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace wavtest;

namespace
{
// One load case: the format to write, the raw little-endian sample bytes, and the doubles the
// reader must return, compared exactly rather than within a tolerance.
struct ConversionCase
{
    const char* name;
    WavFormat format;
    Bytes samples;
    std::vector<double> expected;
};

// Integer scaling is asymmetric: the most negative code maps to exactly -1.0 and the most positive
// to exactly 1.0. So for 16 bits, -1 (0xffff) gives -1/32768 while +1 gives 1/32767, and -16384 /
// 32768 is exactly -0.5.
std::vector<ConversionCase> conversionCases()
{
    const double two15 = 32768.0, two23 = 8388608.0, two31 = 2147483648.0;
    // Float samples are only widened to double, so 0.1f is expected as its double value, and 1.5
    // and -3.25 pass through without being clipped to ±1.
    return {
        { "int16", { 1, 1, 44100, 16 }, int16Samples ({ 0x8000, 0x7fff, 0xffff, 0, 1, -16384 }),
          { -1.0, 1.0, -1.0 / two15, 0.0, 1.0 / 32767.0, -0.5 } },
        { "int24", { 1, 1, 44100, 24 }, int24Samples ({ 0x800000, 0x7fffff, 0xffffff, 0, 1, -4194304 }),
          { -1.0, 1.0, -1.0 / two23, 0.0, 1.0 / 8388607.0, -0.5 } },
        { "int32", { 1, 1, 44100, 32 }, int32Samples ({ 0x80000000LL, 0x7fffffffLL, 0xffffffffLL, 0, 1, -1073741824LL }),
          { -1.0, 1.0, -1.0 / two31, 0.0, 1.0 / 2147483647.0, -0.5 } },
        { "float32", { 3, 1, 44100, 32 }, floatSamples ({ 0.1f, -1.0f, 1.5f, -3.25f, 0.0f }),
          { static_cast<double> (0.1f), -1.0, 1.5, -3.25, 0.0 } },
        // Float format with integer sample sizes reads the samples as integers.
        { "float16", { 3, 1, 44100, 16 }, int16Samples ({ 0x8000, 0x7fff }), { -1.0, 1.0 } },
        { "float24", { 3, 1, 44100, 24 }, int24Samples ({ 0x800000, 0x7fffff }), { -1.0, 1.0 } },
        { "stereo16", { 1, 2, 48000, 16 }, int16Samples ({ 0x7fff, 0x8000, 0, 0xffff }), { 1.0, -1.0, 0.0, -1.0 / two15 } },
    };
}
} // namespace

TEST (WavFileReader, ConvertsEverySampleSizeAtItsExtremes)
{
    TempFolder folder;
    for (const auto& c : conversionCases())
    {
        SCOPED_TRACE (c.name);
        const auto path = folder.write (std::string (c.name) + ".wav", wavFile (c.format, c.samples));
        WavFileReader reader;
        ASSERT_TRUE (reader.load (path.c_str()));
        EXPECT_TRUE (reader.isLoaded());
        EXPECT_EQ (reader.getNumChannels(), c.format.channels);
        EXPECT_EQ (reader.getSampleRate(), static_cast<int> (c.format.sampleRate));
        ASSERT_EQ (reader.getNumSamples(), static_cast<int> (c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            // The converted array and getSample must agree element for element.
            EXPECT_EQ (reader.getSample (static_cast<int> (i)), c.expected[i]) << "sample " << i;
            EXPECT_EQ (reader.getData()[i], c.expected[i]) << "sample " << i;
        }
        // Indices just outside 0 .. getNumSamples() - 1, on either side, read as 0.0 instead of
        // failing.
        EXPECT_EQ (reader.getSample (-1), 0.0);
        EXPECT_EQ (reader.getSample (reader.getNumSamples()), 0.0);
    }
}

TEST (WavFileReader, IgnoresTheOddBytesOfAnIncompleteLastFrame)
{
    TempFolder folder;
    WavFormat stereo { 1, 2, 44100, 16 };
    // With 4-byte stereo frames, a declared size of 10 holds 2 whole frames (4 samples), so the
    // fifth written sample is dropped and sample 3 is the value 4.
    stereo.dataSize = 10;  // two frames of four bytes and two bytes more
    const auto path = folder.write ("odd.wav", wavFile (stereo, int16Samples ({ 1, 2, 3, 4, 5 })));
    WavFileReader reader;
    ASSERT_TRUE (reader.load (path.c_str()));
    ASSERT_EQ (reader.getNumSamples(), 4);
    EXPECT_EQ (reader.getSample (3), 4.0 / 32767.0);
}

TEST (WavFileReader, FindsTagsWhereverTheyStart)
{
    TempFolder folder;
    const WavFormat mono;
    const Bytes samples = int16Samples ({ 0x4000, -0x4000 });

    // A LIST chunk before "fmt ".
    Bytes chunks = chunk ("LIST", "INFOISFT some encoder");
    append (chunks, formatChunk (mono));
    append (chunks, dataChunk (samples));
    WavFileReader reader;
    ASSERT_TRUE (reader.load (folder.write ("list.wav", riff (chunks)).c_str()));
    ASSERT_EQ (reader.getNumSamples(), 2);
    EXPECT_EQ (reader.getSample (0), 16384.0 / 32767.0);
    EXPECT_EQ (reader.getSample (1), -0.5);

    // A text "data" inside an earlier chunk is taken for the data chunk: its samples
    // follow that text's four size bytes.
    Bytes text;
    appendTag (text, "data");
    // Size field 2 means one 16-bit sample, 0x8000, which converts to -1.0.
    appendLittleEndian (text, 2, 4);
    append (text, int16Samples ({ 0x8000 }));
    Bytes tricky = chunk ("LIST", std::string (text.begin(), text.end()));
    append (tricky, formatChunk (mono));
    append (tricky, dataChunk (samples));
    ASSERT_TRUE (reader.load (folder.write ("tricky.wav", riff (tricky)).c_str()));
    ASSERT_EQ (reader.getNumSamples(), 1);
    EXPECT_EQ (reader.getSample (0), -1.0);

    // A second "fmt " before "data": the scan goes on to the data tag, and the later
    // format tag wins.
    Bytes twice = formatChunk ({ 1, 1, 22050, 16 });
    append (twice, formatChunk ({ 1, 1, 44100, 16 }));
    append (twice, dataChunk (samples));
    ASSERT_TRUE (reader.load (folder.write ("twice.wav", riff (twice)).c_str()));
    EXPECT_EQ (reader.getSampleRate(), 44100);
    EXPECT_EQ (reader.getNumSamples(), 2);
}

TEST (WavFileReader, CheckFileFillsTheHeaderButLoadsNothing)
{
    TempFolder folder;
    const auto path = folder.write ("check.wav", wavFile ({ 1, 2, 48000, 24 }, int24Samples ({ 1, 2, 3, 4, 5, 6 })));
    WavFileReader reader;
    // checkFile validates the header and counts samples but leaves the loaded state untouched.
    ASSERT_TRUE (reader.checkFile (path.c_str()));
    EXPECT_FALSE (reader.isLoaded());
    // numSamples is 6 because 18 data bytes hold six 3-byte samples, yet getNumSamples stays 0 and
    // rate and channels read 1 until load succeeds.
    EXPECT_EQ (reader.numSamples, 6);
    EXPECT_EQ (reader.getNumSamples(), 0);
    EXPECT_EQ (reader.getData(), nullptr);
    EXPECT_EQ (reader.getSampleRate(), 1);
    EXPECT_EQ (reader.getNumChannels(), 1);
    // The header copy has the canonical 44-byte layout, with tags at offsets 0, 8, 12 and 36
    // whatever chunk order the file had.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (reader.header), 4), "RIFF");
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (reader.header + 8), 8), "WAVEfmt ");
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (reader.header + 36), 4), "data");
    EXPECT_EQ (reader.getAudioFormat(), 1);
    EXPECT_EQ (reader.headerU16 (22), 2);
    EXPECT_EQ (reader.getHeaderSampleRate(), 48000u);
    // Byte rate at offset 28 is 48000 × 2 channels × 3 bytes = 288000; block align is 2 × 3 = 6.
    EXPECT_EQ (reader.headerU32 (28), 48000u * 6u);
    EXPECT_EQ (reader.getBlockAlign(), 6);
    EXPECT_EQ (reader.getBitsPerSample(), 24);
    EXPECT_EQ (reader.getDataSize(), 18u);

    // A later check of a refused file leaves no part of the earlier header behind.
    const auto bad = folder.write ("bad.wav", Bytes { 'R', 'I', 'F', 'F' });
    // A file of only four bytes is refused, and the header and count from the earlier check are
    // cleared.
    EXPECT_FALSE (reader.checkFile (bad.c_str()));
    EXPECT_EQ (reader.getBitsPerSample(), 0);
    EXPECT_EQ (reader.numSamples, 0);
}

TEST (WavFileReader, RefusesEightBitAndExtensibleFiles)
{
    TempFolder folder;
    const Bytes eightBit { 0x00, 0x80, 0xff };
    const auto eight = folder.write ("eight.wav", wavFile ({ 1, 1, 44100, 8 }, eightBit));

    WavFormat extensibleFormat { 1, 1, 44100, 24 };
    Bytes extensible = wavFile (extensibleFormat, int24Samples ({ 1, 2 }));
    // Bytes 20 and 21 are the little-endian audio format field, so 0xfe, 0xff sets 0xfffe.
    extensible[20] = 0xfe;  // audio format 65534
    extensible[21] = 0xff;
    const auto ext = folder.write ("extensible.wav", extensible);

    for (const auto& path : { eight, ext })
    {
        WavFileReader reader;
        EXPECT_FALSE (reader.checkFile (path.c_str())) << path;
        EXPECT_FALSE (reader.load (path.c_str())) << path;
        EXPECT_FALSE (reader.isLoaded());
        EXPECT_EQ (reader.getData(), nullptr);
    }
}

TEST (WavFileReader, RefusesCorruptAndHostileFiles)
{
    TempFolder folder;
    const Bytes samples = int16Samples ({ 1, 2, 3, 4 });
    const Bytes good = wavFile ({}, samples);

    // Overwrites size bytes of a copy of the good file at offset, least significant byte first,
    // matching the header's little-endian fields.
    auto withField = [&good] (size_t offset, std::uint64_t value, int size) {
        Bytes b = good;
        for (int i = 0; i < size; ++i)
            b[offset + static_cast<size_t> (i)] = static_cast<unsigned char> ((value >> (8 * i)) & 0xffu);
        return b;
    };
    auto firstBytes = [] (const Bytes& b, size_t count) { return Bytes (b.begin(), b.begin() + static_cast<long> (count)); };
    auto withoutTag = [&good] (size_t offset) {
        Bytes b = good;
        b[offset] = 'x';
        return b;
    };
    // Two format chunks and no data tag at all.
    Bytes duplicateFormat = formatChunk ({});
    append (duplicateFormat, formatChunk ({}));
    // The fmt tag is the last four bytes of the file, with no size or fields after it.
    Bytes formatAtEnd = riff (dataChunk (samples));
    appendTag (formatAtEnd, "fmt ");
    Bytes dataAtEnd = riff (formatChunk ({}));
    // The data tag is followed by two bytes, short of its four-byte size field.
    appendTag (dataAtEnd, "data");
    appendLittleEndian (dataAtEnd, 0, 2);

    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "empty", {} },
        { "truncated header", firstBytes (good, 20) },
        { "header without samples", firstBytes (good, 44) },
        { "no RIFF", withoutTag (0) },
        { "no WAVE", withoutTag (8) },
        { "no fmt", withoutTag (12) },
        { "no data", withoutTag (36) },
        { "duplicate fmt and no data", riff (duplicateFormat) },
        { "format chunk cut short", formatAtEnd },
        { "data header cut short", dataAtEnd },
        { "block align 0", withField (32, 0, 2) },
        { "block align not channels x bytes", withField (32, 4, 2) },
        { "no channels", withField (22, 0, 2) },
        { "audio format 2", withField (20, 2, 2) },
        { "12 bits", withField (34, 12, 2) },
        { "rate 0", withField (24, 0, 4) },
        { "rate 999", withField (24, 999, 4) },
        { "rate 1000001", withField (24, 1000001, 4) },
        { "rate 4294967295", withField (24, 0xffffffffu, 4) },
        { "data size 0", withField (40, 0, 4) },
        { "data size below one frame", withField (40, 1, 4) },
        { "huge data size and no samples", firstBytes (withField (40, 0xffffffffu, 4), 44) },
    };

    // Every refused file must leave the reader unloaded, with null data, zero samples and
    // getSample answering 0.0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = folder.write ("corrupt.wav", c.bytes);
        WavFileReader reader;
        EXPECT_FALSE (reader.checkFile (path.c_str()));
        EXPECT_FALSE (reader.load (path.c_str()));
        EXPECT_FALSE (reader.isLoaded());
        EXPECT_EQ (reader.getData(), nullptr);
        EXPECT_EQ (reader.getNumSamples(), 0);
        EXPECT_EQ (reader.getSample (0), 0.0);
    }

    // Paths that name no readable file.
    for (const auto& path : { folder.path.string(), folder.file ("missing.wav"), std::string() })
    {
        SCOPED_TRACE (path);
        WavFileReader reader;
        EXPECT_FALSE (reader.checkFile (path.c_str()));
        EXPECT_FALSE (reader.load (path.c_str()));
    }
    WavFileReader reader;
    EXPECT_FALSE (reader.load (nullptr));
    EXPECT_FALSE (reader.checkFile (nullptr));
}

TEST (WavFileReader, RefusesNonFiniteFloatSamples)
{
    TempFolder folder;
    // load refuses both NaN and infinity even though the first sample is finite, and keeps no
    // data.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        const auto path = folder.write ("nan.wav", wavFile ({ 3, 1, 44100, 32 }, floatSamples ({ 0.5f, bad })));
        WavFileReader reader;
        EXPECT_FALSE (reader.load (path.c_str()));
        EXPECT_EQ (reader.getData(), nullptr);
    }
}

TEST (WavFileReader, TrustsNoMoreSamplesThanTheFileHolds)
{
    TempFolder folder;
    WavFormat stereo { 1, 2, 44100, 16 };
    // A declared size far beyond the bytes present; the count must follow the file, not this
    // field.
    stereo.dataSize = 0x7ffffff0;
    // Three whole frames and one left sample whose right partner is missing.
    const auto path = folder.write ("short.wav", wavFile (stereo, int16Samples ({ 1, 2, 3, 4, 5, 6, 0x7fff })));
    WavFileReader reader;
    ASSERT_TRUE (reader.checkFile (path.c_str()));
    // Seven 2-byte samples are 14 bytes: 3 whole 4-byte frames plus a left sample. The count comes
    // to 8 (a whole last frame), and the missing right sample reads as zero.
    EXPECT_EQ (reader.numSamples, 8);
    ASSERT_TRUE (reader.load (path.c_str()));
    ASSERT_EQ (reader.getNumSamples(), 8);
    EXPECT_EQ (reader.getSample (5), 6.0 / 32767.0);
    EXPECT_EQ (reader.getSample (6), 1.0);
    EXPECT_EQ (reader.getSample (7), 0.0);  // missing, reads as zero

    // A sample cut in half by the end of the file reads as zero too.
    Bytes cut = wavFile (stereo, int16Samples ({ 0x7fff, 0x7fff }));
    // One stray byte after the first frame starts a second frame, so the count is 4 and both of
    // that frame's samples read as zero.
    cut.push_back (0xff);
    ASSERT_TRUE (reader.load (folder.write ("cut.wav", cut).c_str()));
    ASSERT_EQ (reader.getNumSamples(), 4);
    EXPECT_EQ (reader.getSample (1), 1.0);
    EXPECT_EQ (reader.getSample (2), 0.0);
}

TEST (WavFileReader, KeepsAtMostMaxSamples)
{
    TempFolder folder;
    const int channels = 2;
    // Three frames more than the cap, so whole frames must be dropped at the end.
    const int frames = WavFileReader::maxSamples / channels + 3;
    Bytes samples (static_cast<size_t> (frames * channels * 2), 0);
    // Mark the last kept frame and the first dropped one.
    const auto lastKept = static_cast<size_t> (WavFileReader::maxSamples - 2) * 2;
    // lastKept is the byte offset of sample maxSamples - 2; its high byte 0x40 makes 0x4000. The
    // 0x20 lands in sample maxSamples, the first dropped one, so it must not appear in any kept
    // sample.
    samples[lastKept + 1] = 0x40;
    samples[lastKept + 5] = 0x20;
    const auto path = folder.write ("long.wav", wavFile ({ 1, channels, 44100, 16 }, samples));
    WavFileReader reader;
    ASSERT_TRUE (reader.load (path.c_str()));
    ASSERT_EQ (reader.getNumSamples(), WavFileReader::maxSamples);
    EXPECT_EQ (reader.getSample (WavFileReader::maxSamples - 2), 16384.0 / 32767.0);
    // The right sample of the last kept frame was left zero in the file.
    EXPECT_EQ (reader.getSample (WavFileReader::maxSamples - 1), 0.0);
}

TEST (WavFileReader, FreeDataAndReloadLeaveNoDanglingSamples)
{
    TempFolder folder;
    const auto first = folder.write ("first.wav", wavFile ({}, int16Samples ({ 0x7fff, 0x7fff, 0x7fff })));
    const auto second = folder.write ("second.wav", wavFile ({ 1, 1, 96000, 16 }, int16Samples ({ 0x8000 })));

    WavFileReader reader;
    ASSERT_TRUE (reader.load (first.c_str()));
    // freeData releases the samples but keeps isLoaded and the count, so only reads of sample
    // values change to zero.
    reader.freeData();
    EXPECT_TRUE (reader.isLoaded());
    EXPECT_EQ (reader.getNumSamples(), 3);
    EXPECT_EQ (reader.getData(), nullptr);
    EXPECT_EQ (reader.getSample (0), 0.0);

    // load frees what the previous one read, whether or not freeData ran.
    ASSERT_TRUE (reader.load (first.c_str()));
    // The second file's rate and single sample replace the first file's.
    ASSERT_TRUE (reader.load (second.c_str()));
    EXPECT_EQ (reader.getNumSamples(), 1);
    EXPECT_EQ (reader.getSampleRate(), 96000);
    EXPECT_EQ (reader.getSample (0), -1.0);
    EXPECT_EQ (reader.getSample (1), 0.0);

    // A failed load forgets the old file.
    EXPECT_FALSE (reader.load (folder.file ("missing.wav").c_str()));
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_EQ (reader.getData(), nullptr);
    // Rate falls back to its unloaded value of 1.
    EXPECT_EQ (reader.getSampleRate(), 1);
}

// Files written by sox from raw samples we chose: the reader must give back exactly
// the values that went in.
class WavFileReaderSox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping rather than failing keeps the suite usable on machines without sox.
        if (! soxAvailable())
            GTEST_SKIP() << "sox is not installed; install the Debian package sox to run this test";
    }

    TempFolder folder;
};

TEST_F (WavFileReaderSox, ReadsWhatSoxWrote)
{
    struct Case
    {
        const char* name;
        const char* soxEncoding;
        int bits;
        Bytes raw;
        // The raw bytes are reused for stereo, so the same sample order is read back as left/right
        // pairs.
        std::vector<double> expected;  // mono order; the stereo file pairs them up
    };
    const Case cases[] = {
        { "int16", "signed-integer", 16, int16Samples ({ -32768, 32767, -1, 0, 12345, -20000 }),
          { -1.0, 1.0, -1.0 / 32768.0, 0.0, 12345.0 / 32767.0, -20000.0 / 32768.0 } },
        { "int24", "signed-integer", 24, int24Samples ({ -8388608, 8388607, -1, 0, 1234567, -5000000 }),
          { -1.0, 1.0, -1.0 / 8388608.0, 0.0, 1234567.0 / 8388607.0, -5000000.0 / 8388608.0 } },
        { "int32", "signed-integer", 32, int32Samples ({ -2147483648LL, 2147483647LL, -1, 0, 123456789, -1000000000 }),
          { -1.0, 1.0, -1.0 / 2147483648.0, 0.0, 123456789.0 / 2147483647.0, -1000000000.0 / 2147483648.0 } },
        { "float", "floating-point", 32, floatSamples ({ -1.0f, 1.0f, 0.25f, 0.0f, 0.7f, -0.3f }),
          { -1.0, 1.0, 0.25, 0.0, static_cast<double> (0.7f), static_cast<double> (-0.3f) } },
    };

    for (const auto& c : cases)
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (std::string (c.name) + (channels == 1 ? " mono" : " stereo"));
            const auto raw = folder.write ("in.raw", c.raw);
            const auto wav = folder.file (std::string (c.name) + std::to_string (channels) + ".wav");
            const auto bits = std::to_string (c.bits);
            // Raw input at 48000 Hz with the case's encoding, width and channel count; the wavpcm
            // output type forces a plain PCM header, which the reader accepts.
            ASSERT_TRUE (runSox ("-t raw -r 48000 -e " + std::string (c.soxEncoding) + " -b " + bits + " -c "
                                 + std::to_string (channels) + " " + quoted (raw) + " -t wavpcm " + quoted (wav)));

            WavFileReader reader;
            // The sample count from checkFile alone must already match what load yields.
            ASSERT_TRUE (reader.checkFile (wav.c_str()));
            EXPECT_EQ (reader.numSamples, static_cast<int> (c.expected.size()));
            ASSERT_TRUE (reader.load (wav.c_str()));
            EXPECT_EQ (reader.getSampleRate(), 48000);
            EXPECT_EQ (reader.getNumChannels(), channels);
            EXPECT_EQ (reader.getBitsPerSample(), c.bits);
            ASSERT_EQ (reader.getNumSamples(), static_cast<int> (c.expected.size()));
            for (size_t i = 0; i < c.expected.size(); ++i)
                EXPECT_EQ (reader.getSample (static_cast<int> (i)), c.expected[i]) << "sample " << i;
        }
    }
}

TEST_F (WavFileReaderSox, RefusesSoxExtensibleAndEightBitFiles)
{
    const auto raw = folder.write ("in.raw", int16Samples ({ 0, 1000, -1000, 0 }));
    const auto extensible = folder.file ("extensible.wav");
    const auto eightBit = folder.file ("eight.wav");
    // sox writes the extensible format for samples above 16 bits unless told "wavpcm".
    ASSERT_TRUE (runSox ("-t raw -r 44100 -e signed-integer -b 16 -c 1 " + quoted (raw) + " -b 24 " + quoted (extensible)));
    // An 8-bit unsigned file, a width the reader refuses however it is written.
    ASSERT_TRUE (runSox ("-t raw -r 44100 -e signed-integer -b 16 -c 1 " + quoted (raw) + " -b 8 -e unsigned-integer "
                         + quoted (eightBit)));
    for (const auto& path : { extensible, eightBit })
    {
        WavFileReader reader;
        EXPECT_FALSE (reader.checkFile (path.c_str())) << path;
        EXPECT_FALSE (reader.load (path.c_str())) << path;
    }
}
