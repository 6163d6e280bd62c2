#include "dsp/BKVGAmpLead.h"

void BKVGAmpLead::reset()
{
    clearHistory();
    masterVolume.startRamp();
}

void BKVGAmpLead::processStereo (float* left, float* right, int numSamples)
{
    if (on)
        processBlockStereo (*this, left, right, numSamples);
}

void BKVGAmpLead::processMono (float* samples, int numSamples)
{
    if (on)
        processBlockMono (*this, samples, numSamples);
}
