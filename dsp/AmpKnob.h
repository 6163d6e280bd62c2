#pragma once

class SZBase;

// The six knobs every amplifier model has, in the order of the processor's parameters
// (gain first, master last).
enum class AmpKnob
{
    gain,
    low,
    mid,
    high,
    presence,
    master
};

constexpr int ampKnobCount = 6;

// Where each of a model's knobs lives, in AmpKnob's order: the stage's field the knob
// writes and the stage that recomputes its coefficients from that field.
struct AmpKnobSlots
{
    float* field[ampKnobCount];
    SZBase* stage[ampKnobCount];
};

// Writes `value` into the knob's field; with `update` its stage recomputes at once.
void turnAmpKnob (const AmpKnobSlots& slots, AmpKnob knob, float value, bool update) noexcept;
