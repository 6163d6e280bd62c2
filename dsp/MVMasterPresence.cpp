/*
 * Builds the master and presence network's second-order analog transfer function from the knob
 * fields and hands it to setAnalogCoefficients.
 */
#include "dsp/MVMasterPresence.h"

void MVMasterPresence::updateCoefficients()
{
    preUpdate();

    // Each pot splits into two legs, so master 0.5 gives r1 = r2 = 125000 ohms.
    const double r1 = static_cast<double> (250000.0f * master);              // master, lower part
    const double r2 = static_cast<double> (250000.0f * (1.0f - master));     // master, upper part
    const double r3 = static_cast<double> (150000.0f * presence);
    const double r4 = static_cast<double> (150000.0f * (1.0f - presence));

    const double den[3] {
        r1 + r3 + r4,
        0.0047 * (r1 + r3 + r4) + 5.2e-8 * r1 * r4 + 4.7e-8 * (r1 * r2 + r1 * r3 + r2 * r3 + r2 * r4)
            + 5e-9 * r3 * r4,
        2.35e-11 * (r1 * r4 + r3 * r4) + 2.35e-16 * (r1 * r2 * r4 + r1 * r3 * r4 + r2 * r3 * r4),
    };
    // Every numerator term carries r1: master 0 silences the stage.
    const double num[3] {
        // With no constant term, the response is zero at DC.
        0.0,
        4.7e-8 * (r1 * r3 + r1 * r4),
        2.35e-16 * r1 * r3 * r4,
    };
    setAnalogCoefficients (den, num);
}
