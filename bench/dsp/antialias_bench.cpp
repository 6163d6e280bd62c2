#include "BenchSupport.h"

#include "dsp/AntiAliasFilter.h"

#include <initializer_list>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 4096;

// One channel of two-times oversampling as the processor runs it at 48 kHz: per host
// sample the interpolation filter takes (2x, 0) and the decimation filter takes both
// results of the pair, keeping the first. The model stage between them is left out.
void antiAliasRoundTrip2x (benchmark::State& state)
{
    AntiAliasFilter interpolator;
    AntiAliasFilter decimator;
    for (auto* filter : { &interpolator, &decimator })
    {
        filter->sampleRate = static_cast<float> (2.0 * hostRate);
        filter->reset();
        filter->mode = 3;
        filter->selectCoefficients();
    }

    auto block = guitarLikeSignal (blockSize, hostRate);
    for (auto _ : state)
    {
        for (double& x : block)
        {
            const double first = interpolator.processLeft (2.0 * x);
            const double second = interpolator.processLeft (0.0);
            x = decimator.processLeft (first);
            decimator.processLeft (second);
        }
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, blockSize, hostRate);
}
BENCHMARK (antiAliasRoundTrip2x);

// A single filter call, for comparison with the four calls of the round trip.
void antiAliasSingleFilter (benchmark::State& state)
{
    AntiAliasFilter filter;
    filter.sampleRate = static_cast<float> (2.0 * hostRate);
    filter.selectCoefficients();

    auto block = guitarLikeSignal (blockSize, 2.0 * hostRate);
    for (auto _ : state)
    {
        for (double& x : block)
            filter.processInPlace (&x);
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }
    reportAudioRate (state, blockSize, 2.0 * hostRate);
}
BENCHMARK (antiAliasSingleFilter);
} // namespace

BENCHMARK_MAIN();
