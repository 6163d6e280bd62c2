#pragma once

#include "dsp/CommonBase.h"

// Output resonator of the spring reverb. Its delays are stretched to `stretch` samples
// (half the period of the chirp frequency), so a two-pole resonator at `peakFrequency`
// in the stretched time base repeats along the spectrum every 2 x chirp frequency:
//   y = a0 (x - x[2S]) - a1 y[S] - a2 y[2S],   S = stretch.
// Each fractional delay of S samples is a ring read stretchInt - 1 samples back followed
// by a unit delay and a first-order allpass whose low-frequency delay is the remainder.
// Below 34050 Hz the stretch is too short for that, and a one-pole lowpass at
// `bandwidth` takes the resonator's place.
class ChirpEq : public CommonBase
{
public:
    static constexpr int ringSize = 64;
    static constexpr int ringMask = ringSize - 1;

    ChirpEq() noexcept { computeCoefficients(); }

    void setSampleRate (float rate) override;
    void reset() override;
    void computeCoefficients() noexcept;

    void process (double* sample) override
    {
        if (onePole)
            *sample = onePoleStep (*sample, left);
        else
        {
            const int w = writeIndex & ringMask;
            writeIndex = w;
            *sample = resonatorStep (*sample, left, w);
            writeIndex = w + 1;
        }
    }

    void processStereo (double* leftSample, double* rightSample) noexcept
    {
        if (onePole)
        {
            *leftSample = onePoleStep (*leftSample, left);
            *rightSample = onePoleStep (*rightSample, right);
        }
        else
        {
            const int w = writeIndex & ringMask;
            writeIndex = w;
            *leftSample = resonatorStep (*leftSample, left, w);
            *rightSample = resonatorStep (*rightSample, right, w);
            writeIndex = w + 1;
        }
    }

    struct Channel
    {
        double inputRing[ringSize] {};
        double delayRing[ringSize] {};
        double outputRing[ringSize] {};
        double outputDelayRing[ringSize] {};
        double allpassState[8] {}; // S0..S7: (P, Q) pairs of the four fractional delays
        double onePoleState = 0.0;
    };

    float chirpFrequency = 5500.0f;
    float peakFrequency = 10.0f;
    float bandwidth = 2200.0f;
    Channel left;
    Channel right;
    int writeIndex = 0;
    double a0 = 0.0;
    double fraction = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    float stretch = 5.0f;
    int stretchInt = 4;
    bool onePole = false;
    double onePoleB0 = 1.0;
    double onePoleA1 = 0.0;

private:
    double onePoleStep (double x, Channel& ch) const noexcept
    {
        ch.onePoleState = onePoleB0 * x - onePoleA1 * ch.onePoleState;
        return ch.onePoleState;
    }

    // Unit delay followed by the allpass (c + z^-1) / (1 + c z^-1) on the state pair (P, Q).
    static double fractionalStep (double in, double* state, double c) noexcept
    {
        const double p = state[0];
        const double out = c * p + state[1];
        state[1] = p;
        state[0] = in - c * p;
        return out;
    }

    double resonatorStep (double x, Channel& ch, int w) const noexcept
    {
        const int r = (w - stretchInt + 1) & ringMask;
        const double c = fraction;
        ch.delayRing[w] = fractionalStep (ch.inputRing[r], ch.allpassState + 0, c);
        const double xd2 = fractionalStep (ch.delayRing[r], ch.allpassState + 2, c);
        const double yd1 = fractionalStep (ch.outputRing[r], ch.allpassState + 4, c);
        ch.outputDelayRing[w] = yd1;
        const double yd2 = fractionalStep (ch.outputDelayRing[r], ch.allpassState + 6, c);
        ch.inputRing[w] = x;
        const double y = (x - xd2) * a0 - a1 * yd1 - a2 * yd2;
        ch.outputRing[w] = y;
        return y;
    }
};
