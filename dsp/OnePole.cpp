/*
 * Derives the pole a from the cutoff and the current sampleRate, so set the rate first.
 */
#include "dsp/OnePole.h"

#include <cmath>

void OnePole::setCutoff (float hz) noexcept
{
    const double pi = 3.14159265358979323846;
    const double a = std::exp (-2.0 * pi * static_cast<double> (hz) / static_cast<double> (sampleRate));
    a1 = -a;
    b0 = 1.0 - a;
}
