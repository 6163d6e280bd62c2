#pragma once

// Helpers for tests that read WAV files: a byte-exact file builder, a temporary
// folder that removes itself, and a runner for the sox encoder.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace wavtest
{
using Bytes = std::vector<unsigned char>;

inline void appendLittleEndian (Bytes& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back (static_cast<unsigned char> ((value >> (8 * i)) & 0xffu));
}

inline void appendTag (Bytes& bytes, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back (static_cast<unsigned char> (tag[i]));
}

inline void append (Bytes& bytes, const Bytes& more)
{
    bytes.insert (bytes.end(), more.begin(), more.end());
}

// Little-endian sample bytes.
inline Bytes int16Samples (const std::vector<int>& values)
{
    Bytes bytes;
    for (int v : values)
        appendLittleEndian (bytes, static_cast<std::uint64_t> (static_cast<std::uint16_t> (v)), 2);
    return bytes;
}

inline Bytes int24Samples (const std::vector<int>& values)
{
    Bytes bytes;
    for (int v : values)
        appendLittleEndian (bytes, static_cast<std::uint64_t> (static_cast<std::uint32_t> (v) & 0xffffffu), 3);
    return bytes;
}

inline Bytes int32Samples (const std::vector<std::int64_t>& values)
{
    Bytes bytes;
    for (auto v : values)
        appendLittleEndian (bytes, static_cast<std::uint64_t> (static_cast<std::uint32_t> (v)), 4);
    return bytes;
}

inline Bytes floatSamples (const std::vector<float>& values)
{
    Bytes bytes;
    for (float v : values)
    {
        std::uint32_t raw;
        std::memcpy (&raw, &v, sizeof (raw));
        appendLittleEndian (bytes, raw, 4);
    }
    return bytes;
}

// The fields of a plain PCM/float file; negative block align or data size mean
// "computed from the other fields".
struct WavFormat
{
    int audioFormat = 1;
    int channels = 1;
    std::uint32_t sampleRate = 44100;
    int bits = 16;
    int blockAlign = -1;
    std::int64_t dataSize = -1;
};

inline Bytes formatChunk (const WavFormat& f)
{
    const int blockAlign = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    Bytes bytes;
    appendTag (bytes, "fmt ");
    appendLittleEndian (bytes, 16, 4);
    appendLittleEndian (bytes, static_cast<std::uint64_t> (f.audioFormat), 2);
    appendLittleEndian (bytes, static_cast<std::uint64_t> (f.channels), 2);
    appendLittleEndian (bytes, f.sampleRate, 4);
    appendLittleEndian (bytes, static_cast<std::uint64_t> (f.sampleRate) * static_cast<std::uint64_t> (blockAlign), 4);
    appendLittleEndian (bytes, static_cast<std::uint64_t> (blockAlign), 2);
    appendLittleEndian (bytes, static_cast<std::uint64_t> (f.bits), 2);
    return bytes;
}

inline Bytes dataChunk (const Bytes& samples, std::int64_t declaredSize = -1)
{
    Bytes bytes;
    appendTag (bytes, "data");
    appendLittleEndian (bytes, static_cast<std::uint64_t> (declaredSize >= 0 ? declaredSize : static_cast<std::int64_t> (samples.size())), 4);
    append (bytes, samples);
    return bytes;
}

// A generic chunk, for example "LIST" with some text.
inline Bytes chunk (const char* tag, const std::string& body)
{
    Bytes bytes;
    appendTag (bytes, tag);
    appendLittleEndian (bytes, body.size(), 4);
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

// "RIFF" size "WAVE" followed by the given chunks.
inline Bytes riff (const Bytes& chunks)
{
    Bytes bytes;
    appendTag (bytes, "RIFF");
    appendLittleEndian (bytes, chunks.size() + 4, 4);
    appendTag (bytes, "WAVE");
    append (bytes, chunks);
    return bytes;
}

// A canonical file: RIFF header, format chunk, data chunk.
inline Bytes wavFile (const WavFormat& f, const Bytes& samples)
{
    Bytes chunks = formatChunk (f);
    append (chunks, dataChunk (samples, f.dataSize));
    return riff (chunks);
}

inline void writeFile (const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
}

// A uniquely named folder below the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter { 0 };
        path = std::filesystem::temp_directory_path()
               / ("hollowmere-wav-" + std::to_string (::getpid()) + "-" + std::to_string (counter++));
        std::filesystem::create_directories (path);
    }

    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    std::string file (const std::string& name) const { return (path / name).string(); }

    std::string write (const std::string& name, const Bytes& bytes) const
    {
        const auto full = file (name);
        writeFile (full, bytes);
        return full;
    }

    std::filesystem::path path;
};

inline bool soxAvailable()
{
    return std::system ("sox --version >/dev/null 2>&1") == 0;
}

// Runs sox with the given arguments (paths already quoted); true on success.
inline bool runSox (const std::string& arguments)
{
    const std::string command = "sox -D " + arguments + " >/dev/null 2>&1";
    return std::system (command.c_str()) == 0;
}

inline std::string quoted (const std::string& path)
{
    return "'" + path + "'";
}
} // namespace wavtest
