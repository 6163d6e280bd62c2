#pragma once

// The value ranges of the image sliders: 0..1, with every value a slider is given
// brought into the range first, so a slider never holds a value outside 0..1 or NaN.

#include <juce_core/juce_core.h>

namespace ControlRange
{
// The step of the knobs and horizontal sliders: their values are 0..1 in steps of
// 0.00001.
inline constexpr double fineStep = 0.00001;

// 0..1 in steps of `interval` (0 for none), a value taking the nearest step as the
// framework's own ranges do, except that a value that is a step stays exactly as it is;
// NaN becomes 0.
juce::NormalisableRange<double> nearestSteps (double interval);

// The value a knob or horizontal slider holds when it is given v: v's nearest step.
double onFineStep (double v);

// 0..1 in `positions` positions (at least 2), position k at value k / (positions - 1).
// A value v takes position ceil(v x (positions - 1)), as the processor decodes a
// choice parameter, so a switch holds and shows the position the processor plays;
// NaN takes the first position.
juce::NormalisableRange<double> choicePositions (int positions);

// The value of the position nearest to v, for a pointer on a switch of `positions`
// positions.
double nearestPosition (double v, int positions);
} // namespace ControlRange
