/*
 * Hands the fixed input network's coefficients to setAnalogCoefficients; no knob enters them.
 */
#include "dsp/JCInput.h"

void JCInput::updateCoefficients()
{
    preUpdate();
    const double den[5] { 39000.0, 6403.2813, 262.8484503606, 0.00126146987226, 1.2325092e-10 };
    const double num[5] { 0.0, 0.0, 934.636, 0.0012325092, 0.0 };
    setAnalogCoefficients (den, num);
}
