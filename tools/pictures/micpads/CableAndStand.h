#pragma once

// The parts of a microphone picture that run out of the frame: the stand's boom or post
// and the cable, drawn behind the microphone.

#include <juce_graphics/juce_graphics.h>

namespace micpads
{
// A straight round metal rod from `start` in `direction` (unit length) to beyond
// `extent`, `width` pixels thick, lit from the upper left.
void drawStandRod (juce::Graphics& g, juce::Point<float> start, juce::Point<float> direction, float width,
                   juce::Rectangle<float> extent);

// A black cable leaving `start` in `direction` and hanging down out of `extent` on the
// side `outward` (-1 left, +1 right).
void drawHangingCable (juce::Graphics& g, juce::Point<float> start, juce::Point<float> direction, float width,
                       juce::Rectangle<float> extent, float outward);
} // namespace micpads
