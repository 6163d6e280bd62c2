#pragma once

#include "dsp/CommonBase.h"
#include "dsp/SampleRateBands.h"

#include <cstdint>

// A gain that glides linearly to a new value over the ramp length of the rate's band.
// The first ramp after construction or reset jumps straight to its target.
//
// Invariant kept by every owner: a rate change is always followed by startRamp, so a
// running ramp never continues with an increment meant for a shorter length.
class SmoothVolume : public CommonBase
{
public:
    void setSampleRate (float rate) override
    {
        sampleRate = rate;
        rampLength = SampleRateBands::rampLength (rate);
        rampLengthDouble = rampLength;
    }

    void setTarget (float gain) noexcept { target = static_cast<double> (gain); }

    void startRamp() noexcept
    {
        if (firstRamp)
        {
            current = target;
            firstRamp = false;
        }
        counter = 0;
        increment = (target - current) * (1.0 / rampLengthDouble);
    }

    void process (double* sample) override
    {
        rampStep();
        *sample *= current;
    }

    void processStereo (double* left, double* right) noexcept
    {
        rampStep();
        *left *= current;
        *right *= current;
    }

    void reset() override
    {
        firstRamp = true;
        counter = 0;
        current = 0.0;
        increment = 0.0;
    }

    double current = 0.0;
    double target = 0.0;
    double increment = 0.0;
    std::int16_t counter = 0;
    bool firstRamp = true;
    std::int32_t rampLength = SampleRateBands::defaultRampLength;
    double rampLengthDouble = SampleRateBands::defaultRampLength;

private:
    void rampStep() noexcept
    {
        if (counter < rampLength)
        {
            ++counter;
            current += increment;
        }
    }
};
