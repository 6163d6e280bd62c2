/*
 * Runs the Processor's per-block audio path through gtest cases. Each case builds a prepared
 * processor with makePrepared, changes parameters with setParameter, and feeds it blocks of guitar
 * signal from fillGuitar through process. Callers keep one position variable across guitarBlock
 * calls, so the blocks follow one another in the signal. The cases cover bypass routing and
 * metering, gain ramps, input channel routing, amplifier model crossfades, oversampling, the clip
 * light, user impulse responses, and the splitting of long blocks. After each block the assertions
 * read the processor's public state fields directly: ramps, fade flags, meters and model
 * selection.
 */
#include "ProcessorTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace proctest;

namespace
{
// Most cases run at this rate. The asserted ramp length of 2048 and model fade length of 1102 hold
// at 44100 only.
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

// Makes a fresh buffer of `channels` x `n` samples and hands `position` on to fillGuitar. Callers
// pass the same variable for every block of one run.
juce::AudioBuffer<float> guitarBlock (long long& position, int channels = 2, int n = blockSize)
{
    juce::AudioBuffer<float> buffer (channels, n);
    fillGuitar (buffer, position, rate);
    return buffer;
}

// A float WAV file of `channels` channels whose channel c is a unit impulse scaled by
// gains[c] at sample 10 of 64.
std::string writeImpulseResponse (const wavtest::TempFolder& folder, const std::string& name,
                                  const std::vector<float>& gains)
{
    // The samples are interleaved, so frame f of channel c sits at index f x channels + c. With
    // gains {1, -0.5}, index 20 holds 1 and index 21 holds -0.5.
    const int channels = static_cast<int> (gains.size());
    std::vector<float> samples (static_cast<size_t> (64 * channels), 0.0f);
    for (int c = 0; c < channels; ++c)
        samples[static_cast<size_t> (10 * channels + c)] = gains[static_cast<size_t> (c)];
    // WAV format code 3 with 32 bits is IEEE float, which matches the data made by floatSamples.
    // The file's rate equals the test rate.
    wavtest::WavFormat format;
    format.audioFormat = 3;
    format.bits = 32;
    format.channels = channels;
    format.sampleRate = 44100;
    return folder.write (name, wavtest::wavFile (format, wavtest::floatSamples (samples)));
}

TEST (ProcessorBlock, BypassOnlyRoutesAndMeters)
{
    // One input and two outputs, so the expected output below comes from the single input channel.
    auto p = makePrepared (rate, blockSize, {}, 1, 2);
    ASSERT_EQ (p->getTotalNumInputChannels(), 1);
    ASSERT_EQ (p->getTotalNumOutputChannels(), 2);

    long long position = 0;
    auto buffer = guitarBlock (position);
    process (*p, buffer); // fills the meter
    const float level = p->inputLevel.load();
    ASSERT_GT (level, 0.1f);

    // From here on the test expects input channel 0 unchanged on both outputs, even with outputVol
    // at 0. No gain stage may touch the signal.
    setParameter (*p, bypass, 0.0f);
    setParameter (*p, outputVol, 0.0f);
    auto input = guitarBlock (position);
    auto output = input;
    // Clearing the right channel makes the match on channel 1 prove a copy from channel 0, not
    // leftover input.
    output.clear (1, 0, blockSize);
    process (*p, output);
    for (int i = 0; i < blockSize; ++i)
    {
        EXPECT_EQ (output.getSample (0, i), input.getSample (0, i));
        EXPECT_EQ (output.getSample (1, i), input.getSample (0, i));
    }
    // The reading only decays during this block: it is multiplied by inputLevelDecay once per
    // sample. At 44100 the decay is 0.5^(1/22050), so 512 samples scale the level by about 0.984.
    EXPECT_FLOAT_EQ (p->inputLevel.load(), level * std::pow (p->inputLevelDecay, static_cast<float> (blockSize)));
    // A counter equal to the ramp length means the output ramp sits idle.
    EXPECT_EQ (p->outputRamp.counter, p->outputRamp.length) << "no ramp advances while bypassed";
}

TEST (ProcessorBlock, IdentityChainReturnsTheInput)
{
    for (int inputs : { 1, 2 })
    {
        // Runs once with a mono input and once with a stereo input. Both must give the left input
        // on both outputs.
        auto p = makePrepared (rate, blockSize, setIdentityChain, inputs, 2);
        long long position = 0;
        for (int block = 0; block < 4; ++block)
        {
            auto input = guitarBlock (position);
            auto output = input;
            process (*p, output);
            for (int i = 0; i < blockSize; ++i)
            {
                // The comparison is exact, so the identity chain must be bit-for-bit transparent
                // over all four blocks.
                ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << inputs << " " << block << " " << i;
                ASSERT_EQ (output.getSample (1, i), input.getSample (0, i)) << "mono result copied";
            }
        }
    }
}

TEST (ProcessorBlock, GainChangesGlideOverTheRampLength)
{
    // At 44100 Hz the ramps are 2048 samples long; input gain is 2 x "inputVol",
    // output gain "outputVol" itself.
    auto p = makePrepared (rate, blockSize, setIdentityChain);
    // Set after preparation, so both gains move from their defaults along the ramps.
    setParameter (*p, inputVol, 1.0f);  // input gain 1 -> 2
    setParameter (*p, outputVol, 0.25f); // output gain 0.5 -> 0.25
    juce::AudioBuffer<float> buffer (2, blockSize);
    // Five blocks are 2560 samples, more than the 2048-sample ramp. The last block checks both the
    // end of the glide and the hold at the final gains.
    for (int block = 0; block < 5; ++block)
    {
        // Only the left channel is refilled, because process overwrote it in place.
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, 0.1f);
        process (*p, buffer);
        for (int i = 0; i < blockSize; ++i)
        {
            // step counts samples since the change, starting at 1 and capped at the ramp length.
            // For example, block 1, sample 0 gives step 513 and t of about 0.2505.
            const int step = std::min (block * blockSize + i + 1, 2048);
            const double t = step / 2048.0;
            // Both gains move linearly in t, so their product is not linear. At t = 0.5 the
            // expected value is 0.1 x 1.5 x 2 x 0.375 = 0.1125, above the 0.1 at both ends.
            const double expected = 0.1 * (1.0 + t) * 2.0 * (0.5 - 0.25 * t);
            ASSERT_NEAR (buffer.getSample (0, i), expected, 2.0e-5) << block << " " << i;
        }
    }
    // The counter stops at the ramp length and does not run past it.
    EXPECT_EQ (p->inputRamp.counter, 2048);
}

