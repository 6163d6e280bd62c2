/*
 * Splits the 1M gain pot and hands the third-order analog coefficients to setAnalogCoefficients;
 * only r1 enters the numerator.
 */
#include "dsp/MVLeadGain.h"

void MVLeadGain::updateCoefficients()
{
    preUpdate();

    const double r1 = static_cast<double> (1000000.0f * gain);
    const double r2 = static_cast<double> (1000000.0f * (1.0f - gain));
    const double pot = r1 + r2;

    const double den[4] {
        177000.0 + pot,
        2836.524 + 0.0204845 * pot,
        2.4195207 + 1.9069137e-5 * pot,
        0.00011390685 + 1.9709685e-9 * pot,
    };
    const double num[4] {
        // At gain 0, r1 is 0 and the whole numerator is zero.
        0.0,
        0.0107025 * r1,
        1.0686537e-5 * r1,
        1.5761685e-9 * r1,
    };
    setAnalogCoefficients (den, num);
}
