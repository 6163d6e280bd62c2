/*
 * Times a 500 Hz one-pole lowpass one sample at a time over a 4096-sample block at 48 kHz,
 * reported per sample.
 */
#include "BenchSupport.h"

#include "dsp/OnePole.h"

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 4096;

void onePoleLowpass (benchmark::State& state)
{
    OnePole filter;
    filter.setSampleRate (static_cast<float> (benchRate));
    filter.setCutoff (500.0f);
    auto input = guitarLikeSignal (blockSize, benchRate);
    for (auto _ : state)
    {
        for (double x : input)
        {
            filter.process (&x);
            // DoNotOptimize keeps each filtered sample, so the filter call cannot be dropped.
            benchmark::DoNotOptimize (x);
        }
    }
    reportAudioRate (state, blockSize, benchRate);
}
BENCHMARK (onePoleLowpass);
} // namespace

BENCHMARK_MAIN();