struct RoutingCase
{
    // Value given to the inChannel parameter before preparation.
    float inChannel;
    // Number of input channels the processor is prepared with.
    int inputs;
    float leftGain;   // output left = leftGain x L + rightGain x R
    float rightGain;
    bool stereoResult; // right output = input R (else right output = left output)
};

TEST (ProcessorBlock, InputRoutingTable)
{
    // Going by the table, 0 takes the left input, about a third takes the right, values above that
    // up to two thirds average the two, and 1 keeps stereo. With one input, the right-only choice
    // gives silence and the others keep the left channel.
    const RoutingCase cases[] {
        { 0.0f, 2, 1.0f, 0.0f, false },
        { static_cast<float> (1.0 / 3.0), 2, 0.0f, 1.0f, false }, // ceilf (1.0f) = 1 in single precision
        { 0.34f, 2, 0.5f, 0.5f, false },
        { 2.0f / 3.0f, 2, 0.5f, 0.5f, false },
        { 1.0f, 2, 1.0f, 0.0f, true },
        { static_cast<float> (1.0 / 3.0), 1, 0.0f, 0.0f, false }, // right input without one: silence
        { 0.34f, 1, 1.0f, 0.0f, false },                          // sum without a right input: left stays
        { 1.0f, 1, 1.0f, 0.0f, false },                           // stereo without one: mono
    };
    for (const auto& c : cases)
    {
        auto p = makePrepared (rate, blockSize, [&] (Processor& q) {
            setIdentityChain (q);
            setParameter (q, inChannel, c.inChannel);
        }, c.inputs, 2);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            // Different amplitudes and frequencies on the two channels, so each mix in the table
            // gives a distinct result.
            buffer.setSample (0, i, 0.25f * std::sin (0.01f * static_cast<float> (i)));
            buffer.setSample (1, i, 0.5f * std::cos (0.03f * static_cast<float> (i)));
        }
        // A copy made before processing, because process works in place on buffer.
        const auto input = buffer;
        process (*p, buffer);
        for (int i = 0; i < blockSize; ++i)
        {
            const float l = input.getSample (0, i);
            const float r = input.getSample (1, i);
            // With one input only the left channel is taken, and whatever sits in the right buffer
            // is ignored.
            const float expectedLeft = c.inputs == 1 ? c.leftGain * l : c.leftGain * l + c.rightGain * r;
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), expectedLeft) << c.inChannel << " " << c.inputs << " " << i;
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), c.stereoResult ? r : expectedLeft) << c.inChannel << " " << i;
        }
    }
}

