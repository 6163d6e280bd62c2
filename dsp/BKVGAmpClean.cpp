/*
 * Clears all history and the master gain, whose next ramp jumps.
 */
#include "dsp/BKVGAmpClean.h"

void BKVGAmpClean::reset()
{
    clearHistory();
    masterVolume.reset();
}
