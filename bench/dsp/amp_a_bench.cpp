/*
 * Registers two amplifier models with the shared mono and stereo benchmarks. Each model gets its
 * own knob writer, as the two models keep their knobs in different stages.
 */
#include "AmpBenchSupport.h"

#include "dsp/MVAmpClean.h"
#include "dsp/MVAmpLead.h"

namespace
{
// Overload resolution picks this writer when registerModel<MVAmpClean> is given the name
// writeKnobs.
void writeKnobs (MVAmpClean& model)
{
    model.gainToneStack.gain = 0.7f;
    model.gainToneStack.low = 0.6f;
    model.gainToneStack.mid = 0.4f;
    model.gainToneStack.high = 0.7f;
    model.masterPresence.presence = 0.5f;
    model.masterPresence.master = 0.8f;
}

void writeKnobs (MVAmpLead& model)
{
    model.gainStage.gain = 0.7f;
    model.toneStack.low = 0.6f;
    model.toneStack.mid = 0.4f;
    model.toneStack.high = 0.7f;
    model.masterPresence.presence = 0.5f;
    model.masterPresence.master = 0.8f;
}

// Registration runs in a static initialiser before main; registerModel always returns true, so &&
// never skips the second model.
const bool registered = ampbench::registerModel<MVAmpClean> ("MVAmpClean", writeKnobs)
                        && ampbench::registerModel<MVAmpLead> ("MVAmpLead", writeKnobs);
} // namespace

BENCHMARK_MAIN();
