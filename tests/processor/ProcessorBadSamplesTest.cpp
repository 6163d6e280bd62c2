// Samples that are no audio, from outside or from a stage gone wrong, must neither
// reach the host nor silence the program: every stage and amplifier model, with bad
// input samples and with a stage whose state was spoilt, against an undisturbed run.
#include "ProcessorTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace proctest;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// The test signal plucks a string every second; the stretch compared, 250 ms after
// the disturbance, holds the pluck at 1 s, so every stage works hard there.
constexpr long long disturbanceStart = 30870;         // 0.7 s in, within a block
constexpr long long faultBlockStart = 61 * blockSize; // the first block start after it
constexpr long long recoveryTime = 11025;             // 250 ms
constexpr long long comparedLength = 8820;            // 200 ms
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// "Sounds like" the undisturbed run over a stretch: the level within 1 dB and the
// waveforms alike (correlation of at least 0.9). Silence, a ruined stage or a state
// left behind by the fault fails one or the other. The loosest fit is a reset tremolo,
// whose sweep starts again from its beginning (about 0.8 dB and 0.95 here).
constexpr double levelToleranceDb = 1.0;
constexpr double minimumCorrelation = 0.9;
// The undisturbed run must itself sound there (about -50 dBFS RMS at least), or the
// comparison would prove nothing.
constexpr double minimumReferenceRms = 0.003;

struct Likeness
{
    double referenceRms = 0.0;
    double levelDb = 0.0;
    double correlation = 0.0;
};

Likeness compare (const std::vector<float>& reference, const std::vector<float>& actual, long long begin, long long end)
{
    double rr = 0.0, aa = 0.0, ra = 0.0;
    for (long long i = begin; i < end; ++i)
    {
        const double r = reference[static_cast<size_t> (i)], a = actual[static_cast<size_t> (i)];
        rr += r * r;
        aa += a * a;
        ra += r * a;
    }
    Likeness result;
    result.referenceRms = std::sqrt (rr / static_cast<double> (end - begin));
    result.levelDb = 10.0 * std::log10 (aa / rr);
    result.correlation = ra / std::sqrt (rr * aa);
    return result;
}

// Both output channels of a run, one after the other.
struct Output
{
    std::vector<float> left, right;
    long long firstNonFinite = -1;
};

// What a run may do to the input buffer of the block that starts at `position`, and to
// the processor before that block.
using InputChange = std::function<void (juce::AudioBuffer<float>&, long long position)>;
using StageChange = std::function<void (Processor&, long long position)>;

// A stage under test: how the program is set up.
struct Row
{
    const char* name;
    std::function<void (Processor&, const std::string& responsePath)> setUp;
};

std::string writeResponse (const wavtest::TempFolder& folder)
{
    std::vector<float> samples (2048, 0.0f);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<float> (0.5 * std::exp (-static_cast<double> (k) / 50.0));
    wavtest::WavFormat format;
    format.audioFormat = 3;
    format.bits = 32;
    return folder.write ("response.wav", wavtest::wavFile (format, wavtest::floatSamples (samples)));
}

Output render (const Row& row, const InputChange& changeInput, const StageChange& changeStage)
{
    wavtest::TempFolder folder;
    const auto responsePath = writeResponse (folder);
    auto p = makePrepared (sampleRate, blockSize, [&] (Processor& q) { row.setUp (q, responsePath); });
    p->timerCallback();

    constexpr long long total = disturbanceStart + 4096 + recoveryTime + comparedLength + blockSize;
    Output out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    long long position = 0;
    while (position < total)
    {
        const long long start = position;
        fillGuitar (buffer, position, sampleRate);
        if (changeInput)
            changeInput (buffer, start);
        if (changeStage)
            changeStage (*p, start);
        process (*p, buffer);
        for (int i = 0; i < blockSize; ++i)
        {
            const float l = buffer.getSample (0, i), r = buffer.getSample (1, i);
            if (out.firstNonFinite < 0 && ! (std::isfinite (l) && std::isfinite (r)))
                out.firstNonFinite = start + i;
            out.left.push_back (l);
            out.right.push_back (r);
        }
    }
    return out;
}

// The disturbed run sounds like the undisturbed one from `from` on, on both channels.
void expectRecovered (const Output& reference, const Output& disturbed, long long from, const std::string& what)
{
    ASSERT_EQ (reference.firstNonFinite, -1) << what;
    EXPECT_EQ (disturbed.firstNonFinite, -1) << what << ": first non-finite output sample";
    if (disturbed.firstNonFinite >= 0)
        return;
    const auto left = compare (reference.left, disturbed.left, from, from + comparedLength);
    const auto right = compare (reference.right, disturbed.right, from, from + comparedLength);
    for (const auto& channel : { left, right })
    {
        ASSERT_GT (channel.referenceRms, minimumReferenceRms) << what << ": the program does not sound";
        EXPECT_LE (std::abs (channel.levelDb), levelToleranceDb) << what;
        EXPECT_GE (channel.correlation, minimumCorrelation) << what;
    }
}

