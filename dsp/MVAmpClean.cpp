/*
 * Set-up, reset, coefficient refresh and knob routing of the type "A" clean channel on top of the
 * base members. setKnob sends gain, low, mid and high to gainToneStack, and presence and master to
 * masterPresence.
 */
#include "dsp/MVAmpClean.h"

void MVAmpClean::setSampleRate (float rate)
{
    setUp (rate, tubeCutoff, powerLowpassCutoff);
    AmpSetUp::prepareOnePole (inputHighPass, rate, inputHighPassHz);
    AmpSetUp::prepareOnePole (tubeHighPass, rate, tubeHighPassHz);
    AmpSetUp::prepareStage (gainToneStack, rate);
}

void MVAmpClean::reset()
{
    clearHistory();
    inputHighPass.reset();
    tubeHighPass.reset();
    gainToneStack.reset();
}

void MVAmpClean::updateAllStages()
{
    // masterPresence is recomputed here, not in the base, so each model lists it itself.
    gainToneStack.updateCoefficients();
    masterPresence.updateCoefficients();
}

void MVAmpClean::setKnob (AmpKnob knob, float value, bool update) noexcept
{
    turnAmpKnob ({ { &gainToneStack.gain, &gainToneStack.low, &gainToneStack.mid, &gainToneStack.high,
                     &masterPresence.presence, &masterPresence.master },
                   { &gainToneStack, &gainToneStack, &gainToneStack, &gainToneStack, &masterPresence, &masterPresence } },
                 knob, value, update);
}
