// Every model takes its six knobs through one call: each knob reaches a stage that
// changes the sound, at once when asked to, and the same as when all stages are
// recomputed afterwards. The handle the processor keeps routes to the model it names.

#include "dsp/AmpModel.h"
#include "dsp/BKVGAmpClean.h"
#include "dsp/BKVGAmpLead.h"
#include "dsp/JCAmpClean.h"
#include "dsp/JCAmpLead.h"
#include "dsp/MVAmpClean.h"
#include "dsp/MVAmpLead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float rate = 48000.0f;
constexpr int length = 4800;

std::vector<float> note()
{
    std::vector<float> samples (length);
    for (int n = 0; n < length; ++n)
    {
        const double t = n / static_cast<double> (rate);
        double x = 0.0;
        for (int h = 1; h <= 5; ++h)
            x += std::sin (2.0 * 3.141592653589793 * 110.0 * h * t) / h;
        samples[static_cast<std::size_t> (n)] = static_cast<float> (0.2 * x);
    }
    return samples;
}

// A model set up the way its owner selects it: all knobs at 0.5, then every stage.
template <class Model>
void select (Model& model)
{
    AmpModel handle = AmpModel::of (model);
    handle.setOn (true);
    model.setSampleRate (rate);
    model.reset();
    for (int k = 0; k < ampKnobCount; ++k)
        handle.setKnob (static_cast<AmpKnob> (k), 0.5f, false);
    handle.updateAllStages();
}

template <class Model>
std::vector<float> play (Model& model)
{
    auto samples = note();
    model.processMono (samples.data(), length);
    return samples;
}

template <class Model>
class AmpModelKnobs : public ::testing::Test
{
};

using Models = ::testing::Types<MVAmpClean, MVAmpLead, BKVGAmpClean, BKVGAmpLead, JCAmpClean, JCAmpLead>;
TYPED_TEST_SUITE (AmpModelKnobs, Models);
} // namespace

TYPED_TEST (AmpModelKnobs, EachKnobChangesTheSoundAtOnceAndAsAFullUpdateWould)
{
    TypeParam untouched;
    select (untouched);
    const auto before = play (untouched);

    for (int k = 0; k < ampKnobCount; ++k)
    {
        SCOPED_TRACE ("knob " + std::to_string (k));
        const auto knob = static_cast<AmpKnob> (k);

        TypeParam atOnce;
        select (atOnce);
        AmpModel::of (atOnce).setKnob (knob, 0.95f, true);
        const auto turned = play (atOnce);
        EXPECT_NE (turned, before) << "the knob reaches a stage that is recomputed";

        TypeParam later;
        select (later);
        AmpModel::of (later).setKnob (knob, 0.95f, false);
        AmpModel::of (later).updateAllStages();
        EXPECT_EQ (play (later), turned);
    }
}

TYPED_TEST (AmpModelKnobs, TheHandleSwitchesItsOwnModel)
{
    TypeParam model;
    select (model);
    const AmpModel handle = AmpModel::of (model);
    EXPECT_EQ (handle.module, &model);

    handle.setOn (false);
    EXPECT_EQ (play (model), note()) << "a model that is off leaves the signal alone";
    handle.setOn (true);
    EXPECT_NE (play (model), note());
}
