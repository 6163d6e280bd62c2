/*
 * Forms four pot parts from the treble, mid and bass knobs. It then passes a third-order analog
 * network, with den[0] fixed at 1, to setAnalogCoefficients.
 */
#include "dsp/MVLeadTS.h"

void MVLeadTS::updateCoefficients()
{
    preUpdate();

    const double r1 = static_cast<double> (250000.0f * (1.0f - high)); // treble, upper part
    const double r2 = static_cast<double> (250000.0f * high);          // treble, lower part
    const double r3 = static_cast<double> (25000.0f * mid);            // mid, lower part
    // Upper part of the mid pot plus the bass pot, summed in single precision.
    const double r4 = static_cast<double> (25000.0f * (1.0f - mid) + 1000000.0f * (low * low * low));

    // The bass knob is cubed before it joins r4. At low 0.5 it adds 1000000 * 0.125 = 125000, and
    // mid 0.5 adds 12500, so r4 is 137500.
    const double den[4] {
        1.0,
        0.002016 + 4.05e-8 * r3 + 2.05e-8 * r4 + 5e-10 * (r1 + r2),
        1.2784e-7 + 2.2528e-11 * r4 + 3.728e-12 * r3 + 1.008e-12 * (r1 + r2) + 4.1e-16 * r3 * r4
            + 2e-17 * (r1 * r3 + r2 * r3) + 1e-17 * (r1 * r4 + r2 * r4),
        6.392e-17 * (r1 + r2 + r3 + r4) + 1.076e-20 * (r1 * r4 + r2 * r4) + 9.4e-21 * r3 * r4
            + 1.36e-21 * (r1 * r3 + r2 * r3) + 2e-25 * (r1 * r3 * r4 + r2 * r3 * r4),
    };
    const double num[4] {
        // num[0] is zero, and r1 enters the numerator only in products with r3 or r4, never alone.
        // The denominator, by contrast, sees r1 + r2 throughout.
        0.0,
        4.05e-8 * r3 + 2.05e-8 * r4 + 5e-10 * r2,
        3.728e-12 * (r3 + r4) + 1.008e-12 * r2 + 4.1e-16 * r3 * r4 + 2e-17 * (r1 * r3 + r2 * r3)
            + 1e-17 * (r1 * r4 + r2 * r4),
        6.392e-17 * (r2 + r3 + r4) + 1.076e-20 * r2 * r4 + 9.4e-21 * r3 * r4
            + 1.36e-21 * (r1 * r3 + r1 * r4 + r2 * r3) + 2e-25 * (r1 * r3 * r4 + r2 * r3 * r4),
    };
    setAnalogCoefficients (den, num);
}
