// Hosts that switch the plug-in on and off from several threads at once while another
// thread processes, as real hosts do although the plug-in interface says they should
// not. The plug-in's entry points keep such calls out of each other's way: switching
// calls one at a time, blocks during a switch silent without entering the framework's
// wrapper, and no block ever waiting for a switch.
#include "plugin/Vst2TestHost.h"

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace
{
using namespace testhost;

constexpr int highQualityIndex = 7;   // "hiq"
constexpr int ampChannelIndex = 10;   // "ampChannel"

// The sanitizer builds run each cycle many times slower, so they run fewer: a tenth
// under ThreadSanitizer, which reports unordered accesses whether or not they happen
// to collide, and a quarter under AddressSanitizer.
#if defined(__SANITIZE_THREAD__)
constexpr int cycleDivisor = 10;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int cycleDivisor = 4;
#else
constexpr int cycleDivisor = 1;
#endif

// One block of `input` (the same on both inputs) through the plug-in. The outputs start
// out as a value the plug-in never writes, so a block that leaves them alone shows.
struct Block
{
    std::vector<float> left, right;

    Block (const AEffect& effect, const float* input, int numSamples)
        : left (static_cast<std::size_t> (numSamples), untouched), right (left)
    {
        std::vector<float> inLeft (input, input + numSamples), inRight (inLeft);
        float* inputs[] { inLeft.data(), inRight.data() };
        float* outputs[] { left.data(), right.data() };
        effect.processReplacing (const_cast<AEffect*> (&effect), inputs, outputs, numSamples);
    }

    static constexpr float untouched = 7.0f;

    bool silent() const
    {
        return std::all_of (left.begin(), left.end(), [] (float y) { return y == 0.0f; })
            && std::all_of (right.begin(), right.end(), [] (float y) { return y == 0.0f; });
    }

    bool finite() const
    {
        return std::all_of (left.begin(), left.end(), [] (float y) { return std::isfinite (y); })
            && std::all_of (right.begin(), right.end(), [] (float y) { return std::isfinite (y); });
    }

    float peak() const
    {
        float p = 0.0f;
        for (const auto* channel : { &left, &right })
            for (float y : *channel)
                p = std::max (p, std::abs (y));
        return p;
    }
};

//==============================================================================
// One thread switches on and off in a tight loop, a second does the same and states the
// rate and block size before each switch-on (as a host's own resume does), and the
// host's audio thread processes a guitar-like signal all the while.
struct RaceCase
{
    float sampleRate;
    int blockSize;
    bool highQuality; // the oversampled path
    int cyclesPerThread;
};

void PrintTo (const RaceCase& c, std::ostream* out)
{
    *out << c.sampleRate << " Hz, " << c.blockSize << " samples" << (c.highQuality ? ", oversampled" : "")
         << ", " << c.cyclesPerThread << " cycles on each of two threads";
}

class PluginSwitchingRace : public ::testing::TestWithParam<RaceCase>
{
};

TEST_P (PluginSwitchingRace, SurvivesTwoThreadsSwitchingWhileAThirdProcesses)
{
    const auto c = GetParam();
    hostRecord.tempo = 120.0;
    hostRecord.tempoValid = true;
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());
    plugin.setParameter (highQualityIndex, c.highQuality ? 1.0f : 0.0f);
    plugin.setParameter (ampChannelIndex, 1.0f); // Drive
    plugin.resume (c.sampleRate, c.blockSize);

    long blocksWhileSwitching = 0;
    {
        AudioThread audio (plugin, c.sampleRate, c.blockSize);
        audio.waitForANewBlock();
        const long blocksBefore = audio.blocks.load();

        std::atomic<int> ready { 0 };
        const auto switchOnAndOff = [&] (bool statesRateAndBlockSize) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            for (int cycle = 0; cycle < c.cyclesPerThread / cycleDivisor; ++cycle)
            {
                if (statesRateAndBlockSize)
                    plugin.resume (c.sampleRate, c.blockSize);
                else
                    plugin.dispatch (effMainsChanged, 0, 1);
                plugin.dispatch (effMainsChanged, 0, 0);
            }
        };
        std::thread first (switchOnAndOff, false);
        std::thread second (switchOnAndOff, true);
        first.join();
        second.join();
        blocksWhileSwitching = audio.blocks.load() - blocksBefore;
        audio.stop();

        EXPECT_EQ (audio.nonFinite, 0);
    }
    // The audio thread went on processing through the switching.
    EXPECT_GT (blocksWhileSwitching, 10);

    // Switched on once more, the plug-in sounds as before.
    plugin.dispatch (effMainsChanged, 0, 1);
    const auto input = guitarLikeSignal (c.sampleRate, static_cast<int> (0.25f * c.sampleRate));
    float peak = 0.0f;
    for (std::size_t start = 0; start + static_cast<std::size_t> (c.blockSize) <= input.size(); start += static_cast<std::size_t> (c.blockSize))
    {
        const Block block (*plugin, input.data() + start, c.blockSize);
        ASSERT_TRUE (block.finite());
        peak = std::max (peak, block.peak());
    }
    EXPECT_GT (peak, 1.0e-3f);
    EXPECT_LT (peak, 8.0f);
    plugin.suspend();
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndBlockSizes,
    PluginSwitchingRace,
    ::testing::Values (RaceCase { 44100.0f, 512, false, 1500 },
                       RaceCase { 96000.0f, 64, true, 1500 }));

