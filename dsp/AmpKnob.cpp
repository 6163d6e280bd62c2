/*
 * Stores a knob value through a model's slot table and, on request, recomputes that knob's stage.
 */
#include "dsp/AmpKnob.h"

#include "dsp/SZBase.h"

#include <cstddef>

void turnAmpKnob (const AmpKnobSlots& slots, AmpKnob knob, float value, bool update) noexcept
{
    const auto k = static_cast<std::size_t> (knob);
    *slots.field[k] = value;
    if (update)
        slots.stage[k]->updateCoefficients();
}