//==============================================================================
// The programs: everything but the stage under test left out (unity gain), plus
// the default program in mono and in stereo.

void setAmplifier (Processor& p, int type, int channel, bool highQuality)
{
    setParameter (p, ampOn, 1.0f);
    setParameter (p, ampType, static_cast<float> (type) / 2.0f);
    setParameter (p, ampChannel, static_cast<float> (channel));
    setParameter (p, hiq, highQuality ? 1.0f : 0.0f);
}

template <int type, int channel, bool highQuality>
void amplifierOnly (Processor& p, const std::string&)
{
    setIdentityChain (p);
    setAmplifier (p, type, channel, highQuality);
}

const Row rows[] {
    { "DefaultProgram", [] (Processor&, const std::string&) {} },
    { "DefaultProgramStereo",
      [] (Processor& p, const std::string&) {
          setParameter (p, inChannel, 1.0f);
          setParameter (p, cabIrType, 1.0f);
      } },
    { "NoiseGate",
      [] (Processor& p, const std::string&) {
          setIdentityChain (p);
          setParameter (p, gateOn, 1.0f);
          setParameter (p, gateThr, 0.15f);
      } },
    { "AmpAClean", amplifierOnly<0, 0, false> },
    { "AmpADrive", amplifierOnly<0, 1, false> },
    { "AmpBClean", amplifierOnly<1, 0, false> },
    { "AmpBDrive", amplifierOnly<1, 1, false> },
    { "AmpCClean", amplifierOnly<2, 0, false> },
    { "AmpCDrive", amplifierOnly<2, 1, false> },
    { "AmpACleanHiq", amplifierOnly<0, 0, true> },
    { "AmpADriveHiq", amplifierOnly<0, 1, true> },
    { "AmpBCleanHiq", amplifierOnly<1, 0, true> },
    { "AmpBDriveHiq", amplifierOnly<1, 1, true> },
    { "AmpCCleanHiq", amplifierOnly<2, 0, true> },
    { "AmpCDriveHiq", amplifierOnly<2, 1, true> },
    { "Tremolo",
      [] (Processor& p, const std::string&) {
          setIdentityChain (p);
          setParameter (p, fxOn, 1.0f);
          setParameter (p, fxDepth, 0.6f);
          setParameter (p, fxSpeed, 0.5f);
          setParameter (p, fxReverb, 0.0f);
      } },
    { "SpringReverb",
      [] (Processor& p, const std::string&) {
          setIdentityChain (p);
          setParameter (p, fxOn, 1.0f);
          setParameter (p, fxDepth, 0.0f);
          setParameter (p, fxReverb, 0.355f);
      } },
    { "Cabinet",
      [] (Processor& p, const std::string&) {
          setIdentityChain (p);
          setParameter (p, cabOn1, 1.0f);
      } },
    { "UserResponse",
      [] (Processor& p, const std::string& responsePath) {
          setIdentityChain (p);
          p.setIrPath (juce::String (responsePath));
      } },
    { "Limiter",
      [] (Processor& p, const std::string&) {
          setIdentityChain (p);
          setParameter (p, inputVol, 1.0f);
          setParameter (p, outputVol, 1.0f);
          setParameter (p, limiterOn, 1.0f);
      } },
};

std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

void PrintTo (const Row& row, std::ostream* out)
{
    *out << row.name;
}

//==============================================================================
// Bad input samples.

struct BadInput
{
    const char* name;
    float value;
    int length;
};

const BadInput badInputs[] {
    { "one NaN", nan, 1 },
    { "one +Inf", infinity, 1 },
    { "one -Inf", -infinity, 1 },
    { "4096 NaN", nan, 4096 },
    { "one 1e30", 1.0e30f, 1 },
};

class ProcessorBadInput : public ::testing::TestWithParam<Row>
{
};

TEST_P (ProcessorBadInput, OutputStaysFiniteAndSoundsAgainWithin250ms)
{
    const auto reference = render (GetParam(), {}, {});
    for (const auto& bad : badInputs)
    {
        const InputChange insert = [&bad] (juce::AudioBuffer<float>& buffer, long long position) {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const long long k = position + i - disturbanceStart;
                if (k >= 0 && k < bad.length)
                    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                        buffer.setSample (channel, i, bad.value);
            }
        };
        const auto disturbed = render (GetParam(), insert, {});
        expectRecovered (reference, disturbed, disturbanceStart + bad.length + recoveryTime, bad.name);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryStage, ProcessorBadInput, ::testing::ValuesIn (rows), rowName);

//==============================================================================
// A stage whose state stopped being a number by itself: spoilt between two blocks,
// straight in the processor's own object.

ModuleBase& modelOf (Processor& p, int type, int channel)
{
    ModuleBase* models[3][2] { { &p.mvAmpClean, &p.mvAmpLead }, { &p.bkvgAmpClean, &p.bkvgAmpLead },
                               { &p.jcAmpClean, &p.jcAmpLead } };
    return *models[type][channel];
}

