// The switching guard around a stand-in for the framework's wrapper: an effect whose
// entry points record what overlaps what, so the guard's promises are checked on their
// own, without the framework's timing.
#include "plugin/EffectSwitchGuard.h"

#include "support/WaitUntil.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A wrapper stand-in. Its calls stay inside for a moment, so that overlaps happen if
// the guard lets them.
struct StandInEffect
{
    AEffect effect {};
    // Counts of calls inside right now: a block raises blocksInside and a switch raises
    // switchesInside on entry, and each lowers its own on leaving.
    std::atomic<int> blocksInside { 0 };
    std::atomic<int> switchesInside { 0 };
    std::atomic<int> overlaps { 0 };      // a switch and a block, or two switches, inside at once
    std::atomic<long> blocksEntered { 0 };
    std::atomic<long> switchesEntered { 0 };
    std::atomic<int> parametersSet { 0 };
    std::atomic<bool> closed { false };
    std::atomic<bool> holdBlocks { false }; // blocks stay inside until cleared
    std::atomic<bool> editorShown { false };
    std::atomic<int> editorCloses { 0 };
    std::atomic<bool> closedWithEditorShown { false };

    // The record is filled so that the guard has entry points to replace and plain fields to leave
    // alone.
    StandInEffect()
    {
        effect.magic = kEffectMagic;
        // Defined and stored as the wrapper defines and stores its own.
        effect.dispatcher = reinterpret_cast<AEffectDispatcherProc> (hollowmere::WrapperDispatcher { dispatcher });
        effect.setParameter = reinterpret_cast<AEffectSetParameterProc> (hollowmere::WrapperSetParameter { setParameter });
        effect.getParameter = getParameter;
        effect.processReplacing = reinterpret_cast<AEffectProcessProc> (hollowmere::WrapperProcess { processReplacing });
        effect.processDoubleReplacing = nullptr;
        // The counts, flags, id and version are the values the first test reads back through the
        // guarded record, to see that the guard changed none of them.
        effect.numPrograms = 3;
        effect.numParams = 5;
        effect.numInputs = 2;
        effect.numOutputs = 2;
        effect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
        effect.uniqueID = 0x12345678;
        effect.version = 113;
        effect.object = this;
    }

    static StandInEffect& of (AEffect* e) { return *static_cast<StandInEffect*> (e->object); }

    // Twenty yields widen the window in which a second call could enter, so an overlap the guard
    // lets through is likely to be counted rather than missed.
    static void stayAMoment()
    {
        for (int i = 0; i < 20; ++i)
            std::this_thread::yield();
    }

    // Close counts an overlap if a block is inside and notes whether the editor was still shown;
    // the editor opcodes only track editorShown. Only mains, sample rate and block size changes
    // count as switches; any other opcode returns 0 untouched.
    static long long dispatcher (Vst2::AEffect* e, int opcode, int, long long, void*, float)
    {
        auto& self = of (reinterpret_cast<AEffect*> (e));
        if (opcode == effClose)
        {
            if (self.blocksInside.load() != 0)
                ++self.overlaps;
            self.closedWithEditorShown = self.editorShown.load();
            self.closed = true;
            return 1;
        }
        if (opcode == effEditOpen)
        {
            self.editorShown = true;
            return 1;
        }
        if (opcode == effEditClose)
        {
            self.editorShown = false;
            ++self.editorCloses;
            return 0;
        }
        if (opcode != effMainsChanged && opcode != effSetSampleRate && opcode != effSetBlockSize)
            return 0;
        // fetch_add returns the count before this call, so two switches entering together leave
        // the later one seeing 1 and counting an overlap.
        if (self.switchesInside.fetch_add (1) != 0 || self.blocksInside.load() != 0)
            ++self.overlaps;
        ++self.switchesEntered;
        stayAMoment();
        self.switchesInside.fetch_sub (1);
        return 0;
    }

    static void processReplacing (Vst2::AEffect* e, float**, float** outputs, int numSamples)
    {
        auto& self = of (reinterpret_cast<AEffect*> (e));
        // The block registers itself before looking for switches, and a switch does the same the
        // other way round, so when the two meet, at least one side sees the other and counts the
        // overlap.
        self.blocksInside.fetch_add (1);
        if (self.switchesInside.load() != 0)
            ++self.overlaps;
        ++self.blocksEntered;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                outputs[c][i] = 0.5f;
        stayAMoment();
        while (self.holdBlocks.load())
            std::this_thread::yield();
        self.blocksInside.fetch_sub (1);
    }

