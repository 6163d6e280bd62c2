#pragma once

// Helpers shared by the processor tests: preparing a processor, setting parameters
// through the host interface, running blocks and a guitar-like test signal.

#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <cmath>
#include <functional>
#include <memory>

namespace proctest
{
using Processor = HollowmereSaltmeranAudioProcessor;

inline void setParameter (Processor& p, int index, float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p.setParameter (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

inline float getParameter (Processor& p, int index)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return p.getParameter (index);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// Everything that changes the signal switched off, both gains at unity: input gain
// 2 x 0.5, the fixed gain of 2 after the gate, output gain 0.5.
inline void setIdentityChain (Processor& p)
{
    setParameter (p, gateOn, 0.0f);
    setParameter (p, ampOn, 0.0f);
    setParameter (p, fxOn, 0.0f);
    setParameter (p, cabOn1, 0.0f);
    setParameter (p, cabOn2, 0.0f);
    setParameter (p, limiterOn, 0.0f);
    setParameter (p, inputVol, 0.5f);
    setParameter (p, outputVol, 0.5f);
}

// A processor with `inputs` and `outputs` channels, set up by `setUp` before
// prepareToPlay.
inline std::unique_ptr<Processor> makePrepared (double sampleRate, int blockSize,
                                                const std::function<void (Processor&)>& setUp = {},
                                                int inputs = 2, int outputs = 2)
{
    auto p = std::make_unique<Processor>();
    p->setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
    if (setUp)
        setUp (*p);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

inline void process (Processor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

// A plucked string: a few decaying harmonics of 110 Hz restarting every second,
// peak about 0.5.
inline float guitarSample (long long index, double sampleRate)
{
    const double t = std::fmod (static_cast<double> (index) / sampleRate, 1.0);
    double x = 0.0;
    for (int h = 1; h <= 6; ++h)
        x += std::sin (2.0 * 3.141592653589793 * 110.0 * h * t) * std::exp (-3.0 * h * t) / h;
    return static_cast<float> (0.25 * x);
}

inline void fillGuitar (juce::AudioBuffer<float>& buffer, long long& position, double sampleRate)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float x = guitarSample (position + i, sampleRate);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, c == 0 ? x : 0.8f * x);
    }
    position += buffer.getNumSamples();
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer, float bound)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (c, i);
            if (! std::isfinite (x) || std::abs (x) > bound)
                return false;
        }
    return true;
}
} // namespace proctest
