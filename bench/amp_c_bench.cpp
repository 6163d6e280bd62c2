/*
 * Times two amplifier models in mono and stereo at three rates. Each iteration copies an
 * 8192-sample guitar-like signal into the buffers and processes it in place as sixteen consecutive
 * 512-sample blocks. Model state carries from block to block and into the next iteration. The
 * whole signal length is reported as the samples of one iteration.
 */
#include "BenchSupport.h"

#include "dsp/JCAmpClean.h"
#include "dsp/JCAmpLead.h"

#include <algorithm>

namespace
{
constexpr int blockSize = 512;
// 16 * 512 = 8192 samples, a whole number of blocks, so the inner loops never hand the model a
// partial block.
constexpr int signalLength = 16 * blockSize;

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
    // Uses amplitude 0.5 rather than the default 0.3.
    const auto source = guitarLikeSignal (signalLength, rate, 0.5);
    return std::vector<float> (source.begin(), source.end());
}

template <class Model>
void mono (benchmark::State& state)
{
    // The rate is kept as float, and it is widened back to double for floatSignal and
    // reportAudioRate.
    const auto rate = static_cast<float> (state.range (0));
    Model model;
    prepareModel (model, rate);
    const auto input = floatSignal (rate);
    std::vector<float> buffer (input.size());
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), buffer.begin());
        // start takes 0, 512, ..., 7680, giving sixteen calls per iteration.
        for (int start = 0; start < signalLength; start += blockSize)
            model.processMono (buffer.data() + start, blockSize);
        benchmark::DoNotOptimize (buffer.data());
        benchmark::ClobberMemory();
    }
    // One iteration covers all 8192 samples; at 44100 Hz that is about 0.186 s of audio.
    reportAudioRate (state, signalLength, rate);
}

template <class Model>
void stereo (benchmark::State& state)
{
    const auto rate = static_cast<float> (state.range (0));
    Model model;
    prepareModel (model, rate);
    const auto input = floatSignal (rate);
    std::vector<float> left (input.size());
    std::vector<float> right (input.size());
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), left.begin());
        std::copy (input.begin(), input.end(), right.begin());
        for (int start = 0; start < signalLength; start += blockSize)
            model.processStereo (left.data() + start, right.data() + start, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    // Audio time is what counts for the realtime factor: one stereo second is one second.
    reportAudioRate (state, signalLength, rate);
}

void rates (benchmark::internal::Benchmark* b)
{
    // Chaining Arg registers the same three rates as a loop would.
    b->Arg (44100)->Arg (48000)->Arg (96000);
}

// Name replaces the name the macro would give the template instance.
BENCHMARK (mono<JCAmpClean>)->Apply (rates)->Name ("JCAmpClean/mono");
BENCHMARK (stereo<JCAmpClean>)->Apply (rates)->Name ("JCAmpClean/stereo");
BENCHMARK (mono<JCAmpLead>)->Apply (rates)->Name ("JCAmpLead/mono");
BENCHMARK (stereo<JCAmpLead>)->Apply (rates)->Name ("JCAmpLead/stereo");
} // namespace

BENCHMARK_MAIN();
