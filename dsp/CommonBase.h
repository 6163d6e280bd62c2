#pragma once

// A filter that processes one double sample at a time, in place.
// Objects hold plain data, own no memory and are members by value of their owner.
class CommonBase
{
public:
    virtual ~CommonBase() = default;

    // Stores the rate; overrides recompute what depends on it but keep signal state.
    virtual void setSampleRate (float rate) { sampleRate = rate; }

    // Clears signal history and keeps every parameter.
    virtual void reset() {}

    // Reads *sample, writes the output back and advances the state by one sample.
    virtual void process (double* sample) = 0;

    float sampleRate = 44100.0f;
};
