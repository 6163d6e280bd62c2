#include "editor/controls/ControlRange.h"

#include "editor/controls/FilmStrip.h"
#include "processor/ParameterTable.h"

#include <cmath>

namespace ControlRange
{
namespace
{
juce::NormalisableRange<double> unitRange (double interval,
                                           std::function<double (double)> snap)
{
    juce::NormalisableRange<double> range (
        0.0, 1.0, nullptr, nullptr,
        [snap = std::move (snap)] (double, double, double v) { return snap (v); });
    range.interval = interval;
    return range;
}
} // namespace

juce::NormalisableRange<double> nearestSteps (double interval)
{
    // Step k is computed as k / (steps per unit) when that is a whole number, which
    // leaves every value that is itself a step unchanged (0.75 stays 0.75, where
    // k x 0.00001 would give 0.7500000000000001 and a knob would show the next frame).
    const double stepsPerUnit = interval > 0.0 ? std::round (1.0 / interval) : 0.0;
    const bool wholeSteps = stepsPerUnit > 0.0 && std::abs (stepsPerUnit * interval - 1.0) < 1e-9;
    return unitRange (interval, [interval, stepsPerUnit, wholeSteps] (double v) {
        const double unit = ControlValue::unit (v);
        if (wholeSteps)
            return std::floor (unit * stepsPerUnit + 0.5) / stepsPerUnit;
        if (interval > 0.0)
            return ControlValue::unit (interval * std::floor (unit / interval + 0.5));
        return unit;
    });
}

double onFineStep (double v)
{
    return nearestSteps (fineStep).snapToLegalValue (v);
}

juce::NormalisableRange<double> choicePositions (int positions)
{
    jassert (positions >= 2);
    const double steps = positions - 1.0;
    return unitRange (1.0 / steps, [positions, steps] (double v) {
        if (! (v > 0.0))
            return 0.0; // NaN too, before it reaches a cast
        return ParameterTable::decodeChoice (static_cast<float> (juce::jmin (v, 1.0)), positions) / steps;
    });
}

double nearestPosition (double v, int positions)
{
    const double steps = positions - 1.0;
    return std::round (ControlValue::unit (v) * steps) / steps;
}
} // namespace ControlRange
