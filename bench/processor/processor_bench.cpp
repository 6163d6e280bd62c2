// The whole processor, block by block: the default program, and a heavy case (stereo
// input routing, "hiq" on, stereo cabinet with both channels, a stereo user impulse
// response, limiter on) measured during a model crossfade. Prints the realtime factor,
// the 99.9th percentile of the thread CPU time of one block and, separately, the first
// block after prepareToPlay (microseconds). Thread CPU time leaves out the time other
// processes take from this thread, so the percentile shows the processor, not the
// machine's load.
//
// defaultProgramStages runs the default program's own DSP objects (taken from a
// prepared processor that has played a second of signal) one stage at a time and
// reports each stage's thread CPU time per sample: input (gain, gate, x2), amplifier,
// effects (tremolo and spring), cabinet and output (gain, limiter, copy to the right).
#include "BenchSupport.h"

#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
void setParameter (HollowmereSaltmeranAudioProcessor& p, int index, float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p.setParameter (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// The calling thread's CPU time in seconds.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// The value below which `fraction` of the samples lie (nearest rank).
double percentile (std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    const auto rank = static_cast<size_t> (std::ceil (fraction * static_cast<double> (samples.size())));
    const auto index = std::min (samples.size() - 1, rank > 0 ? rank - 1 : 0);
    std::nth_element (samples.begin(), samples.begin() + static_cast<std::ptrdiff_t> (index), samples.end());
    return samples[index];
}

void fillBlock (juce::AudioBuffer<float>& buffer, const std::vector<double>& signal, size_t& position)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto x = static_cast<float> (signal[position]);
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, 0.9f * x);
        position = (position + 1) % signal.size();
    }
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
    long blocks = 0;
    int amplifierType = 0;

    fillBlock (buffer, signal, position);
    const double firstStart = threadSeconds();
    p->processBlock (buffer, midi);
    const double firstBlock = threadSeconds() - firstStart;

    std::vector<double> blockTimes;
    blockTimes.reserve (1u << 20);
    for (auto _ : state)
    {
        // The heavy case crossfades between amplifier models all the time.
        if (heavy && blocks % 8 == 0)
        {
            state.PauseTiming();
            setParameter (*p, ampType, static_cast<float> (amplifierType++ % 3) / 2.0f);
            state.ResumeTiming();
        }
        fillBlock (buffer, signal, position);
        const double start = threadSeconds();
        p->processBlock (buffer, midi);
        const double seconds = threadSeconds() - start;
        if (blockTimes.size() < blockTimes.capacity())
            blockTimes.push_back (seconds);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blocks;
    }
    reportAudioRate (state, blockSize, rate);
    state.counters["p999_block_us"] = percentile (blockTimes, 0.999) * 1.0e6;
    state.counters["first_block_us"] = firstBlock * 1.0e6;
    state.counters["block_budget_us"] = blockSize / rate * 1.0e6;
    p.reset();
    if (! responsePath.empty())
        std::remove (responsePath.c_str());
}

void defaultProgram (benchmark::State& state) { runProcessor (state, false); }

// The stages of the default program (mono in, stereo out), timed one by one on the
// objects of a processor that has played one second of the default program.
void defaultProgramStages (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));

    auto p = std::make_unique<HollowmereSaltmeranAudioProcessor>();
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto signal = guitarLikeSignal (static_cast<int> (rate), rate);
    size_t position = 0;
    for (int played = 0; played < static_cast<int> (rate); played += blockSize)
    {
        fillBlock (buffer, signal, position);
        p->processBlock (buffer, midi);
    }

    enum Stage { input, amplifier, effects, cabinet, output, stageCount };
    double stageSeconds[stageCount] {};
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    const auto timeStage = [&stageSeconds] (Stage stage, auto&& run)
    {
        const double start = threadSeconds();
        run();
        stageSeconds[stage] += threadSeconds() - start;
    };

    for (auto _ : state)
    {
        fillBlock (buffer, signal, position);
        timeStage (input, [&]
        {
            for (int i = 0; i < blockSize; ++i)
            {
                p->inputRamp.step();
                left[i] *= p->inputRamp.gain;
            }
            p->noiseGate.processMono (left, blockSize);
            for (int i = 0; i < blockSize; ++i)
                left[i] *= 2.0f;
        });
        timeStage (amplifier, [&] { p->jcAmpClean.processMono (left, blockSize); });
        timeStage (effects, [&]
        {
            p->tremolo.processMono (left, blockSize);
            p->spring.processMono (left, blockSize);
        });
        timeStage (cabinet, [&] { p->cabinet.processMono (left, blockSize); });
        timeStage (output, [&]
        {
            for (int i = 0; i < blockSize; ++i)
            {
                p->outputRamp.step();
                left[i] *= p->outputRamp.gain;
            }
            p->limiter.processMono (left, blockSize);
            std::copy (left, left + blockSize, right);
        });
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }
    reportAudioRate (state, blockSize, rate);
    const char* names[stageCount] { "input_ns", "amplifier_ns", "effects_ns", "cabinet_ns", "output_ns" };
    const double samples = static_cast<double> (state.iterations()) * blockSize;
    for (int stage = 0; stage < stageCount; ++stage)
        state.counters[names[stage]] = stageSeconds[stage] / samples * 1.0e9;
}
void heavyCrossfade (benchmark::State& state) { runProcessor (state, true); }

void rateAndBlockSizes (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int blockSize : { 64, 256, 512 })
            b->Args ({ rate, blockSize });
}
} // namespace

BENCHMARK (defaultProgram)->Apply (rateAndBlockSizes)->Unit (benchmark::kMicrosecond);
BENCHMARK (heavyCrossfade)->Apply (rateAndBlockSizes)->Unit (benchmark::kMicrosecond);
BENCHMARK (defaultProgramStages)->Args ({ 48000, 64 })->Args ({ 48000, 512 })->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