TEST (ProcessorBlock, ModelCrossfadeAt44100TakesThreeBlocks)
{
    auto p = makePrepared (rate, blockSize);
    // 1102 is floor(0.025 x 44100), a 25 ms fade.
    ASSERT_EQ (p->modelFadeLength, 1102.0f);
    ASSERT_EQ (p->activeModelType, 2);
    ASSERT_EQ (p->activeModelChannel, 0);

    long long position = 0;
    auto buffer = guitarBlock (position);
    // One block on the starting model, so the switch below starts from a running state.
    process (*p, buffer);

    setParameter (*p, ampChannel, 1.0f); // "C" Clean -> "C" Drive
    // A 1102-sample fade covers blocks 1 and 2 (1024 samples) and ends inside block 3. Only after
    // block 3 is the new channel active and the fade flag cleared.
    for (int block = 1; block <= 3; ++block)
    {
        auto b = guitarBlock (position);
        process (*p, b);
        EXPECT_TRUE (allFinite (b, 4.0f));
        EXPECT_EQ (p->incomingModelChannel, 1);
        EXPECT_EQ (p->activeModelChannel, block < 3 ? 0 : 1) << block;
        EXPECT_EQ (p->modelFadeActive, block < 3) << block;
    }
    // After the fade the outgoing model's gain is 0, and the lead model paired with type 2 is on.
    EXPECT_EQ (p->modelFadeGain, 0.0f);
    EXPECT_TRUE (p->jcAmpLead.on);
}

struct SwitchRun
{
    std::vector<float> output;  // left output from the block that switches back on
    // Set from the fade flag right after block 3, the block processed just after the selection is
    // changed back.
    bool fadingAfterBack = true;
};

// A processor whose chain after the amplifier keeps no memory (effects and cabinets
// off), so its output from some block on depends only on the amplifier's state. The
// model selection is changed by `change` before block 2 and by `changeBack` before
// block 3.
SwitchRun runWithSwitch (const std::function<void (Processor&)>& change,
                         const std::function<void (Processor&)>& changeBack)
{
    // Effects and both cabinets are off, so nothing after the amplifier carries memory from block
    // to block.
    auto p = makePrepared (rate, blockSize, [] (Processor& q) {
        setParameter (q, fxOn, 0.0f);
        setParameter (q, cabOn1, 0.0f);
        setParameter (q, cabOn2, 0.0f);
    });
    SwitchRun run;
    long long position = 0;
    for (int block = 0; block < 8; ++block)
    {
        // `change` and `changeBack` may be empty (the reference run passes both empty), so each is
        // tested before it is called.
        if (block == 2 && change)
            change (*p);
        if (block == 3 && changeBack)
            changeBack (*p);
        auto b = guitarBlock (position);
        process (*p, b);
        if (block == 3)
            run.fadingAfterBack = p->modelFadeActive;
        // Blocks 3 to 7 are kept: 5 x 512 = 2560 left samples.
        if (block >= 3)
            run.output.insert (run.output.end(), b.getReadPointer (0), b.getReadPointer (0) + blockSize);
    }
    // Each run, switched or not, must end on type 2, channel 0, with jcAmpClean on.
    EXPECT_EQ (p->activeModelType, 2);
    EXPECT_EQ (p->activeModelChannel, 0);
    EXPECT_TRUE (p->jcAmpClean.on);
    return run;
}

