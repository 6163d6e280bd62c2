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
} // namespace ParameterTexts
