#pragma once

// The processor's 45 host parameters: index, id (also the name a host shows), default
// and how a value in 0..1 decodes into a setting.
enum ParameterIndex
{
    bypass, inChannel, inputVol, gateOn, gateThr, gateAtt, gateDec, hiq,
    ampOn, ampType, ampChannel, ampGain, ampLow, ampMid, ampHigh, ampPresence, ampMaster,
    fxOn, fxSync, fxSpeed, fxDepth, fxReverb,
    cabIrType,
    cabOn1, cabType1, micType1, micAngle1, mixAxis1, micDistance1, micPhase1, micVol1, micPan1,
    cabOn2, cabType2, micType2, micAngle2, mixAxis2, micDistance2, micPhase2, micVol2, micPan2,
    micRatio, outputVol, limiterOn, autoResample,
    numParameters
};

namespace ParameterTable
{
constexpr int count = numParameters;

constexpr bool isValidIndex (int index) noexcept { return index >= 0 && index < count; }

// The id of a parameter ("" for an index outside the table).
const char* id (int index) noexcept;

// The default value of a parameter (0.0 for an index outside the table).
float defaultValue (int index) noexcept;

// Setting k of a choice of `choices` items: ceilf(value x (choices - 1)) in single
// precision, so item k is sent as k / (choices - 1). A value outside 0..1 (or NaN)
// is brought into 0..choices-1, so a decoded setting can always index a table.
int decodeChoice (float value, int choices) noexcept;

// Amplifier model index type x 3 + channel (0, 1, 3, 4, 6 or 7) of two values.
int modelIndex (float ampTypeValue, float ampChannelValue) noexcept;
} // namespace ParameterTable
