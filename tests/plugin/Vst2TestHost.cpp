// A small host of our own for the built plug-in (Vst2TestHost.h): it loads the shared
// object with dlopen, calls VSTPluginMain with a host callback and talks to the plug-in
// only through the VST 2.4 structures, as a host for such plug-ins does.
#include "plugin/Vst2TestHost.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace testhost;

//==============================================================================
TEST (PluginHost, ShowsTheProductIdentity)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    EXPECT_EQ (plugin->magic, kEffectMagic);
    EXPECT_EQ (plugin->uniqueID, 0x546C4873); // "TlHs"
    EXPECT_EQ (plugin->uniqueID, CCONST ('T', 'l', 'H', 's'));
    EXPECT_EQ (plugin->numParams, 45);
    EXPECT_EQ (plugin->numPrograms, 24);
    EXPECT_EQ (plugin->numInputs, 2);
    EXPECT_EQ (plugin->numOutputs, 2);
    EXPECT_EQ (plugin->initialDelay, 0);

    // 113, not 0x10103 or 10103, both as the effect's and as the vendor version.
    EXPECT_EQ (plugin->version, 113);
    EXPECT_EQ (plugin.dispatch (effGetVendorVersion), 113);
    EXPECT_EQ (plugin.dispatch (effGetVstVersion), kVstVersion);
    EXPECT_EQ (plugin.dispatch (effGetPlugCategory), kPlugCategEffect);

    EXPECT_EQ (plugin.text (effGetEffectName), "Talven Hollowmere Saltmeran");
    EXPECT_EQ (plugin.text (effGetProductString), "Talven Hollowmere Saltmeran");
    EXPECT_EQ (plugin.text (effGetVendorString), "Talven, Inc.");

    const auto flags = plugin->flags;
    EXPECT_NE (flags & effFlagsCanReplacing, 0);
    EXPECT_NE (flags & effFlagsProgramChunks, 0);
    EXPECT_EQ (flags & effFlagsCanDoubleReplacing, 0);
    EXPECT_EQ (flags & effFlagsIsSynth, 0);
    EXPECT_NE (plugin->processReplacing, nullptr);
    EXPECT_NE (flags & effFlagsHasEditor, 0);
}

struct CapabilityCase
{
    const char* capability;
    VstIntPtr answer;
};

