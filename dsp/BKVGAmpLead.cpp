/*
 * Clears history but ramps the master gain from its present value.
 */
#include "dsp/BKVGAmpLead.h"

void BKVGAmpLead::reset()
{
    clearHistory();
    masterVolume.startRamp();
}
