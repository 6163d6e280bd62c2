#pragma once

#include "dsp/CommonBase.h"

// First-order high-pass of a chirp section's feedback loop (bilinear, cutoff 40 Hz):
// y = g x - g x1 + p y1 with p = tan(pi/4 - pi fc / fs) and g = (p + 1) / 2.
class ChirpHP : public CommonBase
{
public:
    ChirpHP() noexcept { updateCoefficients(); }

    // Recomputes pole and gain from `cutoff` and `sampleRate`.
    void updateCoefficients() noexcept;

    void reset() override
    {
        left = Channel {};
        right = Channel {};
    }

    void process (double* sample) override { *sample = filter (*sample, left); }

    void processStereo (double* leftSample, double* rightSample) noexcept
    {
        *leftSample = filter (*leftSample, left);
        *rightSample = filter (*rightSample, right);
    }

    struct Channel
    {
        double x1 = 0.0;
        double y1 = 0.0;
    };

    float cutoff = 40.0f;
    double gain[2] { 1.0, 1.0 }; // b0 and b1, always equal
    double pole = 0.0;
    Channel left;
    Channel right;

private:
    double filter (double x, Channel& ch) const noexcept
    {
        const double y = gain[0] * x - gain[1] * ch.x1 + pole * ch.y1;
        ch.x1 = x;
        ch.y1 = y;
        return y;
    }
};
