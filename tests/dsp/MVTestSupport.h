#pragma once

// Shared by the type "A" stage and model tests.

#include "AmpTestSupport.h"

#include "dsp/MVAmpClean.h"
#include "dsp/MVAmpLead.h"

namespace amptest
{
inline void writeKnobs (MVCleanGainTS& s, const Knobs& k)
{
    s.gain = k.gain;
    s.low = k.low;
    s.mid = k.mid;
    s.high = k.high;
}
inline void writeKnobs (MVLeadGain& s, const Knobs& k) { s.gain = k.gain; }
inline void writeKnobs (MVLeadTS& s, const Knobs& k)
{
    s.low = k.low;
    s.mid = k.mid;
    s.high = k.high;
}
inline void writeKnobs (MVMasterPresence& s, const Knobs& k)
{
    s.presence = k.presence;
    s.master = k.master;
}
inline void writeKnobs (MVAmpClean& m, const Knobs& k)
{
    writeKnobs (m.gainToneStack, k);
    writeKnobs (m.masterPresence, k);
}
inline void writeKnobs (MVAmpLead& m, const Knobs& k)
{
    writeKnobs (m.gainStage, k);
    writeKnobs (m.toneStack, k);
    writeKnobs (m.masterPresence, k);
}
} // namespace amptest

namespace mvtest
{
using namespace amptest;
using namespace stagetest;

using RecordingCleanGainTS = Recording<MVCleanGainTS, 6>;
using RecordingLeadGain = Recording<MVLeadGain, 3>;
using RecordingLeadTS = Recording<MVLeadTS, 3>;
using RecordingMasterPresence = Recording<MVMasterPresence, 2>;

// A stage set up at `rate` with the given knobs; its first update applies at once.
template <class Stage>
Stage updatedStage (const Knobs& knobs, float rate = 44100.0f)
{
    Stage stage;
    stage.setSampleRate (rate);
    writeKnobs (stage, knobs);
    stage.updateCoefficients();
    return stage;
}
} // namespace mvtest
