#pragma once

#include <juce_core/juce_core.h>

class PresetHost;

// The display texts a host shows for the 45 parameters.
namespace ParameterTexts
{
// The text of `parameter` at `value`; "fxSpeed" shows a note value while `fxSyncValue`
// is not exactly 0. An index outside the table gives the empty text.
juce::String format (int parameter, float value, float fxSyncValue);

// The text of `parameter` from the processor's current values.
juce::String getParameterText (const PresetHost& host, int parameter);

// The tremolo's 17 note lengths under tempo sync, "2/1" (band 0) to "1/32T" (band 16);
// a band outside them is limited to the nearest end.
constexpr int noteValueCount = 17;
juce::String noteValueName (int band);
} // namespace ParameterTexts
