/*
 * Registers two amplifier models with the shared benchmarks through one knob writer. Presence and
 * master are written on the tone stack.
 */
#include "AmpBenchSupport.h"

#include "dsp/JCAmpClean.h"
#include "dsp/JCAmpLead.h"

namespace
{
template <class Model>
void writeKnobs (Model& model)
{
    model.gainStage.gain = 0.7f;
    model.toneStack.low = 0.6f;
    model.toneStack.mid = 0.4f;
    model.toneStack.high = 0.7f;
    model.toneStack.presence = 0.5f;
    model.toneStack.master = 0.8f;
}

// Runs before main as a static initialiser.
const bool registered = ampbench::registerModel<JCAmpClean> ("JCAmpClean", writeKnobs<JCAmpClean>)
                        && ampbench::registerModel<JCAmpLead> ("JCAmpLead", writeKnobs<JCAmpLead>);
} // namespace

BENCHMARK_MAIN();
