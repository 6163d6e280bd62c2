/*
 * Shared set-up, knob routing, coefficient refresh and history clearing of the type "C" models.
 * Each model's setSampleRate calls setUp, and its reset calls clearHistory, before it handles its
 * own blocks.
 */
#include "dsp/JCAmpBase.h"

using AmpSetUp::prepareOnePole;
using AmpSetUp::prepareStage;

void JCAmpBase::updateAllStages()
{
    inputStage.updateCoefficients();
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
}

void JCAmpBase::setKnob (AmpKnob knob, float value, bool update) noexcept
{
    // Fields and stages pair by position. Gain goes to gainStage, and the other five knobs all go
    // to toneStack.
    turnAmpKnob ({ { &gainStage.gain, &toneStack.low, &toneStack.mid, &toneStack.high, &toneStack.presence,
                     &toneStack.master },
                   { &gainStage, &toneStack, &toneStack, &toneStack, &toneStack, &toneStack } },
                 knob, value, update);
}

void JCAmpBase::setUp (float rate, float powerLowpassHz)
{
    sampleRate = rate;
    prepareStage (inputStage, rate);
    prepareStage (gainStage, rate);
    prepareStage (toneStack, rate);
    prepareOnePole (tubeHighPass, rate, couplingHighPassHz);
    power.setUp (rate, powerThreshold, powerLowpassHz);
    prepareOnePole (outputHighPass, rate, couplingHighPassHz);
}

void JCAmpBase::clearHistory()
{
    inputStage.reset();
    gainStage.reset();
    toneStack.reset();
    tubeHighPass.reset();
    power.clear();
    outputHighPass.reset();
}
