#include "dsp/JCGain.h"

void JCGain::updateCoefficients()
{
    preUpdate();

    // The pot part is formed in single precision, as the knob is.
    const double r1 = static_cast<double> (50000.0f * (1.0f - gain));

    const double a1 = r1 * 1e-5 + 4.7e-6 + 0.01;
    const double a2 = 4.7e-8 + 4.7e-11 * r1;

    const double den[3] { 1.0, a1, a2 };
    const double num[3] { 1.0, a1 + 0.47, a2 };
    setAnalogCoefficients (den, num);
}
