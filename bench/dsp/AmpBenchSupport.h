#pragma once

// Shared by the amplifier model benchmarks: host-sized blocks of a long guitar-like
// signal through one model, mono or stereo, at the rates of state.range(0).

#include "BenchSupport.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ampbench
{
constexpr int blockSize = 512;
constexpr std::size_t signalLength = 1 << 16;
constexpr std::size_t rightChannelOffset = 1000;  // the right channel plays a later part

// The processor's way of selecting a model, with the knobs the bench writes.
template <class Model>
void prepare (Model& model, float rate, void (*writeKnobs) (Model&))
{
    model.setSampleRate (rate);
    model.reset();
    writeKnobs (model);
    model.updateAllStages();
    model.on = true;
}

inline std::vector<float> floatSignal (double rate)
{
    const auto source = guitarLikeSignal (static_cast<int> (signalLength), rate);
    return { source.begin(), source.end() };
}

// Each iteration copies in the next block of the signal (the model works in place)
// and processes it. Reported per sample; in stereo per sample frame, so that the
// realtime factor is that of the stereo stream.
template <class Model>
void mono (benchmark::State& state, void (*writeKnobs) (Model&))
{
    const auto rate = static_cast<double> (state.range (0));
    Model model;
    prepare (model, static_cast<float> (rate), writeKnobs);
    const auto input = floatSignal (rate);
    std::vector<float> block (blockSize);
    std::size_t position = 0;
    for (auto _ : state)
    {
        std::copy_n (input.begin() + static_cast<long> (position), blockSize, block.begin());
        model.processMono (block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
        position = (position + blockSize) % signalLength;
    }
    reportAudioRate (state, blockSize, rate);
}

template <class Model>
void stereo (benchmark::State& state, void (*writeKnobs) (Model&))
{
    const auto rate = static_cast<double> (state.range (0));
    Model model;
    prepare (model, static_cast<float> (rate), writeKnobs);
    const auto input = floatSignal (rate);
    std::vector<float> left (blockSize);
    std::vector<float> right (blockSize);
    std::size_t position = 0;
    for (auto _ : state)
    {
        const auto rightPosition = (position + rightChannelOffset) % (signalLength - blockSize);
        std::copy_n (input.begin() + static_cast<long> (position), blockSize, left.begin());
        std::copy_n (input.begin() + static_cast<long> (rightPosition), blockSize, right.begin());
        model.processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        position = (position + blockSize) % signalLength;
    }
    reportAudioRate (state, blockSize, rate);
}

// Registers name/mono and name/stereo at 44.1, 48 and 96 kHz; true, for use in a
// static initialiser.
template <class Model>
bool registerModel (const std::string& name, void (*writeKnobs) (Model&))
{
    for (const auto& [suffix, run] : { std::pair { "/mono", mono<Model> }, std::pair { "/stereo", stereo<Model> } })
        benchmark::RegisterBenchmark ((name + suffix).c_str(), run, writeKnobs)->Arg (44100)->Arg (48000)->Arg (96000);
    return true;
}
} // namespace ampbench
