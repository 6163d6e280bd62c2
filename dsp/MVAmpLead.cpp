/*
 * Set-up, reset, coefficient refresh and knob routing of the type "A" drive channel. setKnob sends
 * gain to gainStage, low, mid and high to toneStack, and presence and master to masterPresence,
 * pairing fields and stages by position.
 */
#include "dsp/MVAmpLead.h"

void MVAmpLead::setSampleRate (float rate)
{
    setUp (rate, tubeCutoff, powerLowpassCutoff);
    AmpSetUp::prepareStage (gainStage, rate);
    AmpSetUp::prepareStage (toneStack, rate);
    // clipper is a PowerBlock given threshold 2.0 and a 60 Hz lowpass, the same kind of block the
    // power stage uses.
    clipper.setUp (rate, clipperThreshold, clipLowpassCutoff);
    AmpSetUp::prepareOnePole (clipHighPass, rate, clipHighPassHz);
}

void MVAmpLead::reset()
{
    clearHistory();
    gainStage.reset();
    toneStack.reset();
    clipper.clear();
    clipHighPass.reset();
}

void MVAmpLead::updateAllStages()
{
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
    masterPresence.updateCoefficients();
}

void MVAmpLead::setKnob (AmpKnob knob, float value, bool update) noexcept
{
    turnAmpKnob ({ { &gainStage.gain, &toneStack.low, &toneStack.mid, &toneStack.high, &masterPresence.presence,
                     &masterPresence.master },
                   { &gainStage, &toneStack, &toneStack, &toneStack, &masterPresence, &masterPresence } },
                 knob, value, update);
}
