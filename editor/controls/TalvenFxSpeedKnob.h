#pragma once

#include "editor/controls/TalvenKnob.h"

// The tremolo's speed knob: a TalvenKnob whose value text is a note length, "2/1" to
// "1/32T" in 17 equal bands (shown in the value pop-up while tempo sync is on).
class TalvenFxSpeedKnob : public TalvenKnob
{
public:
    explicit TalvenFxSpeedKnob (const juce::String& name);

    // The note length of the value's band. The band borders are k / 17 (k = 1 to 16)
    // rounded to single precision, compared in double precision; a value at a border
    // belongs to the band above it.
    juce::String getTextFromValue (double value) override;

    // The band (0..16) of a value; NaN and values below the first border give 0.
    static int bandOf (double value) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenFxSpeedKnob)
};
