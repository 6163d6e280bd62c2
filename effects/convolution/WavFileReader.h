#pragma once

#include <cstdint>
#include <fstream>
#include <memory>

// Reads a user's impulse-response file: RIFF/WAVE with 16-, 24- or 32-bit integer
// samples or 32-bit float samples and any channel count, into doubles in -1..1 with
// the channels kept interleaved. `checkFile` runs the same header walk without
// reading samples, so that a file can be accepted or refused before it is loaded.
//
// Files come from outside: every refusal is a plain false, never a crash, and the
// memory used is bounded by `maxSamples` whatever the header declares.
class WavFileReader
{
public:
    // Image of the canonical 44-byte header (little-endian): bytes 0..11 from the file
    // start, 12..35 from the "fmt " tag on, 36..43 from the "data" tag on.
    static constexpr int headerSize = 44;

    // Sample rates outside this range are refused.
    static constexpr std::uint32_t minSampleRate = 1000;
    static constexpr std::uint32_t maxSampleRate = 1000000;

    // At most this many samples (all channels together) are read; a longer file is
    // cut to whole frames. This is far more than the convolution can use, even for a
    // response that is resampled down from the highest accepted rate.
    static constexpr int maxSamples = 1 << 22;

    WavFileReader() = default;
    WavFileReader (const WavFileReader&) = delete;
    WavFileReader& operator= (const WavFileReader&) = delete;

    // Reads header and samples; frees any samples held before. True on success.
    // A float file holding an infinite or NaN sample is refused.
    bool load (const char* path);

    // Fills `header` and `numSamples` without reading samples; frees any samples held
    // before, so `loaded` ends false.
    // True for an audio format of 1 or 3 with 16, 24 or 32 bits and samples present.
    bool checkFile (const char* path);

    // Frees the samples; `loaded` and `numSamples` keep their values.
    void freeData() noexcept { data.reset(); }

    bool isLoaded() const noexcept { return loaded; }
    int getSampleRate() const noexcept;     // 1 when not loaded
    int getNumChannels() const noexcept;    // 1 when not loaded
    int getNumSamples() const noexcept { return loaded ? numSamples : 0; }
    const double* getData() const noexcept { return loaded ? data.get() : nullptr; }

    // The sample at `index`, or 0.0 when not loaded, freed or out of range.
    double getSample (int index) const noexcept;

    // Little-endian header fields by byte offset.
    std::uint16_t headerU16 (int offset) const noexcept;
    std::uint32_t headerU32 (int offset) const noexcept;

    int getAudioFormat() const noexcept { return headerU16 (20); }
    int getBitsPerSample() const noexcept { return headerU16 (34); }
    int getBlockAlign() const noexcept { return headerU16 (32); }
    std::uint32_t getHeaderSampleRate() const noexcept { return headerU32 (24); }
    std::uint32_t getDataSize() const noexcept { return headerU32 (40); }

    unsigned char header[headerSize] {};
    bool loaded = false;
    int numSamples = 0;                   // frames x channels
    std::unique_ptr<double[]> data;       // interleaved samples, numSamples of them

private:
    // Where the sample bytes lie in the file.
    struct SampleBytes
    {
        std::uint64_t start = 0;      // offset of the first sample
        std::uint64_t available = 0;  // bytes from there to the end of the file
    };

    // Opens the file and walks its header, filling `header` and `numSamples`; on
    // success `file` is open at a checked header.
    bool readHeader (const char* path, std::ifstream& file, SampleBytes& samples);
    // False when a float sample is not finite (such a response cannot be used).
    bool readSamples (std::ifstream& file, const SampleBytes& samples);
    void clear() noexcept;
};