    // setParameter is routed through a wrapper type and counted; getParameter is stored directly
    // and returns a constant, and the first test expects the guard to leave it untouched.
    static void setParameter (Vst2::AEffect* e, int, float) { ++of (reinterpret_cast<AEffect*> (e)).parametersSet; }
    static float getParameter (AEffect*, int) { return 0.25f; }
};

// A host block of 64 samples; outputs start out at a value nobody writes.
struct HostBlock
{
    std::vector<float> left = std::vector<float> (64, 9.0f), right = left;

    void process (AEffect& effect)
    {
        std::vector<float> in (64, 0.1f);
        float* inputs[] { in.data(), in.data() };
        float* outputs[] { left.data(), right.data() };
        effect.processReplacing (&effect, inputs, outputs, 64);
    }

    // Exact float comparison is sound here because each value checked is a constant written whole,
    // never computed.
    bool all (float value) const
    {
        for (const auto* channel : { &left, &right })
            for (float y : *channel)
                if (y != value)
                    return false;
        return true;
    }
};

// The guard returns the same record with only the dispatcher, processReplacing and setParameter
// swapped for its own, leaving a null processDoubleReplacing null, and hands back null for a null
// record.
TEST (EffectSwitchGuard, KeepsWhatTheHostSeesButTheEntryPoints)
{
    StandInEffect standIn;
    AEffect* guarded = hollowmere::guardEffectSwitching (&standIn.effect);
    ASSERT_EQ (guarded, &standIn.effect);
    EXPECT_EQ (guarded->magic, kEffectMagic);
    EXPECT_EQ (guarded->flags, effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ (guarded->uniqueID, 0x12345678);
    EXPECT_EQ (guarded->version, 113);
    EXPECT_EQ (guarded->numParams, 5);
    EXPECT_EQ (guarded->numPrograms, 3);
    EXPECT_EQ (guarded->numOutputs, 2);
    EXPECT_EQ (guarded->object, &standIn);
    EXPECT_NE (reinterpret_cast<hollowmere::WrapperDispatcher> (guarded->dispatcher), &StandInEffect::dispatcher);
    EXPECT_NE (reinterpret_cast<hollowmere::WrapperProcess> (guarded->processReplacing), &StandInEffect::processReplacing);
    EXPECT_EQ (guarded->processDoubleReplacing, nullptr); // none to guard
    EXPECT_EQ (guarded->getParameter, &StandInEffect::getParameter);

    // Calls pass through.
    HostBlock block;
    block.process (*guarded);
    EXPECT_TRUE (block.all (0.5f));
    guarded->setParameter (guarded, 1, 0.5f);
    EXPECT_EQ (standIn.parametersSet.load(), 1);
    guarded->dispatcher (guarded, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ (standIn.switchesEntered.load(), 1);
    guarded->dispatcher (guarded, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE (standIn.closed.load());

    EXPECT_EQ (hollowmere::guardEffectSwitching (nullptr), nullptr);
}

// One thread runs blocks while two threads each send 1000 switches of different kinds, alternating
// the value between 0 and 1. A block arriving during a switch must come back all 0.0 without
// entering; any other block must come back all 0.5.
TEST (EffectSwitchGuard, NeverLetsABlockAndASwitchOrTwoSwitchesInAtOnce)
{
    StandInEffect standIn;
    AEffect* guarded = hollowmere::guardEffectSwitching (&standIn.effect);
    ASSERT_NE (guarded, nullptr);

    std::atomic<bool> switching { true };
    std::atomic<long> silentBlocks { 0 };
    std::thread audio ([&] {
        while (switching.load())
        {
            HostBlock block;
            block.process (*guarded);
            if (block.all (0.0f))
                ++silentBlocks;
            else
                EXPECT_TRUE (block.all (0.5f));
        }
    });
    const auto switchOften = [&] (int opcode) {
        for (int i = 0; i < 1000; ++i)
            guarded->dispatcher (guarded, opcode, 0, i % 2, nullptr, 44100.0f);
    };
    std::thread first (switchOften, effMainsChanged);
    std::thread second (switchOften, effSetSampleRate);
    first.join();
    second.join();
    // Cleared only after both switch threads joined, so that blocks keep running for the whole
    // switching period.
    switching = false;
    audio.join();

    EXPECT_EQ (standIn.overlaps.load(), 0);
    // 2000 switches entered shows that the guard holds switches back until it can let them in, and
    // drops none of them.
    EXPECT_EQ (standIn.switchesEntered.load(), 2000);
    EXPECT_GT (standIn.blocksEntered.load(), 0);
    EXPECT_GT (silentBlocks.load(), 0); // blocks that came during a switch
    guarded->dispatcher (guarded, effClose, 0, 0, nullptr, 0.0f);
}

// A block is held inside while the host closes on another thread: the close has to wait for it,
// and anything arriving in the meantime is turned away.
TEST (EffectSwitchGuard, ClosesOnlyOnceNoCallIsInsideAndLetsNoneInMeanwhile)
{
    StandInEffect standIn;
    AEffect* guarded = hollowmere::guardEffectSwitching (&standIn.effect);
    ASSERT_NE (guarded, nullptr);

    // A block is inside the wrapper (held there) when the host closes on another thread.
    standIn.holdBlocks = true;
    std::thread audio ([&] {
        HostBlock block;
        block.process (*guarded);
    });
    // Waits until the held block is really inside, so the close is sent while there is a call for
    // it to wait for.
    while (standIn.blocksInside.load() == 0)
        std::this_thread::yield();
    testwait::CallProbe probe;
    std::thread closing ([&] {
        probe.entering();
        guarded->dispatcher (guarded, effClose, 0, 0, nullptr, 0.0f);
        probe.returned();
    });
    EXPECT_TRUE (probe.waitUntilWaiting()) << "the close did not wait";
    EXPECT_FALSE (standIn.closed.load()); // waiting for the block

    // Meanwhile another block gets silence without entering, and a parameter change
    // for an effect on its way out goes nowhere.
    HostBlock meanwhile;
    meanwhile.process (*guarded);
    EXPECT_TRUE (meanwhile.all (0.0f));
    // Still 1: only the held block entered, and the one sent meanwhile got its silence from the
    // guard.
    EXPECT_EQ (standIn.blocksEntered.load(), 1);
    guarded->setParameter (guarded, 0, 1.0f);
    EXPECT_EQ (standIn.parametersSet.load(), 0);

    standIn.holdBlocks = false;
    audio.join();
    closing.join();
    EXPECT_TRUE (standIn.closed.load());
    EXPECT_EQ (standIn.overlaps.load(), 0);
    EXPECT_EQ (standIn.blocksEntered.load(), 1);
}

TEST (EffectSwitchGuard, GuardsANewEffectAfterAnOldOneClosed)
{
    // The second effect may get the first one's record, even its address.
    for (int round = 0; round < 3; ++round)
    {
        StandInEffect standIn;
        AEffect* guarded = hollowmere::guardEffectSwitching (&standIn.effect);
        ASSERT_NE (guarded, nullptr);
        HostBlock block;
        block.process (*guarded);
        EXPECT_TRUE (block.all (0.5f)) << round;
        guarded->dispatcher (guarded, effMainsChanged, 0, 1, nullptr, 0.0f);
        EXPECT_EQ (standIn.switchesEntered.load(), 1) << round;
        guarded->dispatcher (guarded, effClose, 0, 0, nullptr, 0.0f);
        EXPECT_TRUE (standIn.closed.load()) << round;
    }
}
// Some hosts close an effect whose editor is still open: the guard closes the editor
// first, once, and never closes an editor that is not open.
TEST (EffectSwitchGuard, ClosesAnOpenEditorBeforeTheEffect)
{
    struct Case
    {
        const char* name;
        bool openEditor;
        bool hostClosesEditor;
        int expectedEditorCloses;
    };
    // When the host leaves the editor open, the guard itself supplies the single editor close;
    // when the host already closed it, no second close may follow.
    const Case cases[] {
        { "no editor", false, false, 0 },
        { "editor closed by the host", true, true, 1 },
        { "editor left open", true, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandInEffect standIn;
        auto* guarded = hollowmere::guardEffectSwitching (&standIn.effect);
        ASSERT_NE (guarded, nullptr);
        if (c.openEditor)
        {
            EXPECT_EQ (guarded->dispatcher (guarded, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        }
        if (c.hostClosesEditor)
            guarded->dispatcher (guarded, effEditClose, 0, 0, nullptr, 0.0f);
        guarded->dispatcher (guarded, effClose, 0, 0, nullptr, 0.0f);
        EXPECT_TRUE (standIn.closed);
        EXPECT_FALSE (standIn.closedWithEditorShown);
        EXPECT_EQ (standIn.editorCloses.load(), c.expectedEditorCloses);
    }
}
} // namespace
