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

    // `out`: the filter's output for the input `in`, with pastInput (k) giving x_k and
    // pastOutput (k) y_k (k = 1..order). T is double or a vector of channels side by
    // side; everything that filters with these coefficients forms its output here.
    template <typename T, typename PastInput, typename PastOutput>
    void output (const T& in, PastInput pastInput, PastOutput pastOutput, T& out) const noexcept
    {
        T y = b[0] * (in + pastInput (10)) + b[1] * (pastInput (1) + pastInput (9)) + b[2] * (pastInput (2) + pastInput (8))
              + b[3] * (pastInput (3) + pastInput (7)) + b[4] * (pastInput (4) + pastInput (6)) + b[5] * pastInput (5);
        for (int k = 0; k < order; ++k)
            y += c[k] * pastOutput (k + 1);
        out = (y + 1.0e-20) - 1.0e-20;
    }

    // For filtering outside the object (several filters side by side): the ten past
    // inputs and outputs of a channel, newest first; then, after `steps` samples filtered
    // outside, the ring moved on as that many process (mono) or processStereo calls
    // would have moved it, and the channel's newest-first history stored back.
    // Before stereo filtering outside, alignRightChannel brings the right channel into line.
    void readHistory (int channel, double* pastInputs, double* pastOutputs) const noexcept;
    void advance (int steps, bool stereo) noexcept;
    void writeHistory (int channel, const double* pastInputs, const double* pastOutputs) noexcept;
    void alignRightChannel() noexcept
    {
        if (rightChannelLag != 0)
            catchUpRightChannel();
    }

private:
    // Filters `channels` samples in place, stores each new x1 and y1 in the slot in front
    // of the present ones and moves `position` onto it.
    template <int channels>
    void run (double* samples) noexcept
    {
        if (channels == 2)
            alignRightChannel();

        const auto* xs = history.x + position; // xs[k - 1] holds x_k
        const auto* ys = history.y + position;
        double out[channels];
        for (int ch = 0; ch < channels; ++ch)
            output (samples[ch], [xs, ch] (int k) { return xs[k - 1][ch]; }, [ys, ch] (int k) { return ys[k - 1][ch]; },
                    out[ch]);

        const int next = position == 0 ? order - 1 : position - 1;
        for (int ch = 0; ch < channels; ++ch)
        {
            history.x[next][ch] = history.x[next + order][ch] = samples[ch];
            history.y[next][ch] = history.y[next + order][ch] = out[ch];
            samples[ch] = out[ch];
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
