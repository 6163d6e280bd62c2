#pragma once

#include "dsp/AmpKnob.h"
#include "dsp/ModuleBase.h"

// One amplifier model as its owner sees it: the module that processes the signal, its
// switch, its knobs and the recomputation of all its stages. Made with AmpModel::of
// from any model class that has `on`, setKnob (AmpKnob, float, bool) and
// updateAllStages; the owner keeps one table of these and routes every value through
// it, so only the model knows which stage a knob belongs to. An empty AmpModel names
// no model.
struct AmpModel
{
    ModuleBase* module = nullptr;
    bool* on = nullptr;
    void (*setKnobOf) (ModuleBase&, AmpKnob, float, bool) noexcept = nullptr;
    void (*updateAllStagesOf) (ModuleBase&) = nullptr;

    template <class Model>
    static AmpModel of (Model& model) noexcept
    {
        return { &model, &model.on,
                 [] (ModuleBase& m, AmpKnob knob, float value, bool update) noexcept {
                     static_cast<Model&> (m).setKnob (knob, value, update);
                 },
                 [] (ModuleBase& m) { static_cast<Model&> (m).updateAllStages(); } };
    }

    void setOn (bool value) const noexcept { *on = value; }

    // Writes the knob into its stage; with `update` the stage recomputes its
    // coefficients at once (or starts its ramp), else updateAllStages does it later.
    void setKnob (AmpKnob knob, float value, bool update) const noexcept { setKnobOf (*module, knob, value, update); }

    void updateAllStages() const { updateAllStagesOf (*module); }
};
