/*
 * Measures IRLoader2 and IrResampler: stereo convolution with a loaded response, loading a
 * response file, and offline resampling. writeResponse builds a 16-bit stereo PCM WAV file in the
 * temporary directory. The loader benchmarks read that file through setPath and updateResponse and
 * then delete it. The processing benchmark deletes the file right after loading. The loading
 * benchmark keeps it until all iterations finish, because each iteration reads it again.
 */
#include "BenchSupport.h"

#include "effects/convolution/IRLoader2.h"
#include "effects/convolution/IrResampler.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int blockSize = 256;

// Writes the low `count` bytes of value, least significant first, as WAV fields require. For
// example, 0x1234 with count 2 appends 0x34 and then 0x12.
void appendLittleEndian (std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back (static_cast<char> ((value >> (8 * i)) & 0xffu));
}

// Writes a stereo 16-bit response of `frames` frames and returns its path.
std::string writeResponse (int frames, int rate)
{
    // The process id in the name keeps benchmark processes that run at the same time from
    // overwriting each other's file.
    const auto path = (std::filesystem::temp_directory_path()
                       / ("hollowmere-irbench-" + std::to_string (::getpid()) + ".wav")).string();
    // Each frame is 4 bytes, two channels of 2 bytes. For example, 10000 frames give 40000 data
    // bytes.
    const auto dataBytes = static_cast<std::uint32_t> (frames * 4);
    std::string bytes = "RIFF";
    // The RIFF size counts everything after this field: 36 bytes ("WAVE", "fmt ", its size field,
    // the 16-byte format chunk, "data" and its size field) plus the data.
    appendLittleEndian (bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian (bytes, 16, 4);
    // The format chunk holds format 1 (integer PCM), 2 channels, the rate, rate * 4 bytes per
    // second, 4 bytes per frame and 16 bits per sample.
    appendLittleEndian (bytes, 1, 2);
    appendLittleEndian (bytes, 2, 2);
    appendLittleEndian (bytes, static_cast<std::uint32_t> (rate), 4);
    appendLittleEndian (bytes, static_cast<std::uint32_t> (rate * 4), 4);
    appendLittleEndian (bytes, 4, 2);
    appendLittleEndian (bytes, 16, 2);
    bytes += "data";
    appendLittleEndian (bytes, dataBytes, 4);
    const auto response = guitarLikeSignal (frames, rate, 0.9);
    for (int k = 0; k < frames; ++k)
    {
        // The cast through int32 keeps two's-complement low bits, so a negative sample is written
        // as its 16-bit form. For example, -1 becomes 0xFFFFFFFF, and the bytes written are ff ff.
        const auto s = static_cast<std::uint32_t> (static_cast<std::int32_t> (response[static_cast<size_t> (k)] * 30000.0));
        appendLittleEndian (bytes, s, 2);
        appendLittleEndian (bytes, s, 2);
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream (path, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    return path;
}

// Stereo convolution with a full-length response at the host rate given in state.range (0).
void irLoaderStereo (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    const auto path = writeResponse (10000, rate);
    IRLoader2 loader;
    loader.setSampleRate (static_cast<float> (rate));
    loader.reset();
    loader.setPath (path.c_str());
    loader.updateResponse();
    std::filesystem::remove (path);

    const auto signal = guitarLikeSignal (blockSize, rate);
    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        // The block is refilled on every iteration because processStereo overwrites it in place.
        for (int i = 0; i < blockSize; ++i)
            left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] = static_cast<float> (signal[static_cast<size_t> (i)]);
        loader.processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    reportAudioRate (state, blockSize, rate);
}
BENCHMARK (irLoaderStereo)->Arg (44100)->Arg (96000);

// Loading a stereo response file: read, window, prepare both channels.
void irLoaderUpdateResponse (benchmark::State& state)
{
    const auto path = writeResponse (10000, 44100);
    IRLoader2 loader;
    loader.setPath (path.c_str());
    // The file is written at 44100 Hz while the loader runs at 48000 Hz. The two runs load this
    // mismatched response with setAutoResample off and on.
    loader.setAutoResample (state.range (0) != 0);
    loader.setSampleRate (48000.0f);
    for (auto _ : state)
        loader.updateResponse();
    std::filesystem::remove (path);
}
BENCHMARK (irLoaderUpdateResponse)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Offline conversion of a response from 96000 to 44100 Hz, per input sample.
void irResampler96To44 (benchmark::State& state)
{
    const int length = 16384;
    const auto response = guitarLikeSignal (length, 96000.0);
    for (auto _ : state)
    {
        // The resampler is built inside the loop, so construction and release are timed along with
        // process.
        IrResampler resampler (response.data(), length, 96000, 44100);
        benchmark::DoNotOptimize (resampler.process());
        resampler.release();
    }
    reportAudioRate (state, length, 96000.0);
}
BENCHMARK (irResampler96To44);
} // namespace

BENCHMARK_MAIN();
