#include "dsp/BKVGPresence.h"

void BKVGPresence::updateCoefficients()
{
    preUpdate();

    // Pot parts in single precision, then widened; the knob keeps the value written.
    const float p = 0.9f * presence;
    const double r1 = static_cast<double> (5000.0f * p);
    const double r2 = static_cast<double> (5000.0f * (1.0f - p));

    const double den[2] {
        r1 + r2,
        2.2e-8 * r1 * r2,
    };
    const double num[2] {
        100000.0 + (r1 + r2),
        0.0022 * r1 + 2.2e-8 * r1 * r2,
    };
    setAnalogCoefficients (den, num);
}
