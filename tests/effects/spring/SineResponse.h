#pragma once

#include "dsp/CommonBase.h"

#include <cmath>

// Amplitude gain of a filter for a sine of whole hertz once it has settled, found by
// correlating the output with sine and cosine over one second (a whole number of
// cycles). The filter is reset first.
inline double measuredSineGain (CommonBase& filter, int frequency, int sampleRate, int settleSamples = 20000)
{
    filter.reset();
    const double step = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    double sumSin = 0.0, sumCos = 0.0;
    for (int n = 0; n < settleSamples + sampleRate; ++n)
    {
        const double phase = step * (n % sampleRate);
        double x = std::sin (phase);
        filter.process (&x);
        if (n >= settleSamples)
        {
            sumSin += x * std::sin (phase);
            sumCos += x * std::cos (phase);
        }
    }
    return 2.0 * std::hypot (sumSin, sumCos) / sampleRate;
}
