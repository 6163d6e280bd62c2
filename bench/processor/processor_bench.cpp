// The whole processor, block by block: the default program, and a heavy case (stereo
// input routing, "hiq" on, stereo cabinet with both channels, a stereo user impulse
// response, limiter on) measured during a model crossfade. Prints the realtime factor
// and the worst block time in microseconds.
#include "BenchSupport.h"

#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
void setParameter (HollowmereSaltmeranAudioProcessor& p, int index, float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p.setParameter (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void appendLittleEndian (std::string& bytes, unsigned long value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back (static_cast<char> ((value >> (8 * i)) & 0xffu));
}

// A stereo 32-bit float response file of 4096 frames: two decaying noise tails.
std::string writeStereoResponse()
{
    const std::string path = "/tmp/hollowmere-bench-" + std::to_string (::getpid()) + ".wav";
    const unsigned long frames = 4096, channels = 2, dataBytes = frames * channels * 4;
    std::string bytes = "RIFF";
    appendLittleEndian (bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian (bytes, 16, 4);
    appendLittleEndian (bytes, 3, 2);
    appendLittleEndian (bytes, channels, 2);
    appendLittleEndian (bytes, 48000, 4);
    appendLittleEndian (bytes, 48000 * channels * 4, 4);
    appendLittleEndian (bytes, channels * 4, 2);
    appendLittleEndian (bytes, 32, 2);
    bytes += "data";
    appendLittleEndian (bytes, dataBytes, 4);
    unsigned seed = 1;
    for (unsigned long n = 0; n < frames * channels; ++n)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = (static_cast<float> (seed >> 8) / 16777216.0f - 0.5f)
                            * std::exp (-static_cast<float> (n / channels) / 600.0f);
        unsigned int word;
        std::memcpy (&word, &noise, 4);
        appendLittleEndian (bytes, word, 4);
    }
    std::ofstream (path, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    return path;
}

void runProcessor (benchmark::State& state, bool heavy)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));

    auto p = std::make_unique<HollowmereSaltmeranAudioProcessor>();
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    std::string responsePath;
    if (heavy)
    {
        responsePath = writeStereoResponse();
        setParameter (*p, inChannel, 1.0f);
        setParameter (*p, hiq, 1.0f);
        setParameter (*p, cabIrType, 1.0f);
        setParameter (*p, limiterOn, 1.0f);
        setParameter (*p, fxDepth, 0.5f);
        p->setIrPath (juce::String (responsePath));
    }
    p->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto signal = guitarLikeSignal (static_cast<int> (rate), rate);
    size_t position = 0;
    double worstBlock = 0.0;
    long blocks = 0;
    int amplifierType = 0;

    for (auto _ : state)
    {
        // The heavy case crossfades between amplifier models all the time.
        if (heavy && blocks % 8 == 0)
        {
            state.PauseTiming();
            setParameter (*p, ampType, static_cast<float> (amplifierType++ % 3) / 2.0f);
            state.ResumeTiming();
        }
        for (int i = 0; i < blockSize; ++i)
        {
            const auto x = static_cast<float> (signal[position]);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, 0.9f * x);
            position = (position + 1) % signal.size();
        }
        const auto start = std::chrono::steady_clock::now();
        p->processBlock (buffer, midi);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        worstBlock = std::max (worstBlock, seconds);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blocks;
    }
    reportAudioRate (state, blockSize, rate);
    state.counters["worst_block_us"] = worstBlock * 1.0e6;
    state.counters["block_budget_us"] = blockSize / rate * 1.0e6;
    p.reset();
    if (! responsePath.empty())
        std::remove (responsePath.c_str());
}

void defaultProgram (benchmark::State& state) { runProcessor (state, false); }
void heavyCrossfade (benchmark::State& state) { runProcessor (state, true); }

void rateAndBlockSizes (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int blockSize : { 64, 512 })
            b->Args ({ rate, blockSize });
}
} // namespace

BENCHMARK (defaultProgram)->Apply (rateAndBlockSizes)->Unit (benchmark::kMicrosecond);
BENCHMARK (heavyCrossfade)->Apply (rateAndBlockSizes)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
