#pragma once

// Shared by the type "A" stage and model tests.

#include "dsp/MVAmpClean.h"
#include "dsp/MVAmpLead.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace mvtest
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// The six knobs of a type "A" model, in parameter order.
struct Knobs
{
    float gain, low, mid, high, presence, master;
};

constexpr Knobs knobsAt (float value) { return { value, value, value, value, value, value }; }

inline void writeKnobs (MVCleanGainTS& s, const Knobs& k)
{
    s.gain = k.gain;
    s.low = k.low;
    s.mid = k.mid;
    s.high = k.high;
}
inline void writeKnobs (MVLeadGain& s, const Knobs& k) { s.gain = k.gain; }
inline void writeKnobs (MVLeadTS& s, const Knobs& k)
{
    s.low = k.low;
    s.mid = k.mid;
    s.high = k.high;
}
inline void writeKnobs (MVMasterPresence& s, const Knobs& k)
{
    s.presence = k.presence;
    s.master = k.master;
}
inline void writeKnobs (MVAmpClean& m, const Knobs& k)
{
    writeKnobs (m.gainToneStack, k);
    writeKnobs (m.masterPresence, k);
}
inline void writeKnobs (MVAmpLead& m, const Knobs& k)
{
    writeKnobs (m.gainStage, k);
    writeKnobs (m.toneStack, k);
    writeKnobs (m.masterPresence, k);
}

// p(s) for a polynomial in ascending powers.
inline Complex evaluatePolynomial (const double* p, int order, Complex s)
{
    Complex value = 0.0;
    for (int i = order; i >= 0; --i)
        value = value * s + p[i];
    return value;
}

inline double decibels (Complex h) { return 20.0 * std::log10 (std::abs (h)); }

// A stage that keeps the analog polynomials it hands to the bilinear transform.
template <class Stage, int Order>
struct Recording : Stage
{
    static constexpr int order = Order;
    double den[Order + 1] {};
    double num[Order + 1] {};

    void setAnalogCoefficients (const double* d, const double* n) override
    {
        std::copy (d, d + Order + 1, den);
        std::copy (n, n + Order + 1, num);
        Stage::setAnalogCoefficients (d, n);
    }

    Complex analogResponse (double hz) const
    {
        const Complex s (0.0, 2.0 * pi * hz);
        return evaluatePolynomial (num, Order, s) / evaluatePolynomial (den, Order, s);
    }
};

using RecordingCleanGainTS = Recording<MVCleanGainTS, 6>;
using RecordingLeadGain = Recording<MVLeadGain, 3>;
using RecordingLeadTS = Recording<MVLeadTS, 3>;
using RecordingMasterPresence = Recording<MVMasterPresence, 2>;

// A stage set up at `rate` with the given knobs; its first update applies at once.
template <class Stage>
Stage updatedStage (const Knobs& knobs, float rate = 44100.0f)
{
    Stage stage;
    stage.setSampleRate (rate);
    writeKnobs (stage, knobs);
    stage.updateCoefficients();
    return stage;
}

// The processor's way of selecting a model: rate, reset, knobs, all stages.
template <class Model>
void prepare (Model& model, float rate, const Knobs& knobs = knobsAt (0.5f))
{
    model.on = true;
    model.setSampleRate (rate);
    model.reset();
    writeKnobs (model, knobs);
    model.updateAllStages();
}

// A sustained note of 110 Hz with harmonics (peak about 0.6 x amplitude), starting at
// sample `offset` of the note.
inline std::vector<float> note (std::size_t numSamples, double rate, double amplitude = 0.3,
                                std::size_t offset = 0)
{
    std::vector<float> samples (numSamples);
    for (std::size_t n = 0; n < numSamples; ++n)
    {
        const double t = static_cast<double> (n + offset) / rate;
        double value = 0.0;
        for (int h = 1; h <= 5; ++h)
            value += std::sin (2.0 * pi * 110.0 * h * t) / (h * h);
        samples[n] = static_cast<float> (amplitude * value);
    }
    return samples;
}

inline std::size_t samplesFor (double seconds, float rate)
{
    return static_cast<std::size_t> (seconds * static_cast<double> (rate));
}

inline float peak (const std::vector<float>& samples, std::size_t from = 0)
{
    float result = 0.0f;
    for (std::size_t n = from; n < samples.size(); ++n)
        result = std::max (result, std::abs (samples[n]));
    return result;
}

inline bool allFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}

template <class Model>
void processMonoInBlocks (Model& model, std::vector<float>& samples, int blockSize = 512)
{
    for (std::size_t start = 0; start < samples.size(); start += static_cast<std::size_t> (blockSize))
    {
        const auto count = std::min (samples.size() - start, static_cast<std::size_t> (blockSize));
        model.processMono (samples.data() + start, static_cast<int> (count));
    }
}
} // namespace mvtest
