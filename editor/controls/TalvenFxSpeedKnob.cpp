/*
 * A knob that shows a note length for its value by sorting the value into one of the note-value
 * bands.
 */
#include "editor/controls/TalvenFxSpeedKnob.h"

#include "processor/ParameterTexts.h"

TalvenFxSpeedKnob::TalvenFxSpeedKnob (const juce::String& name)
    : TalvenKnob (name)
{
}

int TalvenFxSpeedKnob::bandOf (double value) noexcept
{
    constexpr int bands = ParameterTexts::noteValueCount;
    int band = 0;
    // Example: with 17 bands, 0.5 passes the 8/17 border (about 0.47) but not 9/17 (about 0.53),
    // so it is band 8.
    while (band < bands - 1
           && value >= static_cast<double> (static_cast<float> (band + 1) / static_cast<float> (bands)))
        ++band;
    return band;
}

juce::String TalvenFxSpeedKnob::getTextFromValue (double value)
{
    return ParameterTexts::noteValueName (bandOf (value));
}