TEST (PluginHost, AnswersCapabilityQueries)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    const CapabilityCase cases[] {
        // no MIDI in or out
        { "receiveVstEvents", -1 },
        { "receiveVstMidiEvent", -1 },
        { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 },
        { "conformsToWindowRules", 1 },
        { "bypass", 1 },
        { "openCloseAnyThread", -1 },
        // anything else
        { "offline", 0 },
        { "midiProgramNames", 0 },
        { "sendVstTimeInfo", 0 },
        { "MPE", 0 },
        { "receivevstevents", 0 }, // case matters
        { "", 0 },
        // the framework's wrapper answers these two itself
        { "supportsViewDpiScaling", 1 },
        { "hasCockosExtensions", static_cast<VstIntPtr> (static_cast<VstInt32> (0xbeef0000)) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (plugin.canDo (c.capability), c.answer) << '"' << c.capability << '"';
}

TEST (PluginHost, ShowsParameterNamesDefaultsAndRefusesBadValues)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    struct Parameter
    {
        const char* name;
        float defaultValue;
    };
    const Parameter table[45] {
        { "bypass", 1.0f },       { "inChannel", 0.0f },     { "inputVol", 0.5f },     { "gateOn", 0.0f },
        { "gateThr", 0.0f },      { "gateAtt", 0.0f },       { "gateDec", 0.0f },      { "hiq", 0.0f },
        { "ampOn", 1.0f },        { "ampType", 1.0f },       { "ampChannel", 0.0f },   { "ampGain", 0.185f },
        { "ampLow", 0.675f },     { "ampMid", 0.405f },      { "ampHigh", 0.35f },     { "ampPresence", 0.185f },
        { "ampMaster", 0.495f },  { "fxOn", 1.0f },          { "fxSync", 0.0f },       { "fxSpeed", 0.0f },
        { "fxDepth", 0.0f },      { "fxReverb", 0.355f },    { "cabIrType", 0.0f },    { "cabOn1", 1.0f },
        { "cabType1", 0.25f },    { "micType1", 0.0f },      { "micAngle1", 0.0f },    { "mixAxis1", 0.21875f },
        { "micDistance1", 0.0f }, { "micPhase1", 0.0f },     { "micVol1", 0.5f },      { "micPan1", 0.0f },
        { "cabOn2", 1.0f },       { "cabType2", 0.75f },     { "micType2", 1.0f },     { "micAngle2", 1.0f },
        { "mixAxis2", 0.79167f }, { "micDistance2", 0.0f },  { "micPhase2", 0.0f },    { "micVol2", 0.5f },
        { "micPan2", 1.0f },      { "micRatio", 0.5f },      { "outputVol", 0.5f },    { "limiterOn", 0.0f },
        { "autoResample", 0.0f },
    };
    for (int i = 0; i < 45; ++i)
    {
        EXPECT_EQ (plugin.text (effGetParamName, i), table[i].name) << i;
        EXPECT_EQ (plugin.parameter (i), table[i].defaultValue) << table[i].name;
        EXPECT_EQ (plugin.dispatch (effCanBeAutomated, i), 1) << table[i].name;
    }

    // Values from outside are made safe: a non-finite value keeps the current one and
    // everything else is limited to 0..1.
    plugin.setParameter (11, 0.3f);
    plugin.setParameter (11, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (plugin.parameter (11), 0.3f);
    plugin.setParameter (11, std::numeric_limits<float>::infinity());
    EXPECT_EQ (plugin.parameter (11), 0.3f);
    plugin.setParameter (11, 1.0e6f);
    EXPECT_EQ (plugin.parameter (11), 1.0f);
    plugin.setParameter (11, -2.0f);
    EXPECT_EQ (plugin.parameter (11), 0.0f);
}

struct TextCase
{
    int index;
    float value;
    const char* text;
};

TEST (PluginHost, ShowsParameterTexts)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    // At the defaults.
    const TextCase defaults[] {
        { 0, 1.0f, "On" },
        { 1, 0.0f, "Input L" },
        { 2, 0.5f, "5.00" },
        { 4, 0.0f, "inf" },
        { 9, 1.0f, "C" },
        { 10, 0.0f, "Clean" },
        { 11, 0.185f, "1.85" },
        { 21, 0.355f, "3.55" },
        { 22, 0.0f, "Mono" },
        { 24, 0.25f, "Red Tolex(1 x 12)" },
        { 27, 0.21875f, "Cap: 44%, Edge: 56%" },
        { 31, 0.0f, "L: 100%, R: 0%" },
        { 33, 0.75f, "Iron Grill (1 x 10)" },
        { 34, 1.0f, "Ribbon 1" },
        { 35, 1.0f, "Angled" },
        { 41, 0.5f, "A: 50.00%, B: 50.00%" },
        { 43, 0.0f, "Off" },
    };
    for (const auto& c : defaults)
    {
        ASSERT_EQ (plugin.parameter (c.index), c.value) << c.index;
        EXPECT_EQ (plugin.text (effGetParamDisplay, c.index), c.text) << c.index;
    }

    // After the host has set them, in order (the tremolo speed shows a note value
    // once "fxSync" is on).
    const TextCase changes[] {
        { 0, 0.0f, "Off" },
        { 1, 0.6f, "Sum L + R" },
        { 4, 0.5f, "-18.0618" },
        { 5, 1.0f, "100.00" },
        { 6, 1.0f, "1000.00" },
        { 19, 0.5f, "5.00" },
        { 18, 1.0f, "On" },
        { 19, 0.5f, "1/8D" },
        { 19, 1.0f, "1/32T" },
        { 24, 0.5f, "Blonde Vintage (1 x 10)" },
        { 31, 0.255f, "L: 74%, R: 25%" },
        { 27, 0.5f, "Cap: 100%, Edge: 0%" },
    };
    for (const auto& c : changes)
    {
        plugin.setParameter (c.index, c.value);
        EXPECT_EQ (plugin.text (effGetParamDisplay, c.index), c.text) << c.index << " = " << c.value;
    }
}

