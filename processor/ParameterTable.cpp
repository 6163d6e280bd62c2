/*
 * Holds the 45 ids and defaults in enum order and answers lookups with a fallback for indexes
 * outside the table. It decodes normalized values into choice settings, and modelIndex combines
 * two such decodes.
 */
#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
// Row k belongs to ParameterIndex k, so the rows must keep the enum's order.
struct ParameterInfo
{
    const char* id;
    float defaultValue;
};

// Ids are case-sensitive; the defaults are the float literals hosts see.
constexpr ParameterInfo parameters[ParameterTable::count] {
    { "bypass", 1.0f },       { "inChannel", 0.0f },    { "inputVol", 0.5f },      { "gateOn", 0.0f },
    { "gateThr", 0.0f },      { "gateAtt", 0.0f },      { "gateDec", 0.0f },       { "hiq", 0.0f },
    { "ampOn", 1.0f },        { "ampType", 1.0f },      { "ampChannel", 0.0f },    { "ampGain", 0.185f },
    { "ampLow", 0.675f },     { "ampMid", 0.405f },     { "ampHigh", 0.35f },      { "ampPresence", 0.185f },
    { "ampMaster", 0.495f },  { "fxOn", 1.0f },         { "fxSync", 0.0f },        { "fxSpeed", 0.0f },
    { "fxDepth", 0.0f },      { "fxReverb", 0.355f },   { "cabIrType", 0.0f },     { "cabOn1", 1.0f },
    { "cabType1", 0.25f },    { "micType1", 0.0f },     { "micAngle1", 0.0f },     { "mixAxis1", 0.21875f },
    { "micDistance1", 0.0f }, { "micPhase1", 0.0f },    { "micVol1", 0.5f },       { "micPan1", 0.0f },
    { "cabOn2", 1.0f },       { "cabType2", 0.75f },    { "micType2", 1.0f },      { "micAngle2", 1.0f },
    { "mixAxis2", 0.79167f }, { "micDistance2", 0.0f }, { "micPhase2", 0.0f },     { "micVol2", 0.5f },
    { "micPan2", 1.0f },      { "micRatio", 0.5f },     { "outputVol", 0.5f },     { "limiterOn", 0.0f },
    { "autoResample", 0.0f },
};
} // namespace

namespace ParameterTable
{
const char* id (int index) noexcept
{
    return isValidIndex (index) ? parameters[index].id : "";
}

float defaultValue (int index) noexcept
{
    return isValidIndex (index) ? parameters[index].defaultValue : 0.0f;
}

int decodeChoice (float value, int choices) noexcept
{
    // Value 0.5 with 3 choices gives ceil(1.0) = 1, and 0.4 gives ceil(0.8) = 1 too: any value
    // above (k - 1)/(choices - 1) up to k/(choices - 1) decodes to k.
    const float setting = std::ceil (value * static_cast<float> (choices - 1));
    // A negated comparison, so NaN, which fails every comparison, lands on 0 together with zero
    // and negative values.
    if (! (setting > 0.0f))
        return 0;
    if (setting >= static_cast<float> (choices - 1))
        return choices - 1;
    return static_cast<int> (setting);
}

int modelIndex (float ampTypeValue, float ampChannelValue) noexcept
{
    // ampType 1.0 gives 2 and ampChannel 0.0 gives 0, so the model is 2 x 3 + 0 = 6; the channel
    // adds at most 1, so 2 and 5 never occur.
    return decodeChoice (ampTypeValue, 3) * 3 + decodeChoice (ampChannelValue, 2);
}
} // namespace ParameterTable
