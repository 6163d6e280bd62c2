/*
 * Measures NoiseGate2 and SaltmeranLimiter at 48000 and 96000 Hz, in mono and stereo. prepare
 * switches each effect on. runEffect then pushes an 8192-sample float signal through the effect in
 * 512-sample blocks, 16 blocks per iteration. The right channel reads the same signal shifted by
 * 37 samples, so the two channels differ.
 */
#include "BenchSupport.h"

#include "effects/NoiseGate2.h"
#include "effects/SaltmeranLimiter.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int blockSize = 512;
// One iteration covers these 8192 samples, which is why reportAudioRate receives signalLength
// rather than blockSize.
constexpr int signalLength = 16 * blockSize;

// Switches the effect on without a crossfade, as the processor's preparation does.
template <typename Effect>
void prepare (Effect& effect, double rate)
{
    effect.setSampleRate (static_cast<float> (rate));
    effect.setParameter (0, 1.0f);
    effect.reset();
    effect.updateResponse();
}

std::vector<float> floatSignal (double rate, double amplitude, int offset)
{
    // Generates `offset` extra samples and drops that many from the front. For example, offset 37
    // generates 8229 samples and keeps samples 37 to 8228, which is exactly signalLength.
    const auto source = guitarLikeSignal (signalLength + offset, rate, amplitude);
    return std::vector<float> (source.begin() + offset, source.end());
}

// Runs `effect` over a guitar-like signal in blocks of 512 float samples.
template <typename Effect>
void runEffect (benchmark::State& state, Effect& effect, double rate, double amplitude, bool stereo)
{
    const auto inputLeft = floatSignal (rate, amplitude, 0);
    const auto inputRight = floatSignal (rate, amplitude, 37);
    std::vector<float> left (blockSize), right (blockSize);

    for (auto _ : state)
    {
        for (int start = 0; start < signalLength; start += blockSize)
        {
            // Each block is copied fresh because processing happens in place.
            std::copy_n (inputLeft.begin() + start, blockSize, left.begin());
            if (stereo)
            {
                std::copy_n (inputRight.begin() + start, blockSize, right.begin());
                effect.processStereo (left.data(), right.data(), blockSize);
            }
            else
            {
                effect.processMono (left.data(), blockSize);
            }
            benchmark::DoNotOptimize (left.data());
            // In mono mode, right is passed here but never written.
            benchmark::DoNotOptimize (right.data());
        }
    }
    reportAudioRate (state, signalLength, rate);
}

// Arguments: sample rate in Hz, stereo (1) or mono (0).
void noiseGate (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    NoiseGate2 gate;
    gate.params[1] = 0.4f;  // threshold 0.064: the plucks open and close the gate
    gate.params[2] = 0.1f;
    gate.params[3] = 0.3f;
    prepare (gate, rate);
    // The amplitude is 0.3, so with the threshold above the gate opens and closes during the run.
    runEffect (state, gate, rate, 0.3, state.range (1) != 0);
}

void limiter (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    SaltmeranLimiter limiter;
    prepare (limiter, rate);
    runEffect (state, limiter, rate, 3.0, state.range (1) != 0);  // hot enough to limit
}

void applyArguments (benchmark::internal::Benchmark* bench)
{
    bench->ArgNames ({ "rate", "stereo" });
    // There are four runs: each rate in mono and in stereo.
    for (int rate : { 48000, 96000 })
        for (int stereo : { 0, 1 })
            bench->Args ({ rate, stereo });
}

BENCHMARK (noiseGate)->Apply (applyArguments);
BENCHMARK (limiter)->Apply (applyArguments);
} // namespace

BENCHMARK_MAIN();