TEST (PluginHost, SwitchesPrograms)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    for (int i = 0; i < 24; ++i)
    {
        char name[kVstMaxProgNameLen + 16] {};
        EXPECT_EQ (plugin.dispatch (effGetProgramNameIndexed, i, 0, name), 1) << i;
        EXPECT_STREQ (name, "Clean Reverb") << i;
    }
    char unused[kVstMaxProgNameLen + 16] {};
    EXPECT_EQ (plugin.dispatch (effGetProgramNameIndexed, 24, 0, unused), 0);
    EXPECT_EQ (plugin.text (effGetProgramName, 0, kVstMaxProgNameLen), "Clean Reverb");

    ASSERT_EQ (plugin.dispatch (effGetProgram), 0);
    plugin.setParameter (11, 0.8f); // "ampGain" in program 0

    const int before = hostRecord.automateCalls.load();
    plugin.dispatch (effSetProgram, 0, 5);
    EXPECT_EQ (plugin.dispatch (effGetProgram), 5);
    EXPECT_EQ (hostRecord.automateCalls.load() - before, 45); // every value sent to the host
    EXPECT_EQ (plugin.parameter (11), 0.185f);

    plugin.dispatch (effSetProgram, 0, 24); // no such program: ignored
    EXPECT_EQ (plugin.dispatch (effGetProgram), 5);

    plugin.dispatch (effSetProgram, 0, 0);
    EXPECT_EQ (plugin.dispatch (effGetProgram), 0);
    EXPECT_EQ (plugin.parameter (11), 0.8f);
}

// The host's copy of a chunk the plug-in hands out.
std::vector<char> takeChunk (const LoadedPlugin& plugin, bool programOnly)
{
    void* data = nullptr;
    const auto size = plugin.dispatch (effGetChunk, programOnly ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

TEST (PluginHost, RestoresTheChunksItHandsOut)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    plugin.dispatch (effSetProgram, 0, 3);
    // Values with short decimal forms, so that they survive the chunk's text exactly.
    plugin.setParameter (11, 0.75f); // "ampGain"
    plugin.setParameter (43, 1.0f);  // "limiterOn"
    plugin.setParameter (36, 0.25f); // "mixAxis2"

    auto bank = takeChunk (plugin, false);
    auto program = takeChunk (plugin, true);
    ASSERT_FALSE (bank.empty());
    ASSERT_FALSE (program.empty());

    // Change everything, then restore the bank: program and values come back.
    plugin.setParameter (11, 0.1f);
    plugin.setParameter (43, 0.0f);
    plugin.setParameter (36, 0.9f);
    plugin.dispatch (effSetProgram, 0, 7);
    const int automatedBefore = hostRecord.automateCalls.load();
    plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (bank.size()), bank.data());
    EXPECT_EQ (hostRecord.automateCalls.load(), automatedBefore); // the host's own values come back untold
    EXPECT_EQ (plugin.dispatch (effGetProgram), 3);
    EXPECT_EQ (plugin.parameter (11), 0.75f);
    EXPECT_EQ (plugin.parameter (43), 1.0f);
    EXPECT_EQ (plugin.parameter (36), 0.25f);
    EXPECT_EQ (takeChunk (plugin, false), bank);

    // The program chunk restores the current program's values only.
    plugin.setParameter (11, 0.2f);
    plugin.dispatch (effSetChunk, 1, static_cast<VstIntPtr> (program.size()), program.data());
    EXPECT_EQ (hostRecord.automateCalls.load(), automatedBefore);
    EXPECT_EQ (plugin.parameter (11), 0.75f);
    EXPECT_EQ (plugin.parameter (36), 0.25f);

    // Damaged or empty chunks are refused without harm.
    std::vector<char> damaged (bank.begin(), bank.begin() + static_cast<std::ptrdiff_t> (bank.size() / 3));
    plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (damaged.size()), damaged.data());
    std::vector<char> noise (5000);
    std::mt19937 random (7);
    for (auto& b : noise)
        b = static_cast<char> (random());
    plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (noise.size()), noise.data());
    plugin.dispatch (effSetChunk, 1, static_cast<VstIntPtr> (noise.size()), noise.data());
    plugin.dispatch (effSetChunk, 0, 0, nullptr);
    for (int i = 0; i < 45; ++i)
    {
        const float v = plugin.parameter (i);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i;
    }
}

