#pragma once

#include "effects/DspBase.h"

#include <atomic>
#include <memory>

// An effect with a parameter array and in-place block processing in double and in
// float precision.
//
// `params` is written by the owner from any thread and read by the effect, so every
// element is a std::atomic<float>: `fx.params[2] = 0.5f` stores and `float v =
// fx.params[2]` loads one whole value. Each effect's constructor calls
// allocateParameters with its own count; every element starts at 0.0.
class FxBase : public DspBase
{
public:
    using DspBase::DspBase;

    // Stores `value` at `index`; an index outside the array is ignored.
    virtual void setParameter (int index, float value) = 0;

    // The element at `index`, or 0.0 for an index outside the array (or no array).
    virtual float getParameter (int index) const;

    virtual std::atomic<float>* getParameters() { return params.get(); }

    virtual void processStereo (double* left, double* right, int numSamples) = 0;
    virtual void processMono (double* samples, int numSamples) = 0;
    virtual void processStereo (float* left, float* right, int numSamples) = 0;
    virtual void processMono (float* samples, int numSamples) = 0;

    int getNumParameters() const noexcept { return numParams; }

    std::unique_ptr<std::atomic<float>[]> params;

protected:
    // Allocates `count` parameters, all 0.0. Called once, from the constructor.
    void allocateParameters (int count);

    // True when `index` names an element of `params`.
    bool hasParameter (int index) const noexcept { return params != nullptr && index >= 0 && index < numParams; }

private:
    int numParams = 0;
};

static_assert (std::atomic<float>::is_always_lock_free, "parameters must be lock-free");
