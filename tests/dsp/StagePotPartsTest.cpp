/*
 * Checks that each amp stage computes its knob-dependent pot resistances from the float knob in
 * single precision before widening them to double. Each helper recomputes one analog coefficient
 * templated on T. T = float gives the value expected in the den or num the stage records, and T =
 * double gives a variant that must differ, which shows the chosen knob values can tell the two
 * apart. Every test sets the knobs on a Recording of the stage, calls updateCoefficients, and then
 * compares one coefficient at a time.
 */
#include "StageTestSupport.h"

#include "dsp/BKVGGain.h"
#include "dsp/BKVGPresence.h"
#include "dsp/BKVGTS.h"
#include "dsp/JCGain.h"
#include "dsp/JCTSPresenceMaster.h"
#include "dsp/MVCleanGainTS.h"
#include "dsp/MVLeadGain.h"
#include "dsp/MVLeadTS.h"
#include "dsp/MVMasterPresence.h"

#include <gtest/gtest.h>

#include <cmath>

// The knob-dependent resistances of every stage: each knob feeds its own pot, with its
// taper, and every pot part is formed in single precision from the float knob before it
// is widened. Each check recomputes one analog coefficient from the pot parts and also
// evaluates it with the pot parts in double precision, to make sure the knob values
// chosen tell the two apart.
namespace
{
using namespace stagetest;

// Distinct knob values whose products with the pot sizes are not exact in float, so
// that a swapped knob or a pot formed in double precision shows.
constexpr float gain = 0.3f;
constexpr float low = 0.7f;
constexpr float mid = 0.45f;
constexpr float high = 0.15f;
constexpr float presence = 0.85f;
constexpr float master = 0.6f;

template <class T>
double wide (T value)
{
    return static_cast<double> (value);
}

template <class T>
T cube (T x)
{
    return x * x * x;
}

// The recorded coefficient must be the single-precision one; the double-precision
// variant must differ from it, or the case proves nothing.
void expectSinglePrecision (const char* what, double recorded, double single, double doublePots)
{
    // The first check allows the usual 4-ULP slack of EXPECT_DOUBLE_EQ; the second requires a
    // relative gap above 1e-12 between the two precisions.
    SCOPED_TRACE (what);
    EXPECT_DOUBLE_EQ (recorded, single);
    EXPECT_GT (std::fabs (single - doublePots), 1e-12 * std::fabs (single));
}

// ---------------------------------------------------------------------------------

template <class T>
double jcGainA2()
{
    // Nominally 50000 × 0.7 = 35000 Ω, with 1 − gain formed in T.
    const T r1 = T (50000) * (T (1) - T (gain));
    return 4.7e-8 + 4.7e-11 * wide (r1);
}

template <class T>
struct JCTonePots
{
    // Each pot part is formed and rounded in T and then widened; a0 and b1 combine them in double.
    double r2 = wide (T (250000) * T (high));
    double r3 = wide (T (250000) * T (low));
    double r4 = wide (T (10000) * T (mid));
    // The fixed 100000 Ω is added in T before widening, so the sum is rounded in float as well.
    double r5 = wide (T (1000000) * (T (1) - T (master)) + T (100000));
    double r7 = wide (T (1000000) * T (master));

    double a0() const { return 1000.0 + (r2 + r3 + r4 + r5 + r7); }
    double b1() const { return 8.215e-5 * r7 + 1.2915e-7 * r4 * r7 + 8.215e-8 * r3 * r7 + 1.5e-10 * r2 * r7; }
};

TEST (JCStagePots, KnobsFeedTheirPotsInSinglePrecision)
{
    Recording<JCGain, 2> gainStage;
    gainStage.gain = gain;
    gainStage.updateCoefficients();
    expectSinglePrecision ("JCGain a2", gainStage.den[2], jcGainA2<float>(), jcGainA2<double>());

    Recording<JCTSPresenceMaster, 4> toneStack;
    toneStack.low = low;
    toneStack.mid = mid;
    toneStack.high = high;
    toneStack.presence = presence;
    toneStack.master = master;
    toneStack.updateCoefficients();
    expectSinglePrecision ("JCTSPresenceMaster a0", toneStack.den[0], JCTonePots<float>().a0(), JCTonePots<double>().a0());
    expectSinglePrecision ("JCTSPresenceMaster b1", toneStack.num[1], JCTonePots<float>().b1(), JCTonePots<double>().b1());
}

// ---------------------------------------------------------------------------------

template <class T>
struct MVCleanPots
{
    double r1 = wide (T (250000) * T (high));
    // Low uses a cubic taper: 0.7³ = 0.343, nominally 85750 Ω.
    double r3 = wide (T (250000) * cube (T (low)));
    double r4 = wide (T (25000) * T (mid));
    double r5 = wide (T (1000000) * T (gain));
    double r6 = wide (T (1000000) * (T (1) - T (gain)));