struct ProcessingCase
{
    float sampleRate;
    int blockSize;
    double tempo;
};

class PluginHostProcessing : public ::testing::TestWithParam<ProcessingCase>
{
};

TEST_P (PluginHostProcessing, TurnsAGuitarLikeSignalIntoFiniteDistinctOutput)
{
    const auto c = GetParam();
    hostRecord.tempo = c.tempo;
    hostRecord.tempoValid = true;

    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    // Drive channel with a synchronised tremolo, so the host tempo is used.
    plugin.setParameter (10, 1.0f); // "ampChannel" Drive
    plugin.setParameter (18, 1.0f); // "fxSync"
    plugin.setParameter (19, 0.4f); // "fxSpeed"
    plugin.setParameter (20, 0.6f); // "fxDepth"
    plugin.resume (c.sampleRate, c.blockSize);

    const int total = static_cast<int> (1.5f * c.sampleRate);
    const auto input = guitarLikeSignal (c.sampleRate, total);
    std::vector<float> outLeft (input.size()), outRight (input.size());
    std::vector<float> inLeft (static_cast<std::size_t> (c.blockSize)), inRight (inLeft.size());

    for (int start = 0; start < total; start += c.blockSize)
    {
        const int n = std::min (c.blockSize, total - start);
        std::copy_n (input.begin() + start, n, inLeft.begin());
        std::copy_n (input.begin() + start, n, inRight.begin());
        float* inputs[] { inLeft.data(), inRight.data() };
        float* outputs[] { outLeft.data() + start, outRight.data() + start };
        plugin->processReplacing (&*plugin, inputs, outputs, n);
    }
    plugin.suspend();

    double outputEnergy = 0.0, inputEnergy = 0.0, differenceEnergy = 0.0;
    float peak = 0.0f;
    int nonFinite = 0;
    for (std::size_t i = 0; i < input.size(); ++i)
        for (float y : { outLeft[i], outRight[i] })
        {
            if (! std::isfinite (y))
            {
                ++nonFinite;
                continue;
            }
            peak = std::max (peak, std::abs (y));
            outputEnergy += double (y) * y;
            inputEnergy += double (input[i]) * input[i];
            differenceEnergy += (double (y) - input[i]) * (double (y) - input[i]);
        }
    EXPECT_EQ (nonFinite, 0);
    const double outputRms = std::sqrt (outputEnergy / (2.0 * total));
    EXPECT_GT (outputRms, 1.0e-3);                      // not silent
    EXPECT_LT (peak, 8.0f);                             // bounded
    EXPECT_GT (differenceEnergy, 0.01 * inputEnergy);   // not the input passed through
    // Left input, mono cabinet, no user response: one mono result on both outputs.
    EXPECT_EQ (outLeft, outRight);
}

