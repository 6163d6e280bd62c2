/*
 * Times two amplifier models with fixed knob settings for gain, tone, presence and master, in mono
 * and stereo at three rates. Each iteration copies the next 512-sample block of a 65536-sample
 * guitar-like signal into a work buffer and processes it in place. The model meets changing audio,
 * and its state carries over from block to block. Results are reported per sample.
 */
#include "BenchSupport.h"

#include "dsp/BKVGAmpClean.h"
#include "dsp/BKVGAmpLead.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int blockSize = 512;
// 1 << 16 is 65536 samples, exactly 128 blocks, so stepping a block at a time wraps back to 0.
constexpr int signalLength = 1 << 16;

template <class Model>
void prepare (Model& model, float rate)
{
    model.setSampleRate (rate);
    model.reset();
    // Knobs are written after reset and before updateAllStages, which comes last before the model
    // is switched on.
    model.gainStage.gain = 0.7f;
    model.toneStack.low = 0.6f;
    model.toneStack.mid = 0.4f;
    model.toneStack.high = 0.7f;
    model.presenceStage.presence = 0.5f;
    // The master level is given as a target through setTarget, not by plain assignment like the
    // other knobs.
    model.masterVolume.setTarget (0.8f);
    model.updateAllStages();
    model.on = true;
}

// Host-sized blocks of a guitar-like signal, copied in before each block since the
// model works in place. state.range(0) is the rate in Hz.
template <class Model>
void mono (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    Model model;
    prepare (model, static_cast<float> (rate));
    const auto source = guitarLikeSignal (signalLength, rate);
    std::vector<float> input (source.begin(), source.end());
    std::vector<float> block (blockSize);
    size_t position = 0;
    for (auto _ : state)
    {
        std::copy_n (input.begin() + static_cast<long> (position), blockSize, block.begin());
        model.processMono (block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
        // Advances one block and wraps at the signal's end: 65024 + 512 = 65536 becomes 0.
        position = (position + blockSize) % input.size();
    }
    reportAudioRate (state, blockSize, rate);
}

template <class Model>
void stereo (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    Model model;
    prepare (model, static_cast<float> (rate));
    const auto source = guitarLikeSignal (signalLength, rate);
    std::vector<float> input (source.begin(), source.end());
    std::vector<float> left (blockSize), right (blockSize);
    size_t position = 0;
    for (auto _ : state)
    {
        std::copy_n (input.begin() + static_cast<long> (position), blockSize, left.begin());
        // The right channel reads from 1000 samples further on, wrapped by the signal length, so
        // the two channels carry different audio.
        std::copy_n (input.begin() + static_cast<long> ((position + 1000) % input.size()), blockSize, right.begin());
        model.processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        position = (position + blockSize) % input.size();
    }
    // Samples per channel: the realtime factor is that of the stereo stream.
    reportAudioRate (state, blockSize, rate);
}

// Each rate is registered as one run, read as state.range(0).
void rates (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        b->Arg (rate);
}

BENCHMARK_TEMPLATE (mono, BKVGAmpClean)->Apply (rates);
BENCHMARK_TEMPLATE (stereo, BKVGAmpClean)->Apply (rates);
BENCHMARK_TEMPLATE (mono, BKVGAmpLead)->Apply (rates);
BENCHMARK_TEMPLATE (stereo, BKVGAmpLead)->Apply (rates);
} // namespace

BENCHMARK_MAIN();
