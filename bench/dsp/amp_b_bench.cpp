/*
 * Registers two amplifier models with the shared benchmarks through one knob-writer template,
 * instantiated for each model.
 */
#include "AmpBenchSupport.h"

#include "dsp/BKVGAmpClean.h"
#include "dsp/BKVGAmpLead.h"

namespace
{
// Presence has a stage of its own, and the master level is set through setTarget.
template <class Model>
void writeKnobs (Model& model)
{
    model.gainStage.gain = 0.7f;
    model.toneStack.low = 0.6f;
    model.toneStack.mid = 0.4f;
    model.toneStack.high = 0.7f;
    model.presenceStage.presence = 0.5f;
    model.masterVolume.setTarget (0.8f);
}

const bool registered = ampbench::registerModel<BKVGAmpClean> ("BKVGAmpClean", writeKnobs<BKVGAmpClean>)
                        && ampbench::registerModel<BKVGAmpLead> ("BKVGAmpLead", writeKnobs<BKVGAmpLead>);
} // namespace

BENCHMARK_MAIN();
