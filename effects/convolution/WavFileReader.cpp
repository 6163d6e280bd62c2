/*
 * Decodes a RIFF/WAVE file in two steps. readHeader checks the RIFF and WAVE tags, scans the bytes
 * for the "fmt " and "data" tags, copies their fields into the 44-byte header image and works out
 * how many samples to keep. readSamples then reads those sample bytes in one go and converts them
 * to doubles. load runs both steps and sets loaded only when both succeed, while checkFile runs
 * the first alone. Every header field is read back through headerU16 and headerU32.
 */
#include "effects/convolution/WavFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
constexpr std::size_t tagLength = 4;

bool isTag (const unsigned char* bytes, const char* tag) noexcept
{
    return std::memcmp (bytes, tag, tagLength) == 0;
}

// Reads exactly `count` bytes at `offset`; false when fewer are there.
bool readAt (std::ifstream& file, std::uint64_t offset, unsigned char* destination, std::size_t count)
{
    // An earlier short read leaves failbit set, which would make the seek fail.
    file.clear();
    file.seekg (static_cast<std::streamoff> (offset));
    if (! file)
        return false;
    file.read (reinterpret_cast<char*> (destination), static_cast<std::streamsize> (count));
    return file.gcount() == static_cast<std::streamsize> (count);
}

struct TagPositions
{
    std::uint64_t format = 0;
    std::uint64_t data = 0;
    bool hasFormat = false;
    bool hasData = false;
};

// Looks for "fmt " and "data" at every byte offset from the file start, without
// following chunk sizes, so that the tags are found wherever they begin. A later
// match of a tag replaces the earlier one; the scan ends once both tags were seen.
bool findTags (std::ifstream& file, std::uint64_t fileSize, TagPositions& found)
{
    constexpr std::size_t stride = 1 << 16;
    // The block is tagLength - 1 bytes longer than the stride, so consecutive blocks overlap by 3
    // bytes and a tag straddling a stride boundary is still seen whole.
    std::vector<unsigned char> block (stride + tagLength - 1);

    for (std::uint64_t start = 0; start + tagLength <= fileSize; start += stride)
    {
        // The last block is cut at the file end; the loop below tests only offsets with four bytes
        // left.
        const auto count = static_cast<std::size_t> (std::min<std::uint64_t> (block.size(), fileSize - start));
        if (! readAt (file, start, block.data(), count))
            return false;

        for (std::size_t i = 0; i + tagLength <= count; ++i)
        {
            if (isTag (&block[i], "fmt "))
            {
                found.format = start + i;
                found.hasFormat = true;
            }
            else if (isTag (&block[i], "data"))
            {
                found.data = start + i;
                found.hasData = true;
            }

            if (found.hasFormat && found.hasData)
                return true;
        }
    }
    return false;
}

std::uint32_t littleEndian (const unsigned char* bytes, int count) noexcept
{
    std::uint32_t value = 0;
    // Builds the value from the highest byte down: bytes 34 12 with count 2 give 0x1234.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Two's-complement value of the low `bits` bits of `raw`.
std::int64_t signExtend (std::uint32_t raw, int bits) noexcept
{
    const auto value = static_cast<std::int64_t> (raw);
    const std::int64_t half = std::int64_t { 1 } << (bits - 1);
    // Example for 16 bits: raw 65535 is at least half (32768), so it becomes 65535 - 65536 = -1.
    return value >= half ? value - 2 * half : value;
}

// Negative full scale maps to -1 and positive full scale to +1.
double integerToDouble (std::int64_t value, int bits) noexcept
{
    const double negativeScale = static_cast<double> (std::int64_t { 1 } << (bits - 1));
    const double positiveScale = negativeScale - 1.0;
    // Two scales keep both ends exact: with 16 bits, -32768 / 32768 = -1 and 32767 / 32767 = +1.
    return static_cast<double> (value) / (value <= 0 ? negativeScale : positiveScale);
}

double decodeSample (const unsigned char* bytes, int bits, bool isFloat) noexcept
{
    // bits is 16, 24 or 32 here, so 2, 3 or 4 bytes are assembled.
    const std::uint32_t raw = littleEndian (bytes, bits / 8);
    if (isFloat && bits == 32)
    {
        float value;
        // memcpy reuses the 32 assembled bits as a float, whereas a cast would convert the
        // integer's value instead.
        std::memcpy (&value, &raw, sizeof (value));
        return static_cast<double> (value);
    }
    return integerToDouble (signExtend (raw, bits), bits);
}

bool isSupportedSampleSize (int bits) noexcept
{
    return bits == 16 || bits == 24 || bits == 32;
}
} // namespace

std::uint16_t WavFileReader::headerU16 (int offset) const noexcept
{
    // Offsets outside the 44-byte image give 0 instead of reading past it.
    if (offset < 0 || offset + 2 > headerSize)
        return 0;
    return static_cast<std::uint16_t> (littleEndian (header + offset, 2));
}

std::uint32_t WavFileReader::headerU32 (int offset) const noexcept
{
    if (offset < 0 || offset + 4 > headerSize)
        return 0;
    return littleEndian (header + offset, 4);
}

int WavFileReader::getSampleRate() const noexcept
{
    return loaded ? static_cast<int> (getHeaderSampleRate()) : 1;
}

int WavFileReader::getNumChannels() const noexcept
{
    return loaded ? static_cast<int> (headerU16 (22)) : 1;
}