TEST (ProcessorBlock, SwitchingBackWithinTheFadeKeepsTheActiveModelRunning)
{
    // The run with no switch, which the switched runs are compared against.
    const auto reference = runWithSwitch ({}, {});
    struct Case
    {
        const char* name;
        int parameter;
        float away;
        float back;
        // When false, only the fade flag and the output length are checked, not the samples.
        bool sameAsUnswitched; // the active model saw every block of input
    };
    const Case cases[] {
        { "type C -> A -> C", ampType, 0.0f, 1.0f, true },
        { "channel Clean -> Drive -> Clean", ampChannel, 1.0f, 0.0f, true },
        { "ampOn 1 -> 0 -> 1", ampOn, 0.0f, 1.0f, false }, // the model is off for one block
    };
    for (const auto& c : cases)
    {
        const auto switched = runWithSwitch ([&] (Processor& q) { setParameter (q, c.parameter, c.away); },
                                             [&] (Processor& q) { setParameter (q, c.parameter, c.back); });
        // Switching back one block later must stop the fade, not start a new one in the opposite
        // direction.
        EXPECT_FALSE (switched.fadingAfterBack) << c.name << ": the fade is cancelled, not restarted";
        ASSERT_EQ (switched.output.size(), reference.output.size());
        if (! c.sameAsUnswitched)
            continue;
        // From the block that switches back on, the active model runs as if nothing
        // had happened: not reset, not run twice.
        for (size_t i = 0; i < reference.output.size(); ++i)
            ASSERT_EQ (switched.output[i], reference.output[i]) << c.name << " sample " << i;
    }
}

TEST (ProcessorBlock, HighQualityClearsTheFiltersAndDoublesTheModelRate)
{
    auto p = makePrepared (rate, blockSize);
    // The filters are already at twice the rate before hiq is on. Nonzero state is planted so that
    // clearing shows below.
    for (auto& filter : p->oversamplingFilters)
    {
        EXPECT_EQ (filter.sampleRate, 2.0f * static_cast<float> (rate));
        filter.stateLeft.x[0] = 0.7;
        filter.stateRight.y[3] = -0.2;
    }
    EXPECT_EQ (p->jcAmpClean.sampleRate, static_cast<float> (rate));

    // The change takes effect on the next processed block, so one silent block is run before the
    // checks.
    setParameter (*p, hiq, 1.0f);
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    process (*p, silence);

    ModuleBase* models[] { &p->mvAmpClean, &p->mvAmpLead, &p->bkvgAmpClean,
                           &p->bkvgAmpLead, &p->jcAmpClean, &p->jcAmpLead };
    for (auto* model : models)
        EXPECT_EQ (model->sampleRate, 2.0f * static_cast<float> (rate));
    for (auto& filter : p->oversamplingFilters)
        for (int k = 0; k < 6; ++k)
        {
            // All six entries of both state arrays must be zero after the switch.
            EXPECT_EQ (filter.stateLeft.x[k], 0.0);
            EXPECT_EQ (filter.stateRight.y[k], 0.0);
        }

    // Sound passes at twice the rate, and switching back returns the models to fs.
    long long position = 0;
    double energy = 0.0;
    // Twenty blocks of guitar signal must stay bounded and leave measurable energy in the left
    // output at the doubled rate.
    for (int block = 0; block < 20; ++block)
    {
        auto b = guitarBlock (position);
        process (*p, b);
        ASSERT_TRUE (allFinite (b, 4.0f));
        for (int i = 0; i < blockSize; ++i)
            energy += b.getSample (0, i) * b.getSample (0, i);
    }
    EXPECT_GT (energy, 1.0e-3);
    // Switching back also takes one block to apply.
    setParameter (*p, hiq, 0.0f);
    process (*p, silence);
    for (auto* model : models)
        EXPECT_EQ (model->sampleRate, static_cast<float> (rate));
}

TEST (ProcessorBlock, ClipLightHoldsForAboutOneSecond)
{
    struct Case
    {
        float peak;
        float limiter;
        int litBlocks;
    };
    // 512 / 44100 per block: hold times 0 .. 86 x 0.01161 are below 1.0, so 87 blocks.
    const Case cases[] { { 1.5f, 0.0f, 87 }, { 1.0f, 0.0f, 0 }, { 1.5f, 1.0f, 0 } };
    for (const auto& c : cases)
    {
        auto p = makePrepared (rate, blockSize, [&] (Processor& q) {
            setIdentityChain (q);
            setParameter (q, limiterOn, c.limiter);
        });
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        buffer.setSample (0, 100, c.peak);
        int lit = 0;
        for (int block = 0; block < 200; ++block)
        {
            process (*p, buffer);
            buffer.clear();
            // The light reads exactly 1.0 when lit.
            if (p->clipLed.load() == 1.0f)
                ++lit;
        }
        EXPECT_EQ (lit, c.litBlocks) << c.peak << " " << c.limiter;
    }
}

