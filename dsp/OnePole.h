#pragma once

#include "dsp/CommonBase.h"

// First-order lowpass y = (1 - a) x + a y[n-1], a = exp(-2 pi fc / fs), unity gain at DC.
// The high-pass is its complement x - y and shares the same state, so one object
// serves one role on one signal.
class OnePole : public CommonBase
{
public:
    void setCutoff (float hz) noexcept;

    void process (double* sample) override { *sample = lowpass (*sample, stateLeft); }

    // The right channel alone, for owners that run the channels one after the other.
    void processRight (double* sample) noexcept { *sample = lowpass (*sample, stateRight); }

    void processStereo (double* left, double* right) noexcept
    {
        *left = lowpass (*left, stateLeft);
        *right = lowpass (*right, stateRight);
    }

    void processHighPass (double* sample) noexcept { *sample -= lowpass (*sample, stateLeft); }

    void processHighPassStereo (double* left, double* right) noexcept
    {
        *left -= lowpass (*left, stateLeft);
        *right -= lowpass (*right, stateRight);
    }

    void reset() override { stateLeft = stateRight = 0.0; }

    double b0 = 1.0;  // 1 - a; a pass-through until the owner sets a cutoff
    double a1 = 0.0;  // -a
    double stateLeft = 0.0;
    double stateRight = 0.0;

private:
    double lowpass (double x, double& state) const noexcept
    {
        state = b0 * x - a1 * state;
        return state;
    }
};
