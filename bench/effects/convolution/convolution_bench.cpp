#include "BenchSupport.h"

#include "effects/convolution/RealFft.h"
#include "effects/convolution/ZeroLatencyConvolver.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
// One forward and one inverse transform of the given length, with the 1/N rescale
// the convolution applies after every inverse; range(1) = 1 holds the transform to
// the SSE2 code every x86-64 processor runs (0: AVX2 where the processor has it).
void fftForwardInversePair (benchmark::State& state)
{
    const int length = static_cast<int> (state.range (0));
    RealFft fft (length, state.range (1) != 0 ? RealFft::Instructions::baseline : RealFft::Instructions::best);
    std::mt19937 generator (1);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> samples (static_cast<size_t> (length)), spectrum (static_cast<size_t> (length));
    for (auto& x : samples)
        x = value (generator);
    for (auto _ : state)
    {
        fft.doFft (spectrum.data(), samples.data());
        fft.doIfft (spectrum.data(), samples.data());
        fft.rescale (samples.data());
        benchmark::DoNotOptimize (samples.data());
        benchmark::ClobberMemory();
    }
    state.counters["time_per_pair"] = benchmark::Counter (static_cast<double> (state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (fftForwardInversePair)
    ->ArgNames ({ "length", "sse2_only" })
    ->ArgsProduct ({ { 128, 256, 1024, 2048 }, { 0, 1 } });

std::vector<double> cabinetLikeResponse()
{
    std::mt19937 generator (2);
    std::normal_distribution<double> value (0.0, 1.0);
    std::vector<double> response (ZeroLatencyConvolver::responseLength);
    for (size_t k = 0; k < response.size(); ++k)
        response[k] = value (generator) * std::exp (-static_cast<double> (k) / 1500.0);
    return response;
}

// One channel of the zero-latency convolution (head + two stages), fed in host blocks
// of range(1) samples at range(0) Hz. Reports ns per sample and the realtime factor,
// and, from the time of every single host block, the slowest one and the 99.9th
// percentile (the slowest blocks are those in which the larger stage transforms; the
// maximum also catches preemption by other processes, the percentile mostly not).
void zeroLatencyConvolution (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int hostBlock = static_cast<int> (state.range (1));

    ZeroLatencyConvolver convolver;
    convolver.setLowRate (ZeroLatencyConvolver::isLowRate (sampleRate));
    const auto response = cabinetLikeResponse();
    std::copy (response.begin(), response.end(), convolver.pendingResponse.begin());
    convolver.prepare();
    convolver.takeOver();

    const int signalLength = 1 << 16;
    const auto input = guitarLikeSignal (signalLength, sampleRate);
    std::vector<double> output (static_cast<size_t> (hostBlock));
    std::vector<double> blockNanoseconds;
    blockNanoseconds.reserve (size_t { 1 } << 22);

    int position = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        convolver.process (input.data() + position, output.data(), hostBlock);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (output.data());
        if (blockNanoseconds.size() < blockNanoseconds.capacity())
            blockNanoseconds.push_back (static_cast<double> (std::chrono::duration_cast<std::chrono::nanoseconds> (stop - start).count()));
        position = (position + hostBlock) % signalLength;
    }
    reportAudioRate (state, hostBlock, sampleRate);
    if (! blockNanoseconds.empty())
    {
        const auto rank = blockNanoseconds.begin() + static_cast<long> (0.999 * static_cast<double> (blockNanoseconds.size() - 1));
        std::nth_element (blockNanoseconds.begin(), rank, blockNanoseconds.end());
        state.counters["p999_block_us"] = *rank * 1.0e-3;
        state.counters["worst_block_us"] = *std::max_element (blockNanoseconds.begin(), blockNanoseconds.end()) * 1.0e-3;
    }
    state.counters["block_budget_us"] = 1.0e6 * hostBlock / sampleRate;
}
BENCHMARK (zeroLatencyConvolution)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 32 })
    ->Args ({ 48000, 256 })
    ->Args ({ 96000, 32 })
    ->Args ({ 96000, 256 });
} // namespace

BENCHMARK_MAIN();
