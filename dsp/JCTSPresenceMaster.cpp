/*
 * Turns the five knobs of the type "C" tone stack into seven pot parts and builds from them the
 * fourth-order analog denominator and numerator of the whole network. Each coefficient is a
 * polynomial in the pot parts, weighted by the fixed resistors and capacitors, and higher indices
 * hold products of more parts. The result goes to setAnalogCoefficients after preUpdate, so a knob
 * field written after this call takes effect only at the next update.
 */
#include "dsp/JCTSPresenceMaster.h"

// Reads the knob fields once, forms the pot parts, then sums every term into a0..a4 and b0..b4.
void JCTSPresenceMaster::updateCoefficients()
{
    preUpdate();

    // Pot parts, formed in single precision from the knobs and then widened.
    const double r1 = static_cast<double> (250000.0f * (1.0f - high));            // treble pot, upper part
    // With high 0, r1 is 250000 and r2 is 0; with high 1 they swap. The two parts always sum to
    // about 250000.
    const double r2 = static_cast<double> (250000.0f * high);                     // treble pot, lower part
    // The bass pot is linear here: low 0.5 gives 125000, low 1 gives 250000.
    const double r3 = static_cast<double> (250000.0f * low);                      // bass pot
    const double r4 = static_cast<double> (10000.0f * mid);                       // mid pot
    // r5 and r7 split the master pot, so r5 + r7 stays at about 1100000. At master 0, r5 is
    // 1100000 and r7 is 0; at master 0.5, r5 is 600000 and r7 is 500000.
    const double r5 = static_cast<double> (1000000.0f * (1.0f - master) + 100000.0f); // master, upper part + 100k
    // Presence 1 gives r6 = 0 and presence 0 gives the full 1000000. At the default 0.5, r6 is
    // 500000.
    const double r6 = static_cast<double> (1000000.0f * (1.0f - presence));       // presence pot
    const double r7 = static_cast<double> (1000000.0f * master);                  // master, lower part

    // Sums of products of the pot parts, each weighted by the fixed parts
    // (1k, 100k, 150p, 82n, 47n, 470p).
    const double a0 = 1000.0 + (r2 + r3 + r4 + r5 + r7);

    // At all knobs 0.5, a0 = 1000 + 125000 + 125000 + 5000 + 600000 + 500000 = 1356000. a1 holds a
    // constant, single parts and pairwise products. Terms that share a weight are grouped in
    // parentheses, so a product moved out of a group must keep its weight.
    const double a1 =
          12.9
        + 0.01298262 * r5
        + 0.01298215 * r7
        + 0.012982 * r2
        + 0.012947 * r4
        + 0.0129 * r3
        + 4.7e-7 * r6
        + 1.5e-7 * r1
        + 1.2962e-7 * r4 * r5
        + 1.2915e-7 * r4 * r7
        + 1.29e-7 * r2 * r4
        + 8.262e-8 * r3 * r5
        + 8.215e-8 * r3 * r7
        + 8.2e-8 * r2 * r3
        + 4.7e-8 * r3 * r4
        + 6.2e-10 * r2 * r5
        + 4.7e-10 * (r2 * r6 + r3 * r6 + r4 * r6 + r5 * r6 + r5 * r7 + r6 * r7)
        + 1.5e-10 * (r1 * r2 + r1 * r3 + r1 * r4 + r1 * r5 + r1 * r7 + r2 * r7);

    // a2 runs from single parts up to triple products and has no constant term.
    const double a2 =
          3.93398e-7 * r5
        + 3.87335e-7 * r7
        + 3.854e-7 * (r2 + r4)
        + 6.063e-9 * r6
        + 1.935e-9 * r1
        + 3.93398e-10 * r3 * r5
        + 3.87335e-10 * r3 * r7
        + 3.854e-10 * (r2 * r3 + r3 * r4)
        + 1.188114e-11 * r4 * r5
        + 8.04884e-12 * r2 * r5
        + 6.1016105e-12 * (r5 * r6 + r5 * r7 + r6 * r7)
        + 6.10154e-12 * r2 * r6
        + 6.08509e-12 * r4 * r6
        + 6.063e-12 * r3 * r6
        + 5.79605e-12 * r4 * r7
        + 3.854e-12 * r2 * r4
        + 1.9473705e-12 * r1 * r5
        + 1.9473e-12 * (r1 * r2 + r1 * r7 + r2 * r7)
        + 1.94205e-12 * r1 * r4
        + 1.935e-12 * r1 * r3
        + 7.05e-17 * r1 * r6
        + 3.88314e-15 * r3 * r4 * r5
        + 3.86105e-15 * r3 * r4 * r7
        + 3.854e-15 * r2 * r3 * r4
        + 7.998e-17 * r2 * r4 * r5
        + 6.07005e-17 * (r4 * r5 * r6 + r4 * r5 * r7 + r4 * r6 * r7)
        + 6.063e-17 * r2 * r4 * r6
        + 5.084e-17 * r2 * r3 * r5
        + 3.86105e-17 * (r3 * r5 * r6 + r3 * r5 * r7 + r3 * r6 * r7)
        + 3.854e-17 * r2 * r3 * r6
        + 2.209e-17 * r3 * r4 * r6
        + 1.94205e-17 * r1 * r4 * r5
        + 1.935e-17 * (r1 * r2 * r4 + r1 * r4 * r7 + r2 * r4 * r7)
        + 1.23705e-17 * r1 * r3 * r5
        + 1.23e-17 * (r1 * r2 * r3 + r1 * r3 * r7 + r2 * r3 * r7)
        + 7.05e-18 * r1 * r3 * r4
        + 7.05e-20 * (r1 * r2 * r5 + r1 * r2 * r6 + r1 * r3 * r6 + r1 * r4 * r6 + r1 * r5 * r6
                      + r1 * r5 * r7 + r1 * r6 * r7 + r2 * r5 * r6 + r2 * r5 * r7 + r2 * r6 * r7);

    // a3 holds pairs up to four-fold products; neither it nor a4 has a single-part term.
    const double a3 =
          2.38948e-16 * (r2 * r5 + r4 * r5)
        + 1.8204745e-16 * (r5 * r6 + r5 * r7 + r6 * r7)
        + 1.81138e-16 * (r2 * r6 + r4 * r6)
        + 5.871945e-17 * r1 * r5
        + 5.781e-17 * (r1 * r2 + r1 * r4 + r1 * r7 + r2 * r7 + r4 * r7)
        + 9.0945e-19 * r1 * r6
        + 2.38948e-19 * (r2 * r3 * r5 + r3 * r4 * r5)
        + 1.8204745e-19 * (r3 * r5 * r6 + r3 * r5 * r7 + r3 * r6 * r7)
        + 1.81138e-19 * (r2 * r3 * r6 + r3 * r4 * r6)
        + 5.871945e-20 * r1 * r3 * r5
        + 5.781e-20 * (r1 * r2 * r3 + r1 * r3 * r4 + r1 * r3 * r7 + r2 * r3 * r7 + r3 * r4 * r7)
        + 2.7241435e-21 * (r4 * r5 * r6 + r4 * r5 * r7 + r4 * r6 * r7)
        + 2.38948e-21 * r2 * r4 * r5
        + 1.81138e-21 * r2 * r4 * r6
        + 1.4908635e-21 * r1 * r4 * r5
        + 9.15231e-22 * (r1 * r2 * r5 + r1 * r2 * r6 + r1 * r5 * r6 + r1 * r5 * r7 + r1 * r6 * r7
                         + r2 * r5 * r6 + r2 * r5 * r7 + r2 * r6 * r7)
        + 9.127635e-22 * r1 * r4 * r6
        + 9.0945e-22 * r1 * r3 * r6
        + 5.781e-22 * (r1 * r2 * r4 + r1 * r4 * r7 + r2 * r4 * r7)
        + 2.38948e-24 * r2 * r3 * r4 * r5
        + 1.8146935e-24 * (r3 * r4 * r5 * r6 + r3 * r4 * r5 * r7 + r3 * r4 * r6 * r7)
        + 1.81138e-24 * r2 * r3 * r4 * r6
        + 5.814135e-25 * r1 * r3 * r4 * r5
        + 5.781e-25 * (r1 * r2 * r3 * r4 + r1 * r3 * r4 * r7 + r2 * r3 * r4 * r7)
        + 9.0945e-27 * (r1 * r2 * r4 * r5 + r1 * r2 * r4 * r6 + r1 * r4 * r5 * r6
                        + r1 * r4 * r5 * r7 + r1 * r4 * r6 * r7 + r2 * r4 * r5 * r6
                        + r2 * r4 * r5 * r7 + r2 * r4 * r6 * r7)
        + 5.781e-27 * (r1 * r2 * r3 * r5 + r1 * r2 * r3 * r6 + r1 * r3 * r5 * r6 + r1 * r3 * r5 * r7
                       + r1 * r3 * r6 * r7 + r2 * r3 * r5 * r6 + r2 * r3 * r5 * r7
                       + r2 * r3 * r6 * r7)
        + 3.3135e-27 * r1 * r3 * r4 * r6;

    // Every a4 term contains r5 or r6, with products of three to five parts.
    const double a4 =
          2.71707e-26 * (r1 * r2 * r5 + r1 * r2 * r6 + r1 * r4 * r5 + r1 * r4 * r6 + r1 * r5 * r6
                         + r1 * r5 * r7 + r1 * r6 * r7 + r2 * r5 * r6 + r2 * r5 * r7 + r2 * r6 * r7
                         + r4 * r5 * r6 + r4 * r5 * r7 + r4 * r6 * r7)
        + 2.71707e-29 * (r1 * r2 * r3 * r5 + r1 * r2 * r3 * r6 + r1 * r3 * r4 * r5
                         + r1 * r3 * r4 * r6 + r1 * r3 * r5 * r6 + r1 * r3 * r5 * r7
                         + r1 * r3 * r6 * r7 + r2 * r3 * r5 * r6 + r2 * r3 * r5 * r7
                         + r2 * r3 * r6 * r7 + r3 * r4 * r5 * r6 + r3 * r4 * r5 * r7
                         + r3 * r4 * r6 * r7)
        + 2.71707e-31 * (r1 * r2 * r4 * r5 + r1 * r2 * r4 * r6 + r1 * r4 * r5 * r6
                         + r1 * r4 * r5 * r7 + r1 * r4 * r6 * r7 + r2 * r4 * r5 * r6
                         + r2 * r4 * r5 * r7 + r2 * r4 * r6 * r7)
        + 2.71707e-34 * (r1 * r2 * r3 * r4 * r5 + r1 * r2 * r3 * r4 * r6 + r1 * r3 * r4 * r5 * r6
                         + r1 * r3 * r4 * r5 * r7 + r1 * r3 * r4 * r6 * r7 + r2 * r3 * r4 * r5 * r6
                         + r2 * r3 * r4 * r5 * r7 + r2 * r3 * r4 * r6 * r7);

    // b0 stays zero for every knob setting. a0 holds the fixed 1000 and, for knobs in 0..1, never
    // reaches zero, so the denominator's first entry stays usable.
    const double b0 = 0.0;

    // Every numerator term carries r7, and neither r1 nor r6 appears in b1. At the defaults:
    // 41.075 + 322.875 + 5134.375 + 9.375 = 5507.7.
    const double b1 = 8.215e-5 * r7 + 1.2915e-7 * r4 * r7 + 8.215e-8 * r3 * r7 + 1.5e-10 * r2 * r7;

    // Presence, through r6, first reaches the numerator here, always paired with r7.
    const double b2 =
          1.935e-9 * r7
        + 5.79605e-12 * r4 * r7
        + 1.9473e-12 * r2 * r7
        + 1.935e-12 * r3 * r7
        + 3.86105e-14 * (r5 * r7 + r6 * r7)
        + 1.23e-14 * r1 * r7
        + 3.86105e-15 * r3 * r4 * r7
        + 6.07005e-17 * (r4 * r5 * r7 + r4 * r6 * r7)
        + 3.86105e-17 * (r3 * r5 * r7 + r3 * r6 * r7)
        + 1.935e-17 * (r1 * r4 * r7 + r2 * r4 * r7)
        + 1.23e-17 * (r1 * r3 * r7 + r2 * r3 * r7)
        + 7.05e-20 * (r2 * r5 * r7 + r2 * r6 * r7);

    const double b3 =
          5.781e-17 * (r2 * r7 + r4 * r7)
        + 9.0945e-19 * (r5 * r7 + r6 * r7)
        + 5.781e-20 * (r2 * r3 * r7 + r3 * r4 * r7)
        + 2.7241435e-21 * (r4 * r5 * r7 + r4 * r6 * r7)
        + 9.15231e-22 * (r2 * r5 * r7 + r2 * r6 * r7)
        + 9.0945e-22 * (r3 * r5 * r7 + r3 * r6 * r7)
        + 5.781e-22 * (r1 * r4 * r7 + r2 * r4 * r7)
        + 5.781e-24 * (r1 * r5 * r7 + r1 * r6 * r7)
        + 1.8146935e-24 * (r3 * r4 * r5 * r7 + r3 * r4 * r6 * r7)
        + 5.781e-25 * (r1 * r3 * r4 * r7 + r2 * r3 * r4 * r7)
        + 9.0945e-27 * (r1 * r4 * r5 * r7 + r1 * r4 * r6 * r7 + r2 * r4 * r5 * r7
                        + r2 * r4 * r6 * r7)
        + 5.781e-27 * (r1 * r3 * r5 * r7 + r1 * r3 * r6 * r7 + r2 * r3 * r5 * r7 + r2 * r3 * r6 * r7);

    // Each b4 term holds r7 together with r5 or r6, matching the pattern of a4.
    const double b4 =
          2.71707e-26 * (r2 * r5 * r7 + r2 * r6 * r7 + r4 * r5 * r7 + r4 * r6 * r7)
        + 2.71707e-29 * (r2 * r3 * r5 * r7 + r2 * r3 * r6 * r7 + r3 * r4 * r5 * r7
                         + r3 * r4 * r6 * r7)
        + 2.71707e-31 * (r1 * r4 * r5 * r7 + r1 * r4 * r6 * r7 + r2 * r4 * r5 * r7
                         + r2 * r4 * r6 * r7)
        + 2.71707e-34 * (r1 * r3 * r4 * r5 * r7 + r1 * r3 * r4 * r6 * r7 + r2 * r3 * r4 * r5 * r7
                         + r2 * r3 * r4 * r6 * r7);
    // Five entries each give the fourth order of the base; both arrays are rebuilt from scratch on
    // every call.
    const double den[5] { a0, a1, a2, a3, a4 };
    const double num[5] { b0, b1, b2, b3, b4 };
    setAnalogCoefficients (den, num);
}
