#pragma once

// A module that processes a block of float samples in place. Every derived module
// declares its own bool `on` as its first member and leaves a block untouched while
// it is false.
class ModuleBase
{
public:
    virtual ~ModuleBase() = default;

    virtual void setSampleRate (float rate) { sampleRate = rate; }
    virtual void reset() {}
    virtual void processStereo (float* left, float* right, int numSamples) = 0;
    virtual void processMono (float* samples, int numSamples) = 0;

    float sampleRate = 44100.0f;
};
