#pragma once

// Name, sample rate and life-cycle operations of an effect in the signal chain.
// The effects are members by value of the audio processor and are driven only
// through these operations and the fields their classes document.
class DspBase
{
public:
    DspBase() = default;
    explicit DspBase (const char* displayName) noexcept : name (displayName) {}
    virtual ~DspBase() = default;

    DspBase (const DspBase&) = delete;
    DspBase& operator= (const DspBase&) = delete;

    // Stores the rate; overrides recompute what depends on it and keep signal state.
    virtual void setSampleRate (float rate) { sampleRate = rate; }

    virtual const char* getName() const { return name; }

    // Clears signal history, then recomputes the fixed coefficients.
    virtual void reset()
    {
        clearState();
        initCoefficients();
    }

    virtual void clearState() {}
    virtual void initCoefficients() {}

    // Applies the current parameters (each effect says on which thread it may run).
    virtual void updateResponse() {}

    float sampleRate = 44100.0f;
    const char* name = nullptr;
};