TEST (ProcessorBlock, StereoUserResponseTurnsAMonoChainStereo)
{
    wavtest::TempFolder folder;
    // The stereo file's right channel is the left one scaled by -0.5. The mono file has one
    // channel with gain 1.
    const auto stereoPath = writeImpulseResponse (folder, "stereo.wav", { 1.0f, -0.5f });
    const auto monoPath = writeImpulseResponse (folder, "mono.wav", { 1.0f });

    for (const auto& path : { stereoPath, monoPath })
    {
        auto p = makePrepared (rate, blockSize, [&] (Processor& q) {
            setIdentityChain (q);
            q.setIrPath (juce::String (path));
        });
        EXPECT_TRUE (p->irLoaded.load());
        EXPECT_STREQ (p->loadedIrPath, path.c_str());

        long long position = 0;
        double leftEnergy = 0.0, differenceEnergy = 0.0;
        for (int block = 0; block < 8; ++block)
        {
            auto b = guitarBlock (position);
            process (*p, b);
            ASSERT_TRUE (allFinite (b, 4.0f));
            for (int i = 0; i < blockSize; ++i)
            {
                leftEnergy += b.getSample (0, i) * b.getSample (0, i);
                // d is zero when right = -0.5 x left. Only a right channel convolved with its own
                // response gives that.
                const float d = b.getSample (0, i) + 2.0f * b.getSample (1, i); // right = -0.5 x left
                differenceEnergy += d * d;
            }
        }
        EXPECT_GT (leftEnergy, 1.0e-4);
        if (path == stereoPath)
            EXPECT_LT (differenceEnergy, 1.0e-6 * leftEnergy) << "right channel convolved with its own response";
        else
            EXPECT_GT (differenceEnergy, leftEnergy) << "a mono response keeps the right output a copy";
    }
}

TEST (ProcessorBlock, SwitchingBetweenMonoAndStereoKeepsBothOutputsBounded)
{
    // Stereo input routing on and off in an irregular pattern, default program.
    auto p = makePrepared (rate, 64);
    long long position = 0;
    unsigned pattern = 12345u;
    for (int block = 0; block < 1500; ++block)
    {
        // A linear congruential step. Bit 16 of the state picks stereo or left routing, which
        // gives the same irregular pattern on every run.
        pattern = pattern * 1103515245u + 12345u;
        setParameter (*p, inChannel, (pattern >> 16) % 2 == 0 ? 1.0f : 0.0f);
        auto b = guitarBlock (position, 2, 64);
        process (*p, b);
        ASSERT_TRUE (allFinite (b, 4.0f)) << "block " << block;
    }
}

TEST (ProcessorBlock, MonoResultIsCopiedToTheRightOutput)
{
    // The default program plus the limiter. The right output must still equal the left output
    // exactly, sample for sample.
    auto p = makePrepared (rate, blockSize, [] (Processor& q) { setParameter (q, limiterOn, 1.0f); });
    long long position = 0;
    for (int block = 0; block < 6; ++block)
    {
        auto b = guitarBlock (position);
        process (*p, b);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (b.getSample (1, i), b.getSample (0, i));
    }
}

TEST (ProcessorBlock, LongBlocksRunInSegmentsLikeShortOnes)
{
    // One block of 40000 samples gives what 16384-sample blocks give.
    const int longBlock = 40000;
    // Both processors are prepared for 512-sample blocks but get far longer ones.
    auto whole = makePrepared (rate, 512);
    auto segments = makePrepared (rate, 512);
    static_assert (Processor::workBufferLength == 16384, "the segments are the work buffers' length");

    juce::AudioBuffer<float> a (2, longBlock);
    long long position = 0;
    fillGuitar (a, position, rate);
    auto b = a;
    process (*whole, a);
    // 40000 samples split into segments of 16384, 16384 and 7232.
    for (int start = 0; start < longBlock; start += 16384)
    {
        const int n = std::min (16384, longBlock - start);
        // This JUCE constructor refers to b's own memory from sample `start`, so processing the
        // segment in place writes into b.
        juce::AudioBuffer<float> segment (b.getArrayOfWritePointers(), 2, start, n);
        process (*segments, segment);
    }
    // Bit-exact equality on the left channel: the whole block must be processed in the same
    // segments.
    for (int i = 0; i < longBlock; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
    EXPECT_TRUE (allFinite (a, 4.0f));
}
} // namespace
