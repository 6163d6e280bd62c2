/*
 * Measures two amplifier models on one 512-sample block, in mono and stereo, at 44.1, 48 and 96
 * kHz. Each benchmark prepares its model once. Each iteration then copies the same input block
 * into the work buffers, runs the model over them in place, and keeps the result alive.
 * reportAudioRate turns the iteration count into time per sample and a realtime factor.
 */
#include "BenchSupport.h"

#include "dsp/MVAmpClean.h"
#include "dsp/MVAmpLead.h"

#include <algorithm>

namespace
{
constexpr int blockSize = 512;

// The model is switched on and its rate is set before reset and updateAllStages run, the same
// order in every benchmark here.
template <class Model>
void prepareModel (Model& model, float rate)
{
    model.on = true;
    model.setSampleRate (rate);
    model.reset();
    model.updateAllStages();
}

std::vector<float> floatSignal (double rate)
{
    const auto signal = guitarLikeSignal (blockSize, rate);
    return { signal.begin(), signal.end() };
}

// One block of a model in mono; range(0) is the model rate in Hz. Reported per sample.
template <class Model>
void modelMono (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    Model model;
    prepareModel (model, static_cast<float> (rate));
    const auto input = floatSignal (rate);
    std::vector<float> block (input.size());
    for (auto _ : state)
    {
        // The model writes over its buffer, so the input is copied back each iteration, or later
        // iterations would process already-processed audio; the copy is timed too.
        std::copy (input.begin(), input.end(), block.begin());
        model.processMono (block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }
    // One iteration is 512 samples; at 48000 Hz that is 512 / 48000, about 10.7 ms of audio.
    reportAudioRate (state, blockSize, rate);
}

// The same in stereo; reported per sample frame (a left and right pair).
template <class Model>
void modelStereo (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    Model model;
    prepareModel (model, static_cast<float> (rate));
    const auto input = floatSignal (rate);
    std::vector<float> left (input.size());
    std::vector<float> right (input.size());
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        model.processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, blockSize, rate);
}

// Each rate becomes one run, read back as state.range(0).
void modelRates (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        b->Arg (rate);
}

BENCHMARK_TEMPLATE (modelMono, MVAmpClean)->Apply (modelRates);
BENCHMARK_TEMPLATE (modelStereo, MVAmpClean)->Apply (modelRates);
BENCHMARK_TEMPLATE (modelMono, MVAmpLead)->Apply (modelRates);
BENCHMARK_TEMPLATE (modelStereo, MVAmpLead)->Apply (modelRates);
} // namespace

BENCHMARK_MAIN();
