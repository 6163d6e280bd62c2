#pragma once

#include "dsp/CommonBase.h"
#include "effects/spring/SpringLowpassCoefficients.h"

// Tenth-order direct-form lowpass with the numerator b0 (1 + z^-1)^10, the shape of the
// spring reverb's Chebyshev filters. The derived classes choose the coefficient set by
// sample rate. Every output passes through (y + 1e-20) - 1e-20 before it becomes state,
// so a decaying tail reaches exactly 0 instead of lingering as denormal numbers.
class TenthOrderLowpass : public CommonBase
{
public:
    static constexpr int order = 10;

    // Past inputs and outputs, [ring slot][channel] (channel 0 left or mono, 1 right).
    // Each value is kept twice, in slots j and j + order, so that x1..x10 (and y1..y10)
    // always lie side by side from `position` on; the two channels sit next to each
    // other so that the stereo path runs both in one vector.
    struct History
    {
        double x[2 * order][2] {};
        double y[2 * order][2] {};
    };

    // Loads the set of the band 34050 up to 46000 Hz and clears the histories.
    TenthOrderLowpass() noexcept;

    void reset() override;

    void process (double* sample) override { run<1> (sample); }

    void processStereo (double* leftSample, double* rightSample) noexcept
    {
        double pair[2] { *leftSample, *rightSample };
        run<2> (pair);
        *leftSample = pair[0];
        *rightSample = pair[1];
    }

    // b0..b5 become b0 (1, 10, 45, 120, 210, 252); the histories are kept.
    void loadSet (const TenthOrderLowpassSet& set) noexcept;

    // Previous input x_k and output y_k (k = 1..order) of a channel.
    double pastInput (int channel, int k) const noexcept { return history.x[position + k - 1][channel]; }
    double pastOutput (int channel, int k) const noexcept { return history.y[position + k - 1][channel]; }

    History history;
    int position = 0; // ring slot of x1 and y1
    // Mono samples filtered since the right channel last ran (modulo the order): the
    // right channel's x1 then lies that many slots behind `position`.
    int rightChannelLag = 0;
    double b[6] {};
    double a0 = 1.0;
    double c[order] {}; // denominator stored negated: y = ... + c1 y1 + ... + c10 y10

private:
    // Filters `channels` samples in place, stores each new x1 and y1 in the slot in front
    // of the present ones and moves `position` onto it.
    template <int channels>
    void run (double* samples) noexcept
    {
        if (channels == 2 && rightChannelLag != 0)
            catchUpRightChannel();

        const auto* xs = history.x + position; // xs[k - 1] holds x_k
        const auto* ys = history.y + position;
        double y[channels];
        for (int ch = 0; ch < channels; ++ch)
            y[ch] = b[0] * (samples[ch] + xs[9][ch]) + b[1] * (xs[0][ch] + xs[8][ch]) + b[2] * (xs[1][ch] + xs[7][ch])
                    + b[3] * (xs[2][ch] + xs[6][ch]) + b[4] * (xs[3][ch] + xs[5][ch]) + b[5] * xs[4][ch];
        for (int k = 0; k < order; ++k)
            for (int ch = 0; ch < channels; ++ch)
                y[ch] += c[k] * ys[k][ch];

        const int next = position == 0 ? order - 1 : position - 1;
        for (int ch = 0; ch < channels; ++ch)
        {
            const double out = (y[ch] + 1.0e-20) - 1.0e-20;
            history.x[next][ch] = history.x[next + order][ch] = samples[ch];
            history.y[next][ch] = history.y[next + order][ch] = out;
            samples[ch] = out;
        }
        position = next;
        if (channels == 1)
            rightChannelLag = rightChannelLag == order - 1 ? 0 : rightChannelLag + 1;
    }

    // Mono processing moves the shared ring position without writing the right channel,
    // whose history then stands rotated against it. Before the right channel runs again
    // its values are moved back into line, so it continues from where it stopped.
    void catchUpRightChannel() noexcept;
};