double WavFileReader::getSample (int index) const noexcept
{
    // data is null after freeData while loaded stays true, hence the extra test.
    if (! loaded || data == nullptr || index < 0 || index >= numSamples)
        return 0.0;
    return data[static_cast<std::size_t> (index)];
}

void WavFileReader::clear() noexcept
{
    data.reset();
    loaded = false;
    numSamples = 0;
    // Zeroing the image makes every field read 0 until a new header is read.
    std::fill (std::begin (header), std::end (header), static_cast<unsigned char> (0));
}

bool WavFileReader::checkFile (const char* path)
{
    clear();
    std::ifstream file;
    SampleBytes samples;
    return readHeader (path, file, samples);
}

bool WavFileReader::load (const char* path)
{
    clear();
    std::ifstream file;
    SampleBytes samples;
    // loaded is set only after both steps; a failed sample read frees the partly filled array.
    if (! readHeader (path, file, samples) || ! readSamples (file, samples))
    {
        data.reset();
        return false;
    }
    loaded = true;
    return true;
}

bool WavFileReader::readHeader (const char* path, std::ifstream& file, SampleBytes& samples)
{
    if (path == nullptr || *path == '\0')
        return false;

    // Only a regular file: a directory cannot be read and a pipe could block forever.
    std::error_code error;
    if (! std::filesystem::is_regular_file (path, error) || error)
        return false;
    const std::uint64_t fileSize = std::filesystem::file_size (path, error);
    if (error || fileSize == 0)
        return false;

    file.open (path, std::ios::in | std::ios::binary);
    if (! file.is_open())
        return false;

    // Bytes 0..11 must hold RIFF, a size and WAVE; the size itself is not used.
    if (! readAt (file, 0, header, 12) || ! isTag (header, "RIFF") || ! isTag (header + 8, "WAVE"))
        return false;

    TagPositions tags;
    if (! findTags (file, fileSize, tags))
        return false;

    // Fields land at canonical offsets: 24 bytes from the fmt tag fill 12..35 (format 20, channels
    // 22, rate 24, block align 32, bits 34), and 8 bytes from the data tag fill 36..43 (size at
    // 40).
    if (! readAt (file, tags.format, header + 12, 24) || ! readAt (file, tags.data, header + 36, 8))
        return false;

    const int format = getAudioFormat();
    if (format != 1 && format != 3)
        return false;

    const int bits = getBitsPerSample();
    const int channels = headerU16 (22);
    const int blockAlign = getBlockAlign();
    // A nonzero channel count together with an exact block-align match also keeps frameBytes below
    // from being zero.
    if (! isSupportedSampleSize (bits) || channels == 0 || blockAlign != channels * (bits / 8))
        return false;

    const std::uint32_t rate = getHeaderSampleRate();
    if (rate < minSampleRate || rate > maxSampleRate)
        return false;

    // The 8-byte read at the data tag succeeded, so start is at most fileSize and available cannot
    // wrap.
    samples.start = tags.data + 8;
    samples.available = fileSize - samples.start;

    // Whole frames the header declares, but no more than the file holds (a frame cut
    // off by the end of the file counts; its missing samples read as zero) and no
    // more than the reader keeps.
    const auto frameBytes = static_cast<std::uint64_t> (blockAlign);
    const std::uint64_t declaredFrames = getDataSize() / frameBytes;
    // Rounds up: 10 available bytes with 4-byte frames give 3 frames, the last one partial.
    const std::uint64_t presentFrames = (samples.available + frameBytes - 1) / frameBytes;
    // With 2 channels at most 2^21 frames are kept, so frames x channels stays within maxSamples
    // and the int below cannot overflow.
    const std::uint64_t keptFrames = static_cast<std::uint64_t> (maxSamples / channels);
    const std::uint64_t frames = std::min ({ declaredFrames, presentFrames, keptFrames });

    numSamples = static_cast<int> (frames * static_cast<std::uint64_t> (channels));
    // An empty data chunk gives zero frames, which is a refusal.
    return numSamples > 0;
}

bool WavFileReader::readSamples (std::ifstream& file, const SampleBytes& samples)
{
    const int bits = getBitsPerSample();
    const bool isFloat = getAudioFormat() == 3;
    const auto sampleBytes = static_cast<std::size_t> (bits / 8);
    const auto count = static_cast<std::size_t> (numSamples);

    // Reads no more than the file holds after start, so a cut-off file leaves the tail unread.
    const auto wanted = static_cast<std::size_t> (std::min<std::uint64_t> (count * sampleBytes, samples.available));
    std::vector<unsigned char> bytes (wanted);
    std::size_t got = 0;
    file.clear();
    file.seekg (static_cast<std::streamoff> (samples.start));
    if (file && wanted > 0)
    {
        file.read (reinterpret_cast<char*> (bytes.data()), static_cast<std::streamsize> (wanted));
        got = static_cast<std::size_t> (std::max<std::streamsize> (file.gcount(), 0));
    }

    // Value-initialised by (), so samples whose bytes are missing stay 0.0.
    data.reset (new double[count]());
    // Only samples whose bytes all arrived are decoded: with got = 5 and 2-byte samples, indices 0
    // and 1.
    for (std::size_t i = 0; i < count && (i + 1) * sampleBytes <= got; ++i)
    {
        data[i] = decodeSample (&bytes[i * sampleBytes], bits, isFloat);
        // Integer samples are always finite, so only float data can fail here; load then frees the
        // array.
        if (! std::isfinite (data[i]))
            return false;
    }
    return true;
}
