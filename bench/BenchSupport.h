#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Reports the time per sample and the realtime factor (seconds of audio one core
// processes per second of work, printed as a rate: "3.1k/s" is 3100x realtime) of a
// benchmark that handled `samplesPerIteration` samples at `sampleRate` per iteration.
inline void reportAudioRate (benchmark::State& state, double samplesPerIteration, double sampleRate)
{
    const auto samples = static_cast<double> (state.iterations()) * samplesPerIteration;
    state.counters["time_per_sample"] = benchmark::Counter (samples,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

// A guitar-like test signal: a decaying plucked tone with harmonics.
inline std::vector<double> guitarLikeSignal (int numSamples, double sampleRate, double amplitude = 0.3)
{
    std::vector<double> signal (static_cast<size_t> (numSamples));
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < numSamples; ++n)
    {
        const double t = n / sampleRate;
        const double envelope = std::exp (-3.0 * std::fmod (t, 1.0));
        double value = 0.0;
        for (int h = 1; h <= 6; ++h)
            value += std::sin (2.0 * pi * 110.0 * h * t) / h;
        signal[static_cast<size_t> (n)] = amplitude * envelope * value;
    }
    return signal;
}

// The same signal in single precision, for effects that process float buffers.
inline std::vector<float> guitarLikeSignalFloat (int numSamples, double sampleRate, double amplitude = 0.3)
{
    const auto signal = guitarLikeSignal (numSamples, sampleRate, amplitude);
    return std::vector<float> (signal.begin(), signal.end());
}
