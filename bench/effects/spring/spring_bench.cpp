#include "BenchSupport.h"

#include "effects/spring/Spring.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// Keeps the signal's level from drifting: the spring adds to what it gets.
void refill (std::vector<float>& buffer, const std::vector<float>& source)
{
    std::copy (source.begin(), source.end(), buffer.begin());
}

std::unique_ptr<Spring> runningSpring (double rate)
{
    auto spring = std::make_unique<Spring>();
    spring->setSampleRate (static_cast<float> (rate));
    spring->setOn (1.0f);
    spring->setMix (0.5f);
    spring->reset();
    return spring;
}

void process (Spring& spring, bool stereo, std::vector<float>& left, std::vector<float>& right)
{
    if (stereo)
        spring.processStereo (left.data(), right.data(), blockSize);
    else
        spring.processMono (left.data(), blockSize);
}

void spring (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const bool stereo = state.range (1) != 0;
    auto effect = runningSpring (rate);
    const auto source = guitarLikeSignalFloat (blockSize, rate);
    std::vector<float> left (source), right (source);
    for (auto _ : state)
    {
        refill (left, source);
        refill (right, source);
        process (*effect, stereo, left, right);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    reportAudioRate (state, blockSize, rate);
}

// Runs one second of signal and then `silentSeconds` of silence through the spring.
void playSignalThenSilence (Spring& spring, double rate, bool stereo, int silentSeconds)
{
    const auto source = guitarLikeSignalFloat (blockSize, rate);
    std::vector<float> left (source), right (source);
    const auto blocksPerSecond = static_cast<int> (rate) / blockSize;
    for (int b = 0; b < blocksPerSecond; ++b)
    {
        refill (left, source);
        refill (right, source);
        process (spring, stereo, left, right);
    }
    for (int b = 0; b < silentSeconds * blocksPerSecond; ++b)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        process (spring, stereo, left, right);
    }
}

void timeSilence (benchmark::State& state, Spring& spring, double rate, bool stereo)
{
    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        process (spring, stereo, left, right);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    reportAudioRate (state, blockSize, rate);
}

// The decaying tail: silence timed after one second of signal and 30 s of decay.
void springDecayingTail (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const bool stereo = state.range (1) != 0;
    auto effect = runningSpring (rate);
    playSignalThenSilence (*effect, rate, stereo, 30);
    timeSilence (state, *effect, rate, stereo);
}

// Silence long after the signal (tens of minutes): everything has come to rest but the
// states that decay without an offset, which have reached the bottom of the normal
// range. Set up by placing them there in a spring at rest, then one second of silence.
void springAfterLongSilence (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const bool stereo = state.range (1) != 0;
    auto effect = runningSpring (rate);
    for (auto* chirp : { &effect->chirp1, &effect->chirp2 })
        chirp->highPass.left.y1 = chirp->highPass.right.y1 = 1e-300;
    for (auto* channel : { &effect->chirpEq.left, &effect->chirpEq.right })
        for (int k = 0; k < ChirpEq::ringSize; ++k)
            channel->outputRing[k] = channel->outputDelayRing[k] = 1e-307;
    std::vector<float> left (blockSize, 0.0f), right (blockSize, 0.0f);
    for (int b = 0; b < static_cast<int> (rate) / blockSize; ++b)
        process (*effect, stereo, left, right);
    timeSilence (state, *effect, rate, stereo);
}

void rateAndLayout (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "stereo" });
    for (int rate : { 48000, 96000 })
        for (int stereo : { 0, 1 })
            b->Args ({ rate, stereo });
}

BENCHMARK (spring)->Apply (rateAndLayout);
BENCHMARK (springDecayingTail)->Apply (rateAndLayout);
BENCHMARK (springAfterLongSilence)->Apply (rateAndLayout);
} // namespace

BENCHMARK_MAIN();
