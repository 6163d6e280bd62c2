/*
 * Recomputes the high-pass pole and its two equal gains from the cutoff and the sample rate.
 */
#include "effects/spring/ChirpHP.h"

#include <cmath>

void ChirpHP::updateCoefficients() noexcept
{
    const double pi = 3.14159265358979323846;
    // For example, 40 Hz at 48000 Hz gives p ≈ 0.99478, so g ≈ 0.99739.
    pole = std::tan (pi / 4.0 - static_cast<double> (cutoff) * pi / static_cast<double> (sampleRate));
    gain[0] = gain[1] = (pole + 1.0) * 0.5;
}