// Runs NaN through a module's (or effect's) own float processing, which leaves NaN in
// its state.
template <typename Stage>
void feedNaN (Stage& stage)
{
    std::vector<float> samples (64, nan);
    stage.processMono (samples.data(), static_cast<int> (samples.size()));
}

struct Fault
{
    const char* name;
    Row program;
    std::function<void (Processor&)> spoil;
    // Parameter changes made together with the fault (the same in the reference run),
    // and after how many blocks the state is spoilt.
    std::function<void (Processor&)> change = {};
    int blocksAfterChange = 0;
};

template <int type, int channel, bool highQuality>
Fault modelFault (const char* name)
{
    return { name, { name, amplifierOnly<type, channel, highQuality> },
             [] (Processor& p) { feedNaN (modelOf (p, type, channel)); } };
}

// A change of amplifier model with the incoming model spoilt while it is faded in
// (after the first block of the crossfade has prepared it).
template <bool highQuality>
Fault incomingModelFault (const char* name)
{
    return { name, { name, amplifierOnly<1, 1, highQuality> },
             [] (Processor& p) {
                 feedNaN (modelOf (p, 2, 0));
                 if (highQuality)
                     p.oversamplingFilters[2].processLeft (nan);
             },
             [] (Processor& p) {
                 setParameter (p, ampType, 1.0f);
                 setParameter (p, ampChannel, 0.0f);
             },
             1 };
}

const Row& rowNamed (const char* name)
{
    for (const auto& row : rows)
        if (std::string (row.name) == name)
            return row;
    throw std::invalid_argument (name);
}

std::vector<Fault> faults()
{
    return {
        { "NoiseGate", rowNamed ("NoiseGate"), [] (Processor& p) { p.noiseGate.gain = nan; } },
        modelFault<0, 0, false> ("AmpAClean"),
        modelFault<0, 1, false> ("AmpADrive"),
        modelFault<1, 0, false> ("AmpBClean"),
        modelFault<1, 1, false> ("AmpBDrive"),
        modelFault<2, 0, false> ("AmpCClean"),
        modelFault<2, 1, false> ("AmpCDrive"),
        modelFault<0, 0, true> ("AmpACleanHiq"),
        modelFault<0, 1, true> ("AmpADriveHiq"),
        modelFault<1, 0, true> ("AmpBCleanHiq"),
        modelFault<1, 1, true> ("AmpBDriveHiq"),
        modelFault<2, 0, true> ("AmpCCleanHiq"),
        modelFault<2, 1, true> ("AmpCDriveHiq"),
        { "OversamplingUp", { "OversamplingUp", amplifierOnly<1, 1, true> },
          [] (Processor& p) { p.oversamplingFilters[0].processLeft (nan); } },
        { "OversamplingDown", { "OversamplingDown", amplifierOnly<1, 1, true> },
          [] (Processor& p) { p.oversamplingFilters[1].processLeft (nan); } },
        incomingModelFault<false> ("IncomingModel"),
        incomingModelFault<true> ("IncomingModelHiq"),
        { "Tremolo", rowNamed ("Tremolo"), [] (Processor& p) { p.tremolo.currentDepth = nan; } },
        { "SpringReverb", rowNamed ("SpringReverb"), [] (Processor& p) { feedNaN (p.spring); } },
        { "Cabinet", rowNamed ("Cabinet"), [] (Processor& p) { feedNaN (p.cabinet); } },
        { "CabinetStereo", rowNamed ("DefaultProgramStereo"),
          [] (Processor& p) {
              std::vector<float> left (64, 0.0f), right (64, nan);
              p.cabinet.processStereo (left.data(), right.data(), 64);
          } },
        { "UserResponse", rowNamed ("UserResponse"), [] (Processor& p) { feedNaN (p.irLoader); } },
        { "LimiterSignal", rowNamed ("Limiter"),
          [] (Processor& p) {
              p.limiter.inputLeftRing.fill (static_cast<double> (nan));
          } },
        { "LimiterLevel", rowNamed ("Limiter"),
          [] (Processor& p) { p.limiter.envelopeRing.fill (static_cast<double> (nan)); } },
    };
}

std::string faultName (const ::testing::TestParamInfo<Fault>& info)
{
    return info.param.name;
}

void PrintTo (const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class ProcessorStageFault : public ::testing::TestWithParam<Fault>
{
};

TEST_P (ProcessorStageFault, StageIsResetAndSoundsAgainWithin250ms)
{
    const auto& fault = GetParam();
    const long long faultBlock = faultBlockStart + static_cast<long long> (fault.blocksAfterChange) * blockSize;
    const StageChange change = [&fault] (Processor& p, long long position) {
        if (position == faultBlockStart && fault.change)
            fault.change (p);
    };
    const auto reference = render (fault.program, {}, change);
    const auto disturbed = render (fault.program, {}, [&] (Processor& p, long long position) {
        change (p, position);
        if (position == faultBlock)
            fault.spoil (p);
    });
    expectRecovered (reference, disturbed, faultBlock + recoveryTime, fault.name);
}

INSTANTIATE_TEST_SUITE_P (EveryStage, ProcessorStageFault, ::testing::ValuesIn (faults()), faultName);
} // namespace