// A host's automation and program changes arrive on another thread while blocks run,
// with whatever values the host holds, finite or not.
TEST (PluginHost, ProcessesWhileAnotherThreadAutomates)
{
    hostRecord.tempo = 120.0;
    hostRecord.tempoValid = true;
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());
    constexpr float sampleRate = 48000.0f;
    constexpr int blockSize = 256;
    plugin.resume (sampleRate, blockSize);

    std::atomic<bool> stop { false };
    std::atomic<long> changes { 0 };
    std::thread automation ([&] {
        std::mt19937 random (99);
        std::uniform_int_distribution<int> pick (0, 49);
        std::uniform_real_distribution<float> unit (-0.5f, 1.5f);
        const float special[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 1.0e6f };
        while (! stop)
        {
            const int i = pick (random);
            if (i >= 45)
                plugin.dispatch (effSetProgram, 0, i - 45); // programs 0 to 4
            else if (i != 0 && i != 42)                      // keep the chain on and the output gain as it is
                plugin.setParameter (i, (changes % 7 == 0) ? special[changes % 4] : unit (random));
            ++changes;
            std::this_thread::yield();
        }
    });

    const auto input = guitarLikeSignal (sampleRate, static_cast<int> (sampleRate));
    std::vector<float> inLeft (blockSize), inRight (blockSize), outLeft (blockSize), outRight (blockSize);
    float peak = 0.0f;
    int nonFinite = 0;
    const auto inspect = [&] (const std::vector<float>& output) {
        for (float y : output)
        {
            if (std::isfinite (y))
                peak = std::max (peak, std::abs (y));
            else
                ++nonFinite;
        }
    };
    // A second of audio at least, and on until the other thread has made a good number of
    // changes (on a busy machine it may start late).
    constexpr long enoughChanges = 2000;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    for (std::size_t start = 0, processed = 0;
         processed < input.size() || (changes < enoughChanges && std::chrono::steady_clock::now() < limit);
         start = (start + blockSize + blockSize <= input.size() ? start + blockSize : 0), processed += blockSize)
    {
        std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (start), blockSize, inLeft.begin());
        inRight = inLeft;
        float* inputs[] { inLeft.data(), inRight.data() };
        float* outputs[] { outLeft.data(), outRight.data() };
        plugin->processReplacing (&*plugin, inputs, outputs, blockSize);
        inspect (outLeft);
        inspect (outRight);
    }
    stop = true;
    automation.join();
    plugin.suspend();

    EXPECT_GE (changes.load(), enoughChanges);
    EXPECT_EQ (nonFinite, 0);
    EXPECT_LT (peak, 100.0f);
    for (int i = 0; i < 45; ++i)
    {
        const float v = plugin.parameter (i);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i;
    }
}

// Hosts switch the plug-in off and on again from one thread while their audio thread
// goes on processing, although the plug-in interface says they should not. The
// processor must not free or rebuild anything under a running block. Here a block runs
// after each switch-on, so every switch-on is followed by processing that sounds; two
// threads switching at once are in PluginSwitchingRaceTest.cpp.
struct SwitchingCase
{
    float sampleRate;
    int blockSize;
    bool highQuality; // the oversampled path, which uses the longer work buffers
    int cycles;
};

void PrintTo (const SwitchingCase& c, std::ostream* out)
{
    *out << c.sampleRate << " Hz, " << c.blockSize << " samples" << (c.highQuality ? ", oversampled" : "");
}

class PluginHostSwitching : public ::testing::TestWithParam<SwitchingCase>
{
};

TEST_P (PluginHostSwitching, SurvivesSwitchingOffAndOnWhileTheAudioThreadProcesses)
{
    const auto c = GetParam();
    hostRecord.tempo = 120.0;
    hostRecord.tempoValid = true;
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());
    plugin.setParameter (7, c.highQuality ? 1.0f : 0.0f); // "hiq"
    plugin.setParameter (10, 1.0f);                      // "ampChannel" Drive
    plugin.resume (c.sampleRate, c.blockSize);

    AudioThread audio (plugin, c.sampleRate, c.blockSize);
    audio.waitForANewBlock();
    for (int cycle = 0; cycle < c.cycles; ++cycle)
    {
        plugin.dispatch (effMainsChanged, 0, 0);
        plugin.dispatch (effMainsChanged, 0, 1);
        audio.waitForANewBlock();
    }
    audio.waitForANewBlock();
    audio.stop();

    EXPECT_EQ (audio.nonFinite, 0);
    // Blocks ran while the plug-in was being switched, and it sounded between switches.
    EXPECT_GT (audio.blocks.load(), 2L * c.cycles);
    EXPECT_GT (audio.soundingBlocks, 0);
    plugin.suspend();
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndBlockSizes,
    PluginHostSwitching,
    ::testing::Values (SwitchingCase { 44100.0f, 512, false, 1000 },
                       SwitchingCase { 96000.0f, 64, true, 1000 }));

INSTANTIATE_TEST_SUITE_P (
    RatesAndTempi,
    PluginHostProcessing,
    ::testing::Values (ProcessingCase { 44100.0f, 512, 120.0 },
                       ProcessingCase { 48000.0f, 480, 97.0 },
                       ProcessingCase { 48000.0f, 64, std::numeric_limits<double>::quiet_NaN() },
                       ProcessingCase { 44100.0f, 1024, -30.0 }));

} // namespace
