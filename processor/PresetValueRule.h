#pragma once

#include "processor/ParameterTable.h"

#include <cmath>

// The one rule every reader of preset files and host state blocks applies to a value
// before it reaches the program table or the parameter setter: a value that is not a
// finite number becomes the parameter's default, and every value is kept within 0..1.
namespace PresetValueRule
{
inline float sanitise (int parameter, float value) noexcept
{
    if (! std::isfinite (value))
        return ParameterTable::defaultValue (parameter);
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// A number parsed from text, narrowed to float without overflowing: anything beyond the
// float range or not finite becomes NaN (which sanitise then replaces).
inline float narrow (double parsed) noexcept
{
    constexpr double limit = 1.0e30;
    if (! std::isfinite (parsed) || parsed > limit || parsed < -limit)
        return NAN;
    return static_cast<float> (parsed);
}
} // namespace PresetValueRule