    double a0() const { return r1 + r3 + r4 + r5 + r6; }
    double b1() const { return 1.4825e-7 * r4 * r5 + 1.0125e-7 * r3 * r5 + 1.25e-9 * r1 * r5; }
};

template <class T>
double mvLeadGainB1()
{
    return 0.0107025 * wide (T (1000000) * T (gain));
}

template <class T>
double mvLeadToneB1()
{
    const double r2 = wide (T (250000) * T (high));
    const double r3 = wide (T (25000) * T (mid));
    // The mid pot's remainder and the cubed low over 1 MΩ are summed in T, and only then widened.
    const double r4 = wide (T (25000) * (T (1) - T (mid)) + T (1000000) * cube (T (low)));
    return 4.05e-8 * r3 + 2.05e-8 * r4 + 5e-10 * r2;
}

template <class T>
double mvMasterPresenceA2()
{
    const double r1 = wide (T (250000) * T (master));
    const double r2 = wide (T (250000) * (T (1) - T (master)));
    const double r3 = wide (T (150000) * T (presence));
    const double r4 = wide (T (150000) * (T (1) - T (presence)));
    // Every term multiplies widened pot parts in double; only the parts themselves depend on T.
    return 2.35e-11 * (r1 * r4 + r3 * r4) + 2.35e-16 * (r1 * r2 * r4 + r1 * r3 * r4 + r2 * r3 * r4);
}

TEST (MVStagePots, KnobsFeedTheirPotsInSinglePrecision)
{
    Recording<MVCleanGainTS, 6> cleanStack;
    cleanStack.gain = gain;
    cleanStack.low = low;
    cleanStack.mid = mid;
    cleanStack.high = high;
    cleanStack.updateCoefficients();
    expectSinglePrecision ("MVCleanGainTS a0", cleanStack.den[0], MVCleanPots<float>().a0(), MVCleanPots<double>().a0());
    expectSinglePrecision ("MVCleanGainTS b1", cleanStack.num[1], MVCleanPots<float>().b1(), MVCleanPots<double>().b1());

    Recording<MVLeadGain, 3> leadGain;
    leadGain.gain = gain;
    leadGain.updateCoefficients();
    expectSinglePrecision ("MVLeadGain b1", leadGain.num[1], mvLeadGainB1<float>(), mvLeadGainB1<double>());

    Recording<MVLeadTS, 3> leadStack;
    leadStack.low = low;
    leadStack.mid = mid;
    leadStack.high = high;
    leadStack.updateCoefficients();
    expectSinglePrecision ("MVLeadTS b1", leadStack.num[1], mvLeadToneB1<float>(), mvLeadToneB1<double>());

    Recording<MVMasterPresence, 2> masterPresence;
    masterPresence.presence = presence;
    masterPresence.master = master;
    masterPresence.updateCoefficients();
    expectSinglePrecision ("MVMasterPresence a2", masterPresence.den[2], mvMasterPresenceA2<float>(),
                           mvMasterPresenceA2<double>());
}

// ---------------------------------------------------------------------------------

template <class T>
double bkvgGainB2()
{
    const double r1 = wide (T (10000) * T (gain));
    const double r2 = wide (T (10000) * (T (1) - T (gain)));
    return 0.0073084 * r1 + 4.84e-8 * r1 * r2;
}

template <class T>
struct BKVGTonePots
{
    double r1 = wide (T (47000) * (T (1) - T (low)));
    // Three parts are summed in T before widening: the mid pot's remainder over 46800 Ω, a fixed
    // 200 Ω and the low pot's share over 47000 Ω.
    double r2 = wide (T (46800) * (T (1) - T (mid)) + T (200) + T (47000) * T (low));
    double r3 = wide (T (47000) * T (high));
    double r4 = wide (T (46800) * T (mid) + T (200));
    double r5 = wide (T (47000) * (T (1) - T (high)));

    double a0() const { return 18000.0 + (r1 + r3); }
    double b1() const { return -100.11 - 0.267 * r2 - 0.2247 * r4 - 0.0147 * r1 - 0.0047 * (r3 + r5); }
};

// The presence knob covers 0..0.9 of its pot; the scaled value is a float too.
template <class T>
double bkvgPresenceB1()
{
    // The scaled knob 0.9 × 0.85 = 0.765 is formed in T, giving nominally 3825 Ω and 1175 Ω for
    // the two pot parts.
    const T p = T (0.9f) * T (presence);
    const double r1 = wide (T (5000) * p);
    const double r2 = wide (T (5000) * (T (1) - p));
    return 0.0022 * r1 + 2.2e-8 * r1 * r2;
}

TEST (BKVGStagePots, KnobsFeedTheirPotsInSinglePrecision)
{
    Recording<BKVGGain, 2> gainStage;
    gainStage.gain = gain;
    gainStage.updateCoefficients();
    expectSinglePrecision ("BKVGGain b2", gainStage.num[2], bkvgGainB2<float>(), bkvgGainB2<double>());

    Recording<BKVGTS, 6> toneStack;
    toneStack.low = low;
    toneStack.mid = mid;
    toneStack.high = high;
    toneStack.updateCoefficients();
    expectSinglePrecision ("BKVGTS a0", toneStack.den[0], BKVGTonePots<float>().a0(), BKVGTonePots<double>().a0());
    expectSinglePrecision ("BKVGTS b1", toneStack.num[1], BKVGTonePots<float>().b1(), BKVGTonePots<double>().b1());

    Recording<BKVGPresence, 1> presenceStage;
    presenceStage.presence = presence;
    presenceStage.updateCoefficients();
    EXPECT_EQ (presenceStage.presence, presence); // the knob keeps the value written
    expectSinglePrecision ("BKVGPresence b1", presenceStage.num[1], bkvgPresenceB1<float>(), bkvgPresenceB1<double>());
}
} // namespace
