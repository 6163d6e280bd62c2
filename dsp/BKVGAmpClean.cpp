#include "dsp/BKVGAmpClean.h"

void BKVGAmpClean::reset()
{
    clearHistory();
    masterVolume.reset();
}

void BKVGAmpClean::processStereo (float* left, float* right, int numSamples)
{
    if (on)
        processBlockStereo (*this, left, right, numSamples);
}

void BKVGAmpClean::processMono (float* samples, int numSamples)
{
    if (on)
        processBlockMono (*this, samples, numSamples);
}
