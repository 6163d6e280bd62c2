/*
 * Tests the text shown for each parameter. format turns a normalised value into text by the
 * parameter's kind: switches, scaled numbers, a decibel threshold, choice names, note values when
 * synced, and split percentages. getParameterText feeds format from a host's current values.
 * Out-of-range indices and non-finite or out-of-range values must still give a text taken from the
 * tables, or an empty one for an invalid index.
 */
#include "processor/ParameterTable.h"
#include "processor/ParameterTexts.h"

#include "PresetTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
struct TextCase
{
    int parameter;
    float value;
    float fxSyncValue;
    const char* expected;
};

// fxSyncValue defaults to 0, so fxSpeed shows its number unless a case passes a synced value.
std::string textOf (int parameter, float value, float fxSyncValue = 0.0f)
{
    return ParameterTexts::format (parameter, value, fxSyncValue).toStdString();
}

TEST (ParameterTexts, ExactTexts)
{
    // Switches read On for any value above zero, including 1e-30, and Off for -0.0. Plain numbers
    // show value × 10 with two decimals, so 0.185 gives "1.85". The gate threshold fits 20·log10
    // (v³) with trailing zeros dropped: 0.5 gives 60·log10 0.5 = -18.0618. Any nonzero fxSync,
    // even 0.25, switches fxSpeed to note names. The mix axis fits Edge = |v − 0.5| × 200 and Cap
    // = 100 − Edge: 0.21875 gives Edge 56.25 → 56, Cap 44. The pan's 0.255 gives R 25.5 → 25 and L
    // 74.5 → 74.
    const TextCase cases[] {
        { bypass, 1.0f, 0.0f, "On" },
        { bypass, 0.0f, 0.0f, "Off" },
        { bypass, 0.5f, 0.0f, "On" },
        { limiterOn, -0.0f, 0.0f, "Off" },
        { autoResample, 1.0e-30f, 0.0f, "On" },
        { inputVol, 0.5f, 0.0f, "5.00" },
        { ampGain, 0.185f, 0.0f, "1.85" },
        { fxReverb, 0.355f, 0.0f, "3.55" },
        { outputVol, 0.0f, 0.0f, "0.00" },
        { gateThr, 0.0f, 0.0f, "inf" },
        { gateThr, 1.0f, 0.0f, "0" },
        { gateThr, 0.5f, 0.0f, "-18.0618" },
        { gateThr, 0.1f, 0.0f, "-60" },
        { gateAtt, 0.0f, 0.0f, "1.00" },
        { gateAtt, 1.0f, 0.0f, "100.00" },
        { gateDec, 1.0f, 0.0f, "1000.00" },
        { gateDec, 0.0f, 0.0f, "1.00" },
        { fxSpeed, 0.5f, 0.0f, "5.00" },
        { fxSpeed, 0.5f, 1.0f, "1/8D" },
        { fxSpeed, 1.0f, 1.0f, "1/32T" },
        { fxSpeed, 0.0f, 1.0f, "2/1" },
        { fxSpeed, 0.5f, 0.25f, "1/8D" },
        { inChannel, 0.0f, 0.0f, "Input L" },
        { inChannel, 0.333f, 0.0f, "Input R" },
        { inChannel, 0.6f, 0.0f, "Sum L + R" },
        { inChannel, 1.0f, 0.0f, "Stereo" },
        { ampType, 0.5f, 0.0f, "B" },
        { ampType, 1.0f, 0.0f, "C" },
        { ampChannel, 0.0f, 0.0f, "Clean" },
        { ampChannel, 0.01f, 0.0f, "Drive" },
        { cabIrType, 0.0f, 0.0f, "Mono" },
        { cabIrType, 0.2f, 0.0f, "Stereo" },
        { cabType1, 0.25f, 0.0f, "Red Tolex(1 x 12)" },
        { cabType1, 0.0f, 0.0f, "Black Tolex (2 x 12)" },
        { cabType2, 0.75f, 0.0f, "Iron Grill (1 x 10)" },
        { cabType2, 1.0f, 0.0f, "Cloth Grill (1 x 8)" },
        { micType1, 0.0f, 0.0f, "Dynamic 57" },
        { micType2, 1.0f, 0.0f, "Ribbon 1" },
        { micAngle1, 0.0f, 0.0f, "Straight" },
        { micAngle2, 1.0f, 0.0f, "Angled" },
        { mixAxis1, 0.21875f, 0.0f, "Cap: 44%, Edge: 56%" },
        { mixAxis2, 0.5f, 0.0f, "Cap: 100%, Edge: 0%" },
        { mixAxis1, 1.0f, 0.0f, "Cap: 0%, Edge: 100%" },
        { micPan1, 0.0f, 0.0f, "L: 100%, R: 0%" },
        { micPan1, 0.255f, 0.0f, "L: 74%, R: 25%" },
        { micPan2, 1.0f, 0.0f, "L: 0%, R: 100%" },
        { micRatio, 0.5f, 0.0f, "A: 50.00%, B: 50.00%" },
        { micRatio, 0.0f, 0.0f, "A: 100.00%, B: 0.00%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.parameter, c.value, c.fxSyncValue), c.expected)
            << ParameterTable::id (c.parameter) << " at " << c.value;
}

// The 17 bands of the synchronised speed start at the single-precision k / 17.
TEST (ParameterTexts, NoteValueBandsStartAtEachSeventeenth)
{
    const char* const notes[] { "2/1",  "1/1",  "1/2D", "1/2",   "1/2T", "1/4D",  "1/4",  "1/4T", "1/8D",
                                "1/8",  "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
    for (int k = 0; k < 17; ++k)
    {
        // Band starts are computed in float exactly as here; one float step below each start must
        // still name the previous band, so the boundaries match float rounding, not exact
        // seventeenths.
        const float start = static_cast<float> (k) / 17.0f;
        EXPECT_EQ (textOf (fxSpeed, start, 1.0f), notes[k]) << "band " << k;
        if (k > 0)
        {
            EXPECT_EQ (textOf (fxSpeed, std::nextafter (start, 0.0f), 1.0f), notes[k - 1]) << "below band " << k;
        }
    }
}

// Cap + Edge always add up to 100, while the pan's two numbers are truncated separately.
TEST (ParameterTexts, AxisAlwaysSumsToHundredPanMaySumToNinetyNine)
{
    bool panSummedToNinetyNine = false;
    // Steps of 0.001 over [0, 1] cover both sums; the test also requires that at least one pan
    // value really does sum to 99, so the check of truncation is not vacuous.
    for (int i = 0; i <= 1000; ++i)
    {
        const float v = static_cast<float> (i) / 1000.0f;
        const auto axis = ParameterTexts::format (mixAxis1, v, 0.0f);
        const int cap = axis.fromFirstOccurrenceOf ("Cap: ", false, false).getIntValue();
        const int edge = axis.fromFirstOccurrenceOf ("Edge: ", false, false).getIntValue();
        EXPECT_EQ (cap + edge, 100) << axis;

        const auto pan = ParameterTexts::format (micPan1, v, 0.0f);
        const int left = pan.fromFirstOccurrenceOf ("L: ", false, false).getIntValue();
        const int right = pan.fromFirstOccurrenceOf ("R: ", false, false).getIntValue();
        EXPECT_TRUE (left + right == 100 || left + right == 99) << pan;
        panSummedToNinetyNine = panSummedToNinetyNine || left + right == 99;
    }
    EXPECT_TRUE (panSummedToNinetyNine);
}

TEST (ParameterTexts, OutOfRangeIndicesAndHostileValuesStayInsideTheTables)
{
    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 2.0f, -1.0f };
    // Runs three indices past each end of the table with NaN, infinities, huge and out-of-range
    // values: only valid indices give text, and none crashes or leaves the tables.
    for (int parameter = -3; parameter < ParameterTable::count + 3; ++parameter)
        for (float v : hostile)
        {
            const auto text = ParameterTexts::format (parameter, v, v);
            EXPECT_EQ (text.isNotEmpty(), ParameterTable::isValidIndex (parameter)) << parameter;
        }
    // NaN picks the first choice and 7.0 clamps to the last, matching decodeChoice; a NaN synced
    // speed shows the first note value.
    EXPECT_EQ (textOf (inChannel, std::numeric_limits<float>::quiet_NaN()), "Input L");
    EXPECT_EQ (textOf (cabType1, 7.0f), "Cloth Grill (1 x 8)");
    EXPECT_EQ (textOf (fxSpeed, std::numeric_limits<float>::quiet_NaN(), 1.0f), "2/1");
    EXPECT_EQ (textOf (gateThr, 1.0e-20f), "-inf"); // the cube underflows to 0
}

// The host asks for texts by index; they come from the current values, and "fxSpeed"
// follows the current "fxSync".
TEST (ParameterTexts, ComeFromTheCurrentValues)
{
    PresetTestHost host;
    // currentValues and the active channel's values are set apart so the test shows the text comes
    // from currentValues: 0.25 gives "2.50", not "7.50".
    host.currentValues[inputVol] = 0.25f;
    host.activeChannel().values[inputVol] = 0.75f;
    EXPECT_EQ (ParameterTexts::getParameterText (host, inputVol).toStdString(), "2.50");

    host.currentValues[fxSpeed] = 0.5f;
    EXPECT_EQ (ParameterTexts::getParameterText (host, fxSpeed).toStdString(), "5.00");
    // fxSync is read at call time from currentValues, so the same fxSpeed value turns from "5.00"
    // into a note name.
    host.currentValues[fxSync] = 1.0f;
    EXPECT_EQ (ParameterTexts::getParameterText (host, fxSpeed).toStdString(), "1/8D");

    EXPECT_TRUE (ParameterTexts::getParameterText (host, -1).isEmpty());
    EXPECT_TRUE (ParameterTexts::getParameterText (host, ParameterTable::count).isEmpty());
}
} // namespace
