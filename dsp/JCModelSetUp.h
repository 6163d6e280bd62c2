#pragma once

#include "dsp/OnePole.h"
#include "dsp/SZBase.h"

// Set-up steps shared by the type "C" models' setSampleRate.
namespace JCModelSetUp
{
// A stage takes the new rate and recomputes its coefficients (ramping to them unless
// it was just reset).
inline void prepareStage (SZBase& stage, float rate)
{
    stage.setSampleRate (rate);
    stage.updateCoefficients();
}

inline void prepareOnePole (OnePole& filter, float rate, float cutoffHz)
{
    filter.setSampleRate (rate);
    filter.setCutoff (cutoffHz);
}
} // namespace JCModelSetUp