//==============================================================================
// A host whose audio thread processes while a switch is under way. The framework's
// wrapper asks the host for the process level while it switches the plug-in on; this
// host runs a block on another thread right then and waits for it.
struct Probe
{
    const AEffect* effect = nullptr;
    std::atomic<bool> armed { false };          // run a block at the next process-level query
    std::atomic<bool> ran { false };
    std::atomic<bool> silent { false };
    std::atomic<int> timeQueriesFromBlocks { 0 }; // asked only by a block inside the wrapper
};

Probe probe;
thread_local bool onProbeThread = false;

// One block on a thread of its own, counting the time queries it makes.
Block runProbeBlock (const AEffect& effect)
{
    const auto input = guitarLikeSignal (44100.0, 256);
    std::optional<Block> result;
    std::thread blockThread ([&] {
        onProbeThread = true;
        result.emplace (effect, input.data(), static_cast<int> (input.size()));
    });
    blockThread.join();
    return *result;
}

VstIntPtr probingHostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* const ptr, float opt)
{
    if (opcode == audioMasterGetTime && onProbeThread)
        ++probe.timeQueriesFromBlocks;
    if (opcode == audioMasterGetCurrentProcessLevel && probe.armed.exchange (false))
    {
        const auto block = runProbeBlock (*probe.effect);
        probe.silent = block.silent();
        probe.ran = true;
    }
    return hostCallback (effect, opcode, index, value, ptr, opt);
}

// Through either entry point.
class PluginSwitchingProbe : public ::testing::TestWithParam<const char*>
{
};

TEST_P (PluginSwitchingProbe, ABlockDuringASwitchIsSilentAndStaysOutOfTheWrapper)
{
    hostRecord.tempo = 120.0;
    hostRecord.tempoValid = true;
    LoadedPlugin plugin (probingHostCallback, GetParam());
    ASSERT_TRUE (plugin.loaded());
    probe.ran = false;
    probe.timeQueriesFromBlocks = 0;
    probe.effect = &*plugin;
    plugin.setParameter (ampChannelIndex, 1.0f); // Drive
    plugin.resume (44100.0f, 256);

    // Outside a switch a block reaches the processor, which asks the host for the
    // time, and it sounds.
    float peak = 0.0f;
    for (int i = 0; i < 8; ++i)
        peak = std::max (peak, runProbeBlock (*plugin).peak());
    EXPECT_GT (probe.timeQueriesFromBlocks.load(), 0);
    EXPECT_GT (peak, 1.0e-3f);

    // During a switch-on (the host switches on again while on), the block returns at once
    // with silence, without entering the wrapper.
    probe.timeQueriesFromBlocks = 0;
    probe.armed = true;
    plugin.dispatch (effMainsChanged, 0, 1);
    ASSERT_TRUE (probe.ran.load());
    EXPECT_TRUE (probe.silent.load());
    EXPECT_EQ (probe.timeQueriesFromBlocks.load(), 0);

    // After the switch, blocks reach the processor again.
    peak = 0.0f;
    for (int i = 0; i < 8; ++i)
        peak = std::max (peak, runProbeBlock (*plugin).peak());
    EXPECT_GT (probe.timeQueriesFromBlocks.load(), 0);
    EXPECT_GT (peak, 1.0e-3f);
    plugin.suspend();
    probe.effect = nullptr;
}

INSTANTIATE_TEST_SUITE_P (EntryPoints, PluginSwitchingProbe, ::testing::Values ("VSTPluginMain", "main"));
} // namespace
