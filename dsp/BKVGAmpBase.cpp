/*
 * Routes knob values into the type B stages, prepares every stage for a rate and clears their
 * histories.
 */
#include "dsp/BKVGAmpBase.h"

void BKVGAmpBase::updateAllStages()
{
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
    presenceStage.updateCoefficients();
    // The master has no coefficients, so it starts its ramp toward the target that setKnob stored.
    masterVolume.startRamp();
}

void BKVGAmpBase::setKnob (AmpKnob knob, float value, bool update) noexcept
{
    // The master is the ramped output gain, not a filter stage.
    if (knob == AmpKnob::master)
    {
        masterVolume.setTarget (value);
        if (update)
            masterVolume.startRamp();
        return;
    }
    // The master slot is null because that knob returns above. For example, mid is index 2, which
    // writes toneStack.mid and updates toneStack.
    turnAmpKnob ({ { &gainStage.gain, &toneStack.low, &toneStack.mid, &toneStack.high, &presenceStage.presence, nullptr },
                   { &gainStage, &toneStack, &toneStack, &toneStack, &presenceStage, nullptr } },
                 knob, value, update);
}

void BKVGAmpBase::setUp (float rate, double tubeCutoffHz)
{
    sampleRate = rate;
    tube.setUp (rate, tubeCutoffHz);

    AmpSetUp::prepareOnePole (tubeHighPass, rate, couplingHz);
    AmpSetUp::prepareStage (gainStage, rate);
    AmpSetUp::prepareStage (toneStack, rate);
    power.setUp (rate, powerThreshold, couplingHz);
    AmpSetUp::prepareOnePole (outputHighPass, rate, couplingHz);
    AmpSetUp::prepareStage (presenceStage, rate);

    masterVolume.setSampleRate (rate);
    masterVolume.startRamp();
}

// masterVolume is left alone, so each model's reset decides whether its gain jumps or ramps.
void BKVGAmpBase::clearHistory()
{
    tube.clear();
    tubeHighPass.reset();
    gainStage.reset();
    toneStack.reset();
    power.clear();
    outputHighPass.reset();
    presenceStage.reset();
}
