/*
 * Prepares the shared type "A" members for a rate, taking the tube cutoff and power lowpass from
 * the model, and clears their signal history.
 */
#include "dsp/MVAmpBase.h"

void MVAmpBase::setUp (float rate, double tubeCutoffHz, float powerLowpassHz)
{
    sampleRate = rate;
    tube.setUp (rate, tubeCutoffHz);
    AmpSetUp::prepareStage (masterPresence, rate);
    power.setUp (rate, powerThreshold, powerLowpassHz);
    AmpSetUp::prepareOnePole (outputHighPass, rate, outputHighPassHz);
}

void MVAmpBase::clearHistory()
{
    masterPresence.reset();
    tube.clear();
    power.clear();
    outputHighPass.reset();
}
