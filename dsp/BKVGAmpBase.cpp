#include "dsp/BKVGAmpBase.h"

void BKVGAmpBase::updateAllStages()
{
    gainStage.updateCoefficients();
    toneStack.updateCoefficients();
    presenceStage.updateCoefficients();
    masterVolume.startRamp();
}

void BKVGAmpBase::setUp (float rate, double tubeCutoffHz)
{
    sampleRate = rate;
    tube.setUp (rate, tubeCutoffHz);

    tubeHighPass.setSampleRate (rate);
    tubeHighPass.setCutoff (couplingHz);

    gainStage.setSampleRate (rate);
    gainStage.updateCoefficients();
    toneStack.setSampleRate (rate);
    toneStack.updateCoefficients();

    power.setUp (rate, powerThreshold, couplingHz);

    outputHighPass.setSampleRate (rate);
    outputHighPass.setCutoff (couplingHz);

    presenceStage.setSampleRate (rate);
    presenceStage.updateCoefficients();

    masterVolume.setSampleRate (rate);
    masterVolume.startRamp();
}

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
