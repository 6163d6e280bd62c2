/*
 * Splits the gain knob into the two parts of a 10k pot, r1 and r2, and hands the network's
 * second-order analog coefficients to setAnalogCoefficients.
 */
#include "dsp/BKVGGain.h"

void BKVGGain::updateCoefficients()
{
    preUpdate();

    // Pot parts in single precision, then widened.
    const double r1 = static_cast<double> (10000.0f * gain);
    const double r2 = static_cast<double> (10000.0f * (1.0f - gain));

    const double den[3] {
        151560.0 + (r1 + r2),
        4851.152 + 0.0342 * r1 + 0.033232 * r2 + 2.2e-6 * r1 * r2,
        0.039424 + 7.04e-5 * r1 + 3.9424e-5 * r2 + 7.04e-8 * r1 * r2,
    };
    // At gain 0, r1 is 0, so num[2] vanishes and only num[1] remains.
    const double num[3] {
        0.0,
        3334.32 + 0.022 * (r1 + r2),
        0.0073084 * r1 + 4.84e-8 * r1 * r2,
    };
    setAnalogCoefficients (den, num);
}
