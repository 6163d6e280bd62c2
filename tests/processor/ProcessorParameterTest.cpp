/*
 * Tests the processor's parameter table as hosts and the editor see it, plus its program and
 * channel storage. The first tests check the 45 ids, defaults and index bounds, then how unsafe
 * values are refused or clamped. Cabinet parameters are traced into the cabinet's element array,
 * its member copies and the group flags. The gain ramps and the limiter are checked to react
 * inside the setParameter call. Programs are checked for what selecting, copying and initialising
 * them sends and stores. clearFlags runs before each step so an assertion sees only the flags
 * raised by the call under test.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace proctest;

namespace
{
// Reads the default through the deprecated index-based call, with the deprecation warning
// silenced, so the indexed host interface itself is what gets checked.
float getDefault (Processor& p, int index)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return p.getParameterDefaultValue (index);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// Reads the name through the same deprecated indexed call; an index outside the table is expected
// to give an empty string.
juce::String getName (Processor& p, int index)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return p.getParameterName (index);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// Lowers every flag these tests inspect, and cabinetNeedsUpdate, so a later assertion cannot pass
// on a flag left up by an earlier step.
void clearFlags (Processor& p)
{
    for (auto* flag : { &p.presetJustLoaded, &p.parametersChanged, &p.channelChanged, &p.cabinet1Changed,
                        &p.cabinet2Changed, &p.cabinetModeChanged, &p.mic1Changed, &p.mic2Changed,
                        &p.irPathChanged })
        flag->store (false);
    p.cabinetNeedsUpdate = false;
}

// Hosts store automation by index, so the id, default and starting value are checked entry by
// entry in table order.
TEST (ProcessorParameters, HostSeesTheTableOfIdsAndDefaults)
{
    Processor p;
    const char* ids[] {
        "bypass", "inChannel", "inputVol", "gateOn", "gateThr", "gateAtt", "gateDec", "hiq", "ampOn", "ampType",
        "ampChannel", "ampGain", "ampLow", "ampMid", "ampHigh", "ampPresence", "ampMaster", "fxOn", "fxSync",
        "fxSpeed", "fxDepth", "fxReverb", "cabIrType", "cabOn1", "cabType1", "micType1", "micAngle1", "mixAxis1",
        "micDistance1", "micPhase1", "micVol1", "micPan1", "cabOn2", "cabType2", "micType2", "micAngle2",
        "mixAxis2", "micDistance2", "micPhase2", "micVol2", "micPan2", "micRatio", "outputVol", "limiterOn",
        "autoResample"
    };
    // Parallel to ids: entry i of each describes the same parameter; for example index 11,
    // "ampGain", defaults to 0.185.
    const float defaults[] { 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.185f,
                             0.675f, 0.405f, 0.35f, 0.185f, 0.495f, 1.0f, 0.0f, 0.0f, 0.0f, 0.355f, 0.0f,
                             1.0f, 0.25f, 0.0f, 0.0f, 0.21875f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.75f, 1.0f,
                             1.0f, 0.79167f, 0.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f };

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    ASSERT_EQ (p.getNumParameters(), 45);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    for (int i = 0; i < 45; ++i)
    {
        EXPECT_TRUE (getName (p, i) == juce::String (ids[i])) << i; // case-sensitive
        EXPECT_EQ (getDefault (p, i), defaults[i]) << ids[i];
        EXPECT_EQ (getParameter (p, i), defaults[i]) << ids[i];
    }
    // Names compare case-sensitively: the id is "mixAxis1", so the all lower-case spelling must
    // not match.
    EXPECT_FALSE (getName (p, mixAxis1) == juce::String ("mixaxis1"));
    // -1, 45 and 1000 lie outside 0..44; each must give an empty name, a zero default and a zero
    // value.
    for (int outside : { -1, 45, 1000 })
    {
        EXPECT_TRUE (getName (p, outside).isEmpty());
        EXPECT_EQ (getDefault (p, outside), 0.0f);
        EXPECT_EQ (getParameter (p, outside), 0.0f);
    }
}

// Writes at 45 and -1 must be dropped without raising parametersChanged, and every value in the
// table stays at its default.
TEST (ProcessorParameters, OutOfRangeIndexChangesNothingAndRaisesNoFlag)
{
    Processor p;
    clearFlags (p);
    setParameter (p, 45, 1.0f);
    setParameter (p, -1, 1.0f);
    EXPECT_FALSE (p.parametersChanged.load());
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ (getParameter (p, i), ParameterTable::defaultValue (i));
}

// Non-finite input keeps the previous value: NaN, +inf and -inf all leave 0.25 in place. Finite
// input is clamped to 0..1, so 1e6 becomes 1 and -3 becomes 0, while 0.75 passes through
// unchanged.
TEST (ProcessorParameters, UnsafeValuesAreKeptOutOfTheTable)
{
    Processor p;
    struct Case
    {
        float value;
        float expected;
    };
    const float previous = 0.25f;
    const Case cases[] {
        { std::numeric_limits<float>::quiet_NaN(), previous },
        { std::numeric_limits<float>::infinity(), previous },
        { -std::numeric_limits<float>::infinity(), previous },
        { 1.0e6f, 1.0f },
        { -3.0f, 0.0f },
        { 0.75f, 0.75f },
    };
    // Six indices from different parts of the table, so the rule is seen to hold beyond a single
    // parameter.
    for (int index : { inChannel, hiq, ampType, outputVol, micType1, limiterOn })
    {
        for (const auto& c : cases)
        {
            // Each case first restores 0.25, so a NaN case shows that value being kept rather than
            // whatever the previous case left behind.
            setParameter (p, index, previous);
            setParameter (p, index, c.value);
            EXPECT_EQ (getParameter (p, index), c.expected) << index << " " << c.value;
            // Both getParameter and currentValues are checked, so an unsafe value cannot slip
            // through either one.
            EXPECT_EQ (p.currentValues[index].load(), c.expected) << index << " " << c.value;
        }
    }
}

// One row per cabinet parameter: the cabinet.params element it writes, whether the value is
// rounded up with ceil, the cabinet member that mirrors it, and the processor flag for its group.
struct CabinetWriteCase
{
    int parameter;
    int element;
    bool ceiled;
    // Pointer to member, so one loop can read whichever of the cabinet's atomic copies a row
    // names.
    std::atomic<float> SaltmeranCabinet::*copy;
    std::atomic<bool> Processor::*groupFlag; // null: no group flag
};

TEST (ProcessorParameters, CabinetParametersWriteTheirElementAndMemberCopy)
{
    using C = SaltmeranCabinet;
    const CabinetWriteCase cases[] {
        { cabIrType, 1, true, &C::stereo, &Processor::cabinetModeChanged },
        { cabOn1, 2, true, &C::cabOn1, &Processor::cabinet1Changed },
        { cabType1, 3, false, &C::cabType1, &Processor::cabinet1Changed },
        { micType1, 4, false, &C::micType1, &Processor::mic1Changed },
        { micPhase1, 5, true, &C::micPhase1, nullptr },
        { micAngle1, 6, true, &C::micAngle1, &Processor::mic1Changed },
        { mixAxis1, 7, false, &C::micAxis1, nullptr },
        { micDistance1, 8, false, &C::micDistance1, nullptr },
        { micPan1, 9, false, &C::micPan1, nullptr },
        { micVol1, 10, false, &C::micVolume1, nullptr },
        { cabOn2, 11, true, &C::cabOn2, &Processor::cabinet2Changed },
        { cabType2, 12, false, &C::cabType2, &Processor::cabinet2Changed },
        { micType2, 13, false, &C::micType2, &Processor::mic2Changed },
        { micPhase2, 14, true, &C::micPhase2, nullptr },
        { micAngle2, 15, true, &C::micAngle2, &Processor::mic2Changed },
        { mixAxis2, 16, false, &C::micAxis2, nullptr },
        { micDistance2, 17, false, &C::micDistance2, nullptr },
        { micPan2, 18, false, &C::micPan2, nullptr },
        { micVol2, 19, false, &C::micVolume2, nullptr },
        { micRatio, 20, false, &C::micRatio, nullptr },
    };
    // All 20 cabinet parameters must have a row; a dropped row would leave its element unchecked.
    ASSERT_EQ (std::size (cases), 20u);

    Processor p;
    std::atomic<bool>* groupFlags[] { &p.cabinetModeChanged, &p.cabinet1Changed, &p.cabinet2Changed,
                                      &p.mic1Changed, &p.mic2Changed };
    for (const auto& c : cases)
    {
        // Unchanged value: the group flag still rises, the cabinet is not touched.
        clearFlags (p);
        // -7 is a marker that none of the values written here can produce, so any write to the
        // element would show.
        p.cabinet.params[static_cast<size_t> (c.element)] = -7.0f;
        // Writing the default, which is also the current value, counts as "unchanged".
        setParameter (p, c.parameter, ParameterTable::defaultValue (c.parameter));
        EXPECT_TRUE (p.parametersChanged.load()) << c.parameter;
        // With an unchanged value, cabinetNeedsUpdate must stay low and the element must keep -7,
        // yet parametersChanged still rises.
        EXPECT_FALSE (p.cabinetNeedsUpdate.load()) << c.parameter;
        EXPECT_EQ (p.cabinet.params[static_cast<size_t> (c.element)].load(), -7.0f) << c.parameter;
        // Exactly the row's own group flag is up and the other four are down; a row with a null
        // groupFlag expects all five down.
        for (auto* flag : groupFlags)
            EXPECT_EQ (flag->load(), c.groupFlag != nullptr && flag == &(p.*c.groupFlag)) << c.parameter;

        // A new value: the element and its copy receive ceil (v) or v, and the
        // cabinet is marked for a rebuild.
        clearFlags (p);
        // Picks a value that differs from the default: 0.3, or 0.6 when the default is already
        // 0.3. For a ceiled row, 0.3 is written as ceil(0.3) = 1.
        const float value = ParameterTable::defaultValue (c.parameter) == 0.3f ? 0.6f : 0.3f;
        const float expected = c.ceiled ? std::ceil (value) : value;
        setParameter (p, c.parameter, value);
        EXPECT_EQ (p.cabinet.params[static_cast<size_t> (c.element)].load(), expected) << c.parameter;
        EXPECT_EQ ((p.cabinet.*c.copy).load(), expected) << c.parameter;
        EXPECT_TRUE (p.cabinetNeedsUpdate.load()) << c.parameter;
        // appliedValues keeps the raw value, 0.3 or 0.6, not the ceiled one.
        EXPECT_EQ (p.appliedValues[c.parameter].load(), value) << c.parameter;
        if (c.groupFlag != nullptr)
        {
            EXPECT_TRUE ((p.*c.groupFlag).load()) << c.parameter;
        }
    }
    // Element 0 is never written.
    EXPECT_EQ (p.cabinet.params[0].load(), 0.0f);
}

// Each new value raises the ramp's restart flag. exchange(false) reads the flag and lowers it in
// one step, so the repeated 0.8 can show that it is not raised a second time, and 0.2 then raises
// it again.
TEST (ProcessorParameters, GainRampsRestartOncePerChange)
{
    for (int index : { inputVol, outputVol })
    {
        Processor p;
        // inputVol and outputVol each have their own ramp, and the loop checks both.
        auto& ramp = index == inputVol ? p.inputRamp : p.outputRamp;
        ramp.restart = false;
        setParameter (p, index, 0.8f);
        EXPECT_TRUE (ramp.restart.exchange (false));
        EXPECT_EQ (p.appliedValues[index].load(), 0.8f);
        setParameter (p, index, 0.8f);
        EXPECT_FALSE (ramp.restart.load()) << "the same value restarts the ramp only once";
        setParameter (p, index, 0.2f);
        EXPECT_TRUE (ramp.restart.load());
        EXPECT_EQ (p.appliedValues[index].load(), 0.2f);
    }
}

// The limiter is switched inside setParameter itself, before any block runs: 0.4 ceils to 1, which
// sets it on with a fade target of 1, while appliedValues keeps 0.4.
TEST (ProcessorParameters, LimiterSwitchesOnTheCallersThread)
{
    Processor p;
    setParameter (p, limiterOn, 0.4f); // ceil (0.4) = 1
    EXPECT_TRUE (p.limiter.on.load());
    EXPECT_EQ (p.limiter.fadeTarget.load(), 1.0);
    EXPECT_EQ (p.appliedValues[limiterOn].load(), 0.4f);
    setParameter (p, limiterOn, 0.0f);
    EXPECT_EQ (p.limiter.fadeTarget.load(), 0.0);
}

// Records each index and value the processor reports, in order, so a program change can be checked
// to send every parameter once and in index order.
class ParameterChangeCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        indices.push_back (index);
        values.push_back (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<int> indices;
    std::vector<float> values;
};

// Selecting a program loads its stored active channel, reports each of the 45 values, takes the
// stored IR path and raises the four flags checked below.
TEST (ProcessorPrograms, SelectingAProgramSendsItsValuesAndRaisesTheFlags)
{
    Processor p;
    ParameterChangeCounter listener;
    p.addListener (&listener);

    // Program 5, channel B active, with values of its own.
    p.setStoredActiveChannel (5, 1);
    // i/64 gives each index a distinct value, so a value sent to the wrong index would show; index
    // 32, for example, stores 0.5.
    for (int i = 0; i < 45; ++i)
        p.setStoredValue (5, 1, i, static_cast<float> (i) / 64.0f);
    p.setStoredIrPath (5, 1, "/nowhere/response.wav");

    clearFlags (p);
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    // ASSERT rather than EXPECT, so the loop below cannot read past the recorded vectors.
    ASSERT_EQ (listener.indices.size(), 45u);
    for (int i = 0; i < 45; ++i)
    {
        EXPECT_EQ (listener.indices[static_cast<size_t> (i)], i);
        EXPECT_EQ (listener.values[static_cast<size_t> (i)], static_cast<float> (i) / 64.0f);
        EXPECT_EQ (p.currentValues[i].load(), static_cast<float> (i) / 64.0f);
        EXPECT_EQ (getParameter (p, i), static_cast<float> (i) / 64.0f);
    }
    EXPECT_TRUE (p.getIrPath() == "/nowhere/response.wav");
    for (auto* flag : { &p.irPathChanged, &p.parametersChanged, &p.channelChanged, &p.presetJustLoaded })
        EXPECT_TRUE (flag->load());

    // The same program again still sends 45 changes and raises the flags.
    clearFlags (p);
    listener.indices.clear();
    // Reselecting the program already current still reloads it in full rather than skipping the
    // work.
    p.setCurrentProgram (5);
    EXPECT_EQ (listener.indices.size(), 45u);
    EXPECT_TRUE (p.presetJustLoaded.load());

    // Out of range: ignored.
    clearFlags (p);
    listener.indices.clear();
    // 24 and -1 fall outside programs 0..23, the range initialisePrograms is checked over below;
    // neither may change the program, notify the listener or raise a flag.
    for (int outside : { 24, -1 })
        p.setCurrentProgram (outside);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_TRUE (listener.indices.empty());
    EXPECT_FALSE (p.presetJustLoaded.load());
    p.removeListener (&listener);
}

// Copying channel A onto B copies A's stored values and IR path; B keeps its own preset path, the
// active channel stays A, and no change flag rises.
TEST (ProcessorPrograms, CopyChannelCopiesValuesAndResponseButNotPresetPaths)
{
    Processor p;
    setParameter (p, ampGain, 0.9f);
    setParameter (p, fxReverb, 0.1f);
    p.setIrPath ("/some/response.wav");
    p.setPresetPath ("Mine.tsp");
    p.setStoredPresetPath (0, 1, "Other.tsp");
    clearFlags (p);

    // The values set above reach program 0's channel A storage, since stored channel A is then
    // compared with channel B.
    p.copyChannel (0, 1);
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ (p.getStoredValue (0, 1, i), p.getStoredValue (0, 0, i)) << i;
    EXPECT_TRUE (p.getChannelIrPath (1) == "/some/response.wav");
    EXPECT_TRUE (p.getChannelPresetPath (1) == "Other.tsp");
    EXPECT_TRUE (p.getChannelPresetPath (0) == "Mine.tsp");
    EXPECT_EQ (p.getActiveChannel(), 0);
    EXPECT_FALSE (p.parametersChanged.load());

    // Switching to channel B the editor's way gives the same sound.
    p.setActiveChannel (1);
    // After a channel switch the editor writes every parameter back with its own value; this
    // reproduces that and checks B now sounds like A.
    for (int i = 0; i < 45; ++i)
        setParameter (p, i, getParameter (p, i));
    EXPECT_EQ (p.currentValues[ampGain].load(), 0.9f);
    EXPECT_EQ (p.currentValues[fxReverb].load(), 0.1f);
    EXPECT_TRUE (p.getIrPath() == "/some/response.wav");
    EXPECT_TRUE (p.getPresetPath() == "Other.tsp");
}

// initialisePrograms must return every program, channel, value and path to its starting state,
// whatever was changed before.
TEST (ProcessorPrograms, InitialiseProgramsRestoresTheDefaultTable)
{
    Processor p;
    p.setCurrentProgram (3);
    p.setActiveChannel (1);
    setParameter (p, ampGain, 0.9f);
    p.setIrPath ("/x.wav");
    p.setPresetPath ("Y.tsp");
    // The panel is hidden and loadedIrPath is filled, so the reset of both can be seen.
    p.cabinetPanelVisible = false;
    std::strcpy (p.loadedIrPath, "/x.wav");

    p.initialisePrograms();
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.cabinetPanelVisible.load());
    EXPECT_EQ (p.loadedIrPath[0], '\0');
    // All 24 programs and both channels in each.
    for (int program = 0; program < 24; ++program)
    {
        EXPECT_EQ (p.getStoredActiveChannel (program), 0);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_TRUE (p.getStoredPresetPath (program, channel) == "Clean Reverb.tsp");
            EXPECT_TRUE (p.getStoredIrPath (program, channel).isEmpty());
            for (int i = 0; i < 45; ++i)
                EXPECT_EQ (p.getStoredValue (program, channel, i), ParameterTable::defaultValue (i));
        }
    }
    for (int i = 0; i < 45; ++i)
    {
        EXPECT_EQ (p.currentValues[i].load(), ParameterTable::defaultValue (i));
        EXPECT_EQ (p.appliedValues[i].load(), ParameterTable::defaultValue (i));
    }
}
} // namespace
