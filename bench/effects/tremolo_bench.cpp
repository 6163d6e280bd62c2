/*
 * Measures Tremolo on 512-sample float blocks at 48000 and 96000 Hz, in mono and stereo. The depth
 * is 0.7 and the speed 0.4. Each iteration refills the buffers from one fixed source block before
 * processing, so each block's in-place output never becomes the next block's input.
 */
#include "BenchSupport.h"

#include "effects/Tremolo.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// Keeps the signal's level from drifting: the tremolo scales what it gets.
void refill (std::vector<float>& buffer, const std::vector<float>& source)
{
    // The buffer must be at least as long as source. Here both hold blockSize samples.
    std::copy (source.begin(), source.end(), buffer.begin());
}

void tremolo (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const bool stereo = state.range (1) != 0;
    Tremolo effect;
    effect.setSampleRate (static_cast<float> (rate));
    effect.setOn (1.0f);
    effect.setDepth (0.7f);
    effect.setSpeed (0.4f);
    effect.reset();

    const auto source = guitarLikeSignalFloat (blockSize, rate);
    std::vector<float> left (source), right (source);
    for (auto _ : state)
    {
        refill (left, source);
        refill (right, source);
        // In mono mode only left is processed, and right keeps the refilled source.
        if (stereo)
            effect.processStereo (left.data(), right.data(), blockSize);
        else
            effect.processMono (left.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    // Each iteration processes one block of blockSize samples at the given rate.
    reportAudioRate (state, blockSize, rate);
}

void rateAndLayout (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "stereo" });
    for (int rate : { 48000, 96000 })
        for (int stereo : { 0, 1 })
            b->Args ({ rate, stereo });
}

BENCHMARK (tremolo)->Apply (rateAndLayout);
} // namespace

BENCHMARK_MAIN();
