#include "effects/convolution/WavFileReader.h"
#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace wavtest;

// Deterministic mutation fuzzing of the WAV reader: valid files of every supported
// kind are damaged in many ways, written to disk and handed to checkFile and load.
// Whatever the bytes, the reader must answer without crashing (the sanitizer build
// runs this too), keep its own invariants and never hold more than maxSamples.
namespace
{
std::vector<Bytes> seedFiles()
{
    std::vector<Bytes> seeds;
    seeds.push_back (wavFile ({ 1, 1, 44100, 16 }, int16Samples ({ 0x7fff, 0x8000, 1, -1, 0, 1000, -1000, 5 })));
    seeds.push_back (wavFile ({ 1, 2, 48000, 24 }, int24Samples ({ 0x7fffff, 0x800000, 1, -1, 12, 13 })));
    seeds.push_back (wavFile ({ 1, 1, 96000, 32 }, int32Samples ({ 0x7fffffff, -2147483647LL - 1, 7, -7 })));
    seeds.push_back (wavFile ({ 3, 2, 88200, 32 }, floatSamples ({ 0.5f, -0.5f, 2.0f, -2.0f })));

    Bytes withList = chunk ("LIST", "INFOICMTdata fmt text");
    append (withList, formatChunk ({ 1, 3, 22050, 16 }));
    append (withList, dataChunk (int16Samples ({ 1, 2, 3, 4, 5, 6 })));
    seeds.push_back (riff (withList));
    return seeds;
}

// Header fields worth hitting with extreme values: offset and size.
struct Field
{
    size_t offset;
    int size;
};
constexpr Field fields[] { { 4, 4 }, { 16, 4 }, { 20, 2 }, { 22, 2 }, { 24, 4 }, { 28, 4 }, { 32, 2 }, { 34, 2 }, { 40, 4 } };
constexpr std::uint32_t extremes[] { 0u, 1u, 2u, 3u, 8u, 12u, 16u, 24u, 32u, 999u, 1000u, 1000000u, 1000001u,
                                     0x7fffu, 0x8000u, 0xfffeu, 0xffffu, 0x7fffffffu, 0x80000000u, 0xffffffffu };

class Mutator
{
public:
    explicit Mutator (std::uint32_t seed) : random (seed) {}

    Bytes mutate (Bytes bytes)
    {
        const int rounds = 1 + pick (3);
        for (int r = 0; r < rounds; ++r)
            mutateOnce (bytes);
        return bytes;
    }

private:
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }
    size_t position (const Bytes& bytes) { return bytes.empty() ? 0 : static_cast<size_t> (pick (static_cast<int> (bytes.size()))); }

    void mutateOnce (Bytes& bytes)
    {
        switch (pick (7))
        {
            case 0: // one random byte
                if (! bytes.empty())
                    bytes[position (bytes)] = static_cast<unsigned char> (pick (256));
                break;
            case 1: // one header field set to an extreme
            {
                const auto& field = fields[pick (static_cast<int> (std::size (fields)))];
                const auto value = extremes[pick (static_cast<int> (std::size (extremes)))];
                for (int i = 0; i < field.size && field.offset + static_cast<size_t> (i) < bytes.size(); ++i)
                    bytes[field.offset + static_cast<size_t> (i)] = static_cast<unsigned char> ((value >> (8 * i)) & 0xffu);
                break;
            }
            case 2: // cut short
                bytes.resize (position (bytes));
                break;
            case 3: // a stray tag somewhere
            {
                const char* tags[] { "fmt ", "data", "RIFF", "WAVE" };
                const char* tag = tags[pick (4)];
                const auto at = position (bytes);
                for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
                    bytes[at + i] = static_cast<unsigned char> (tag[i]);
                break;
            }
            case 4: // garbage appended
            {
                const int count = pick (64);
                for (int i = 0; i < count; ++i)
                    bytes.push_back (static_cast<unsigned char> (pick (256)));
                break;
            }
            case 5: // a range removed
            {
                const auto from = position (bytes);
                const auto count = std::min (bytes.size() - from, static_cast<size_t> (pick (16)));
                bytes.erase (bytes.begin() + static_cast<long> (from), bytes.begin() + static_cast<long> (from + count));
                break;
            }
            default: // a range duplicated
            {
                const auto from = position (bytes);
                const auto count = std::min (bytes.size() - from, static_cast<size_t> (pick (24)));
                const Bytes copy (bytes.begin() + static_cast<long> (from), bytes.begin() + static_cast<long> (from + count));
                bytes.insert (bytes.begin() + static_cast<long> (position (bytes)), copy.begin(), copy.end());
                break;
            }
        }
    }

    std::mt19937 random;
};

// What every successful load must satisfy, whatever the file held.
void expectSaneLoad (const WavFileReader& reader, const char* path)
{
    const int channels = reader.getNumChannels();
    const int bits = reader.getBitsPerSample();
    ASSERT_GT (reader.getNumSamples(), 0) << path;
    ASSERT_LE (reader.getNumSamples(), WavFileReader::maxSamples) << path;
    ASSERT_GE (channels, 1) << path;
    EXPECT_EQ (reader.getNumSamples() % channels, 0) << path;
    EXPECT_TRUE (bits == 16 || bits == 24 || bits == 32) << path;
    EXPECT_EQ (reader.getBlockAlign(), channels * bits / 8) << path;
    EXPECT_GE (reader.getSampleRate(), 1000) << path;
    EXPECT_LE (reader.getSampleRate(), 1000000) << path;
    ASSERT_NE (reader.getData(), nullptr) << path;

    const bool isFloat = reader.getAudioFormat() == 3 && bits == 32;
    for (int i = 0; i < reader.getNumSamples(); ++i)
    {
        const double x = reader.getSample (i);
        ASSERT_TRUE (std::isfinite (x)) << path << " sample " << i;
        if (! isFloat)
        {
            ASSERT_LE (std::abs (x), 1.0) << path << " sample " << i;
        }
    }
}
} // namespace

TEST (WavFileReaderFuzz, MutatedFilesAreReadOrRefusedSafely)
{
    TempFolder folder;
    const auto seeds = seedFiles();
    Mutator mutator (20260101u);
    const std::string path = folder.file ("fuzz.wav");
    WavFileReader reused;  // one reader across all cases, as the loader keeps one

    int accepted = 0;
    int refused = 0;
    constexpr int iterations = 4000;
    for (int n = 0; n < iterations; ++n)
    {
        const Bytes bytes = mutator.mutate (seeds[static_cast<size_t> (n) % seeds.size()]);
        writeFile (path, bytes);

        WavFileReader checker;
        const bool checked = checker.checkFile (path.c_str());
        const bool loaded = reused.load (path.c_str());
        ASSERT_EQ (reused.isLoaded(), loaded);

        // load accepts nothing that checkFile refuses; it refuses more only for
        // non-finite float samples.
        if (loaded)
        {
            ASSERT_TRUE (checked) << "case " << n;
            EXPECT_EQ (checker.numSamples, reused.getNumSamples()) << "case " << n;
            expectSaneLoad (reused, path.c_str());
            ++accepted;
        }
        else
        {
            EXPECT_EQ (reused.getData(), nullptr);
            EXPECT_EQ (reused.getSample (0), 0.0);
            ++refused;
        }
        if (HasFatalFailure())
            return;
        if (n % 3 == 0)
            reused.freeData();
    }

    // The mutations must exercise both outcomes, or the loop tests nothing.
    EXPECT_GT (accepted, iterations / 20);
    EXPECT_GT (refused, iterations / 20);
}
