#include "processor/ParameterTexts.h"

#include "processor/ParameterTable.h"
#include "processor/PresetHost.h"

#include <cmath>
#include <limits>

namespace
{
template <int n>
using Names = const char* const[n];

// The texts hosts show. Two differ from the editor's own menus on purpose: "Sum L + R"
// (the editor writes "Sum L+R") and "Red Tolex(1 x 12)" (the editor writes "Red Tolex
// (1 x 12)"). Hosts store and show these texts as they have always been, so neither side
// is changed to match the other.
constexpr Names<4> inputNames { "Input L", "Input R", "Sum L + R", "Stereo" };
constexpr Names<3> ampTypeNames { "A", "B", "C" };
constexpr Names<2> ampChannelNames { "Clean", "Drive" };
constexpr Names<5> cabinetNames { "Black Tolex (2 x 12)", "Red Tolex(1 x 12)", "Blonde Vintage (1 x 10)",
                                  "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" };
constexpr Names<4> microphoneNames { "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" };
constexpr Names<2> angleNames { "Straight", "Angled" };
constexpr Names<ParameterTexts::noteValueCount> noteNames { "2/1",  "1/1",  "1/2D",  "1/2",  "1/2T",  "1/4D", "1/4",  "1/4T", "1/8D",
                                "1/8",  "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };

// Choice k of n items (the decode of the parameter table, kept within the list).
template <int n>
juce::String choice (const Names<n>& names, float value)
{
    return names[ParameterTable::decodeChoice (value, n)];
}

juce::String onOff (float value)
{
    return value == 0.0f ? "Off" : "On";
}

// Fixed point with two decimals, as the framework formats a double (the standard
// stream's fixed notation).
juce::String twoDecimals (float x)
{
    return juce::String (static_cast<double> (x), 2);
}

// x truncated toward zero; a value beyond the int range is kept at the range's ends and
// NaN gives 0, so the conversion is always defined.
int truncated (float x) noexcept
{
    if (std::isnan (x))
        return 0;
    if (x >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int> (x);
}

juce::String integer (float x)
{
    return juce::String (truncated (x));
}

juce::String tenTimes (float v)
{
    return twoDecimals (v * 10.0f);
}

juce::String gateThreshold (float v)
{
    if (v == 0.0f)
        return "inf";
    const float decibels = std::log (v * v * v) * 8.685889f;
    if (std::isinf (decibels))
        return decibels < 0.0f ? "-inf" : "inf";
    return juce::String (static_cast<double> (decibels));
}

// Band k of 17 at the single-precision values of k / 17.
juce::String noteValue (float v)
{
    int band = 0;
    while (band < 16 && v >= static_cast<float> (band + 1) / 17.0f)
        ++band;
    return noteNames[band];
}

juce::String micAxis (float v)
{
    const float distance = static_cast<float> (std::fabs (static_cast<double> (2.0f * v - 1.0f)));
    const int edge = truncated (distance * 100.0f);
    return "Cap: " + juce::String (100 - edge) + "%, Edge: " + juce::String (edge) + "%";
}

juce::String micPan (float v)
{
    return "L: " + integer ((1.0f - v) * 100.0f) + "%, R: " + integer (v * 100.0f) + "%";
}

juce::String micRatioText (float v)
{
    return "A: " + twoDecimals ((1.0f - v) * 100.0f) + "%, B: " + twoDecimals (v * 100.0f) + "%";
}
} // namespace

namespace ParameterTexts
{
juce::String format (int parameter, float v, float fxSyncValue)
{
    switch (parameter)
    {
        case bypass: case gateOn: case hiq: case ampOn: case fxOn: case fxSync:
        case cabOn1: case cabOn2: case micPhase1: case micPhase2: case limiterOn: case autoResample:
            return onOff (v);
        case inChannel: return choice (inputNames, v);
        case gateThr: return gateThreshold (v);
        case gateAtt: return twoDecimals (v * 99.0f + 1.0f);
        case gateDec: return twoDecimals (v * 999.0f + 1.0f);
        case ampType: return choice (ampTypeNames, v);
        case ampChannel: return choice (ampChannelNames, v);
        case fxSpeed: return fxSyncValue == 0.0f ? tenTimes (v) : noteValue (v);
        case cabIrType: return v == 0.0f ? "Mono" : "Stereo";
        case cabType1: case cabType2: return choice (cabinetNames, v);
        case micType1: case micType2: return choice (microphoneNames, v);
        case micAngle1: case micAngle2: return choice (angleNames, v);
        case mixAxis1: case mixAxis2: return micAxis (v);
        case micPan1: case micPan2: return micPan (v);
        case micRatio: return micRatioText (v);
        case inputVol: case ampGain: case ampLow: case ampMid: case ampHigh: case ampPresence: case ampMaster:
        case fxDepth: case fxReverb: case micDistance1: case micDistance2: case micVol1: case micVol2:
        case outputVol:
            return tenTimes (v);
        default:
            return {};
    }
}

juce::String getParameterText (const PresetHost& host, int parameter)
{
    if (! ParameterTable::isValidIndex (parameter))
        return {};
    return format (parameter, host.getCurrentValue (parameter), host.getCurrentValue (fxSync));
}

juce::String noteValueName (int band)
{
    return noteNames[juce::jlimit (0, noteValueCount - 1, band)];
}
} // namespace ParameterTexts
