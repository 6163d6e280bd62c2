#pragma once

#include "dsp/OnePole.h"

#include <cmath>

// Asymmetric exponential saturation with a soft-rectifier knee at the threshold T,
// fed back through a lowpassed copy of its own output. The model forms the drive
// value v from the input and the channel's feedback value of the previous sample.
struct PowerBlock
{
    double feedbackLeft = 0.0;
    double feedbackRight = 0.0;
    double offset = 0.0;
    double threshold = 0.2;
    OnePole feedbackLowpass;

    // offset = T / (1 - exp(T)), written with expm1 to match transfer() exactly.
    static double offsetFor (double threshold) noexcept { return threshold / -std::expm1 (threshold); }

    // Output for drive value v: 1 - exp(-X), X = u / (1 - exp(-u)) + offset, u = v - T.
    // At v == T the limit X = offset + 1 applies; expm1 keeps the quotient finite and
    // accurate for v within rounding distance of T, where 1 - exp(-u) would be 0.
    static double transfer (double v, double threshold, double offset) noexcept
    {
        double x;
        if (v == threshold)
            x = offset + 1.0;
        else
        {
            const double u = v - threshold;
            x = u / -std::expm1 (-u) + offset;
        }
        return 1.0 - std::exp (-x);
    }

    // Constants for a model running at `sampleRate`; the feedback values start again
    // from 0. The feedback lowpass is retuned but keeps its history, like every other
    // one-pole of the model on a rate change; only clear() empties it.
    void setUp (float sampleRate, double thresholdValue, float lowpassHz) noexcept
    {
        threshold = thresholdValue;
        offset = offsetFor (thresholdValue);
        feedbackLowpass.setSampleRate (sampleRate);
        feedbackLowpass.setCutoff (lowpassHz);
        feedbackLeft = feedbackRight = 0.0;
    }

    // Clears the feedback values and the feedback lowpass's history.
    void clear() noexcept
    {
        feedbackLeft = feedbackRight = 0.0;
        feedbackLowpass.reset();
    }

    double processLeft (double v) noexcept
    {
        const double y = transfer (v, threshold, offset);
        feedbackLeft = y;
        feedbackLowpass.process (&feedbackLeft);
        return y;
    }

    double processRight (double v) noexcept
    {
        const double y = transfer (v, threshold, offset);
        feedbackRight = y;
        feedbackLowpass.processRight (&feedbackRight);
        return y;
    }
};
