/*
 * Checks the Processor's lifecycle: preparation and release, the sizes and coefficients derived
 * from rate and block size, and the work buffers that never move. It also covers how parameter
 * values reach the DSP modules, the timer that rebuilds cabinets and loads response files, host
 * tempo, bus layouts and fixed answers to the host. Several cases rely on one order of calls. A
 * parameter change is picked up by timerCallback, which leaves a response waiting, and the next
 * processed block takes it over (runOneBlock). The assertions inspect public fields after each
 * step.
 */
#include "ProcessorTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace proctest;

namespace
{
// Writes a 256-sample float WAV file with two taps, 0.9 at sample 3 and -0.3 at sample 4. Its rate
// of 48000 differs from the 44100 of the processors that load it. The channel count is left at
// WavFormat's default.
std::string writeMonoResponse (const wavtest::TempFolder& folder, const std::string& name)
{
    std::vector<float> samples (256, 0.0f);
    samples[3] = 0.9f;
    samples[4] = -0.3f;
    wavtest::WavFormat format;
    format.audioFormat = 3;
    format.bits = 32;
    format.sampleRate = 48000;
    return folder.write (name, wavtest::wavFile (format, wavtest::floatSamples (samples)));
}

// Unlike the block file's version, the rate is a parameter here and there are always two channels.
juce::AudioBuffer<float> guitarBlock (long long& position, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    fillGuitar (buffer, position, sampleRate);
    return buffer;
}

// The audio thread's take-over of a waiting response, as the next block does it.
void runOneBlock (Processor& p)
{
    // A short silent block. Its content does not matter; only what the block does to the
    // processor's state is tested.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    process (p, buffer);
}

TEST (ProcessorLifecycle, PrepareAt44100With512)
{
    auto p = makePrepared (44100.0, 512);
    // At 44100 the ramps are 2048 samples long and start idle, with counter equal to length.
    EXPECT_EQ (p->inputRamp.length, 2048);
    EXPECT_EQ (p->inputRamp.counter, 2048);
    EXPECT_EQ (p->outputRamp.length, 2048);
    EXPECT_EQ (p->outputRamp.counter, 2048);
    EXPECT_TRUE (p->isPrepared());
    EXPECT_EQ (p->getWorkBuffer (0).size(), 16384u);
    EXPECT_EQ (p->getWorkBuffer (1).size(), 16384u);
    // Buffers 2 and 3 are twice as long as buffers 0 and 1.
    EXPECT_EQ (p->getWorkBuffer (2).size(), 32768u);
    EXPECT_EQ (p->getWorkBuffer (3).size(), 32768u);
    EXPECT_EQ (p->modelFadeLength, 1102.0f);
    // The clip hold advances by one block's duration per block: 512 / 44100, about 0.01161 s.
    EXPECT_EQ (p->clipHoldStep, 512.0f / 44100.0f);
    // The meter halves over 22050 samples, half a second at 44100.
    EXPECT_EQ (p->inputLevelDecay, std::pow (0.5f, 1.0f / 22050.0f));
    EXPECT_EQ (p->inputLevel.load(), 0.0f);
    for (auto& filter : p->oversamplingFilters)
    {
        // The oversampling filters run at twice the host rate, 88200, whether or not hiq is on.
        EXPECT_EQ (filter.sampleRate, 88200.0f);
        EXPECT_EQ (filter.mode, 3);
    }
    EXPECT_EQ (p->jcAmpClean.sampleRate, 44100.0f);
    EXPECT_EQ (p->noiseGate.sampleRate, 44100.0f);
    EXPECT_EQ (p->limiter.sampleRate, 44100.0f);

    p->releaseResources();
    EXPECT_FALSE (p->isPrepared());
    EXPECT_EQ (p->getWorkBuffer (2).size(), 32768u); // kept: a block may still be running
}

TEST (ProcessorLifecycle, RampLengthAndBuffersFollowRateAndBlockSize)
{
    struct Case
    {
        double rate;
        int block;
        int rampLength;
    };
    // The ramp length doubles at each rate boundary: 1024 below about 34000, then 2048, 4096 from
    // 68000 and 8192 from 136000, with 384000 still at 8192. A block size of 20000 does not change
    // it.
    const Case cases[] {
        { 33999.0, 512, 1024 }, { 34050.0, 512, 2048 },  { 67999.0, 64, 2048 }, { 68000.0, 64, 4096 },
        { 135999.0, 64, 4096 }, { 136000.0, 64, 8192 }, { 384000.0, 64, 8192 }, { 44100.0, 20000, 2048 },
    };
    Processor p;
    for (const auto& c : cases)
    {
        p.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (p.inputRamp.length, c.rampLength) << c.rate;
        EXPECT_EQ (p.outputRamp.counter, c.rampLength) << c.rate;
        // The model fade is 25 ms rounded down. For example, 44100 gives 1102.
        EXPECT_EQ (p.modelFadeLength, std::floor (0.025f * static_cast<float> (c.rate))) << c.rate;
    }
}

// Host threads may prepare or release while a block runs on the audio thread, so the
// work buffers are made once with the processor and never freed, resized or moved:
// blocks longer than them run in segments.
TEST (ProcessorLifecycle, WorkBuffersNeverMove)
{
    Processor p;
    // Addresses are taken before any preparation. Every later call must leave them unchanged.
    const float* places[4];
    for (int i = 0; i < 4; ++i)
    {
        places[i] = p.getWorkBuffer (i).data();
        EXPECT_EQ (p.getWorkBuffer (i).size(), i < 2 ? 16384u : 32768u) << i;
    }

    const auto expectInPlace = [&] (const char* when) {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (p.getWorkBuffer (i).data(), places[i]) << i << ' ' << when;
            EXPECT_EQ (p.getWorkBuffer (i).size(), i < 2 ? 16384u : 32768u) << i << ' ' << when;
        }
    };
    long long position = 0;
    // hiq is on while blocks of 512, 20000 and 64 samples run. The 20000-sample block is longer
    // than buffers 0 and 1.
    setParameter (p, hiq, 1.0f);
    for (int blockSize : { 512, 20000, 64 })
    {
        // The channel layout and rate are set before each preparation, so the blocks processed
        // below match it.
        p.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        p.prepareToPlay (48000.0, blockSize);
        expectInPlace ("after prepareToPlay");
        auto b = guitarBlock (position, blockSize, 48000.0);
        process (p, b);
        EXPECT_TRUE (allFinite (b, 8.0f)) << blockSize;
        p.releaseResources();
        expectInPlace ("after releaseResources");
    }

    // Preparing clears what the last blocks left in them.
    p.prepareToPlay (48000.0, 64);
    for (int i = 0; i < 4; ++i)
        for (float x : p.getWorkBuffer (i))
            ASSERT_EQ (x, 0.0f) << i;
}

// Before the first prepareToPlay and after releaseResources a block is silent and
// changes nothing; prepared again, the processor sounds again.
TEST (ProcessorLifecycle, BlocksAreSilentUnlessPrepared)
{
    const auto energyOf = [] (const juce::AudioBuffer<float>& b) {
        double energy = 0.0;
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                energy += double (b.getSample (c, i)) * b.getSample (c, i);
        return energy;
    };
    Processor p;
    p.setPlayConfigDetails (2, 2, 44100.0, 256);
    long long position = 0;
    // The meter reading before any block, which an unprepared block must leave unchanged.
    const float levelBefore = p.inputLevel.load();

    auto unprepared = guitarBlock (position, 256, 44100.0);
    ASSERT_GT (energyOf (unprepared), 0.0);
    process (p, unprepared);
    // An unprepared block writes silence over its input, not a pass-through.
    EXPECT_EQ (energyOf (unprepared), 0.0);
    EXPECT_EQ (p.inputLevel.load(), levelBefore);

    p.prepareToPlay (44100.0, 256);
    auto prepared = guitarBlock (position, 256, 44100.0);
    process (p, prepared);
    EXPECT_GT (energyOf (prepared), 0.0);

    p.releaseResources();
    auto released = guitarBlock (position, 256, 44100.0);
    process (p, released);
    EXPECT_EQ (energyOf (released), 0.0);

    p.prepareToPlay (44100.0, 256);
    auto again = guitarBlock (position, 256, 44100.0);
    process (p, again);
    EXPECT_GT (energyOf (again), 0.0);
    EXPECT_TRUE (allFinite (again, 8.0f));
}

TEST (ProcessorLifecycle, UpdateDspParametersPushesEveryValue)
{
    auto p = makePrepared (48000.0, 256, [] (Processor& q) {
        setParameter (q, inputVol, 0.3f);
        setParameter (q, gateOn, 0.2f);
        setParameter (q, gateThr, 0.5f);
        setParameter (q, gateAtt, 0.25f);
        setParameter (q, gateDec, 0.75f);
        setParameter (q, hiq, 1.0f);
        setParameter (q, ampOn, 0.5f); // selects a model whose `on` is false
        setParameter (q, ampType, 0.0f);
        setParameter (q, ampChannel, 1.0f);
        setParameter (q, ampGain, 0.9f);
        setParameter (q, ampPresence, 0.1f);
        setParameter (q, fxSync, 1.0f);
        setParameter (q, fxSpeed, 0.5f);
        setParameter (q, fxDepth, 0.6f);
        setParameter (q, fxReverb, 0.2f);
        setParameter (q, cabIrType, 0.4f);
        setParameter (q, micVol2, 0.7f);
        setParameter (q, outputVol, 0.8f);
        setParameter (q, limiterOn, 1.0f);
    });

    // The input gain is twice inputVol: 2 x 0.3 = 0.6. It is applied at once, with the ramp idle
    // and no restart pending.
    EXPECT_EQ (p->inputRamp.gain, 0.6f);
    EXPECT_EQ (p->inputRamp.counter, p->inputRamp.length);
    EXPECT_FALSE (p->inputRamp.restart.load());
    EXPECT_EQ (p->outputRamp.gain, 0.8f);
    EXPECT_FALSE (p->outputRamp.restart.load());

    // A switch value of 0.2 reads as on (1.0).
    EXPECT_EQ (p->noiseGate.params[0].load(), 1.0f);
    EXPECT_TRUE (p->noiseGate.on.load());
    // The threshold is the cube of the parameter value: 0.5^3 = 0.125.
    EXPECT_EQ (p->noiseGate.threshold, static_cast<double> (0.5f * 0.5f * 0.5f));
    // Attack and decay coefficients use ranges of 99 and 999 at the 48000 rate.
    EXPECT_EQ (p->noiseGate.attackCoefficient, NoiseGate2::timeCoefficient (0.25f, 99.0f, 48000.0f));
    EXPECT_EQ (p->noiseGate.decayCoefficient, NoiseGate2::timeCoefficient (0.75f, 999.0f, 48000.0f));

    // "hiq": models at twice the rate; model "A" Drive prepared with its knobs, off.
    EXPECT_EQ (p->mvAmpLead.sampleRate, 96000.0f);
    EXPECT_EQ (p->bkvgAmpClean.sampleRate, 96000.0f);
    // The selection applies at preparation without a fade: type 0, channel 1 is active at once,
    // and the model stays off because ampOn is 0.5.
    EXPECT_EQ (p->activeModelType, 0);
    EXPECT_EQ (p->activeModelChannel, 1);
    EXPECT_EQ (p->incomingModelType, 0);
    EXPECT_EQ (p->requestedModelChannel, 1);
    EXPECT_FALSE (p->modelFadeActive);
    EXPECT_FALSE (p->mvAmpLead.on);
    EXPECT_EQ (p->mvAmpLead.gainStage.gain, 0.9f);
    EXPECT_EQ (p->mvAmpLead.masterPresence.presence, 0.1f);
    // A knob not set here keeps the parameter table's default.
    EXPECT_EQ (p->mvAmpLead.toneStack.low, ParameterTable::defaultValue (ampLow));

    EXPECT_TRUE (p->tremolo.sync);
    EXPECT_EQ (p->tremolo.speed, 0.5f);
    EXPECT_EQ (p->tremolo.depth, 0.6f);
    EXPECT_TRUE (p->tremolo.on);
    EXPECT_TRUE (p->spring.on);
    EXPECT_EQ (p->spring.mix, 0.2f);

    EXPECT_EQ (p->cabinet.stereo.load(), 1.0f); // ceil (0.4)
    EXPECT_EQ (p->cabinet.micVolume2.load(), 0.7f);
    EXPECT_EQ (p->cabinet.cabType2.load(), 0.75f);
    // Preparation builds the cabinet response and clears the update flag. The response waits until
    // a block takes it over.
    EXPECT_FALSE (p->cabinetNeedsUpdate.load());
    EXPECT_TRUE (p->cabinet.isResponsePending());

    EXPECT_TRUE (p->limiter.on.load());
    EXPECT_EQ (p->clipLed.load(), 0.0f);
    // clipHoldTime starts at 1.0 with the light dark.
    EXPECT_EQ (p->clipHoldTime, 1.0f);
    // After preparation, every one of the 45 applied values equals its current value.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ (p->appliedValues[i].load(), p->currentValues[i].load()) << i;
}

TEST (ProcessorLifecycle, AmplifierOffSelectsNoModel)
{
    auto p = makePrepared (44100.0, 512, [] (Processor& q) { setParameter (q, ampOn, 0.0f); });
    EXPECT_EQ (p->activeModelType, Processor::noModel);
    EXPECT_EQ (p->activeModelChannel, Processor::noModel);
    EXPECT_EQ (p->jcAmpClean.sampleRate, 44100.0f) << "the selected model is prepared even while off";
}

TEST (ProcessorLifecycle, TimerRebuildsTheCabinetOnlyWhileOneIsOn)
{
    auto p = makePrepared (44100.0, 512);
    // Takes over the response left waiting by preparation, so the checks below start with nothing
    // pending.
    runOneBlock (*p);
    ASSERT_FALSE (p->cabinet.isResponsePending());

    // A cabinet parameter change only raises the flag. The build happens in timerCallback, and the
    // next block takes the result over.
    setParameter (*p, cabType1, 0.5f);
    EXPECT_TRUE (p->cabinetNeedsUpdate.load());
    p->timerCallback();
    EXPECT_FALSE (p->cabinetNeedsUpdate.load());
    EXPECT_TRUE (p->cabinet.isResponsePending());
    runOneBlock (*p);
    EXPECT_FALSE (p->cabinet.isResponsePending());

    // Both cabinets off: a change is not built ...
    setParameter (*p, cabOn1, 0.0f);
    setParameter (*p, cabOn2, 0.0f);
    p->timerCallback();
    setParameter (*p, micType1, 1.0f);
    p->timerCallback();
    EXPECT_FALSE (p->cabinetNeedsUpdate.load());
    EXPECT_FALSE (p->cabinet.isResponsePending());
    // ... until one is switched on again.
    setParameter (*p, cabOn2, 1.0f);
    p->timerCallback();
    EXPECT_TRUE (p->cabinet.isResponsePending());
    EXPECT_EQ (p->cabinet.micType1.load(), 1.0f);
}

TEST (ProcessorLifecycle, TimerLoadsTheResponseOnceAndAgainForAutoResample)
{
    wavtest::TempFolder folder;
    const auto path = writeMonoResponse (folder, "cab.wav");
    auto p = makePrepared (44100.0, 512);
    runOneBlock (*p);
    EXPECT_FALSE (p->irLoaded.load());

    p->setIrPath (juce::String (path));
    // One tick loads the file, records its path in both places and leaves the response waiting in
    // handOver.
    p->timerCallback();
    EXPECT_TRUE (p->irLoaded.load());
    EXPECT_STREQ (p->loadedIrPath, path.c_str());
    EXPECT_STREQ (p->irLoader.irPath, path.c_str());
    EXPECT_FALSE (p->irLoader.autoResample);
    EXPECT_TRUE (p->irLoader.handOver.isReady());
    // The block takes over the waiting response, which empties handOver.
    runOneBlock (*p);

    // Nothing changed: nothing is loaded again.
    p->timerCallback();
    EXPECT_FALSE (p->irLoader.handOver.isReady());

    // Only "autoResample" changed: the same file again, resampled.
    setParameter (*p, autoResample, 1.0f);
    p->timerCallback();
    EXPECT_TRUE (p->irLoader.autoResample);
    EXPECT_TRUE (p->irLoader.handOver.isReady());
    EXPECT_EQ (p->appliedValues[autoResample].load(), 1.0f);
    runOneBlock (*p);

    // An empty path: the loader falls silent and block processing leaves it out.
    p->setIrPath ({});
    p->timerCallback();
    EXPECT_FALSE (p->irLoaded.load());
    EXPECT_EQ (p->loadedIrPath[0], '\0');
}

TEST (ProcessorLifecycle, UnsafeResponsePathsAreRefusedOnce)
{
    wavtest::TempFolder folder;
    const auto good = writeMonoResponse (folder, "good.wav");
    const auto fifo = folder.file ("pipe.wav");
    // mkfifo returns 0 on success. The named pipe stands for a path that is neither a regular file
    // nor a device.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    // A path of more than 300 characters.
    const std::string tooLong = "/" + std::string (300, 'a') + ".wav";

    EXPECT_EQ (ImpulseResponseFile::check (juce::String (good)), ImpulseResponseFile::Problem::none);
    // A relative path, a directory, two device files, the pipe, the long path and a file that does
    // not exist.
    const std::string refused[] { "relative/response.wav", folder.path.string(), "/dev/null", "/dev/zero",
                                  fifo, tooLong, folder.file ("missing.wav") };
    for (const auto& path : refused)
    {
        EXPECT_NE (ImpulseResponseFile::check (juce::String (path)), ImpulseResponseFile::Problem::none) << path;

        auto p = makePrepared (44100.0, 512);
        runOneBlock (*p);
        p->setIrPath (juce::String (path));
        p->timerCallback();
        EXPECT_EQ (p->loadedIrPath[0], '\0') << path;
        EXPECT_EQ (p->irLoader.irPath[0], '\0') << path;
        // Block processing leaves the loader out for a refused path; its waiting
        // (silent) response is taken over by hand here, so that a new load would show.
        EXPECT_FALSE (p->irLoaded.load()) << path;
        std::vector<float> silence (64, 0.0f);
        // Takes over the waiting silent response by hand, the way a block would.
        p->irLoader.processMono (silence.data(), 64);
        // Remembered as handled: the next ticks do not try it again.
        p->timerCallback();
        p->timerCallback();
        EXPECT_FALSE (p->irLoader.handOver.isReady()) << path;
    }
}

TEST (ProcessorLifecycle, HostTempoReachesTheTremoloOnlyWhenValid)
{
    struct FixedPlayHead : juce::AudioPlayHead
    {
        // Returns no position, a position without tempo, or a position with the given bpm,
        // depending on the flags.
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};
            PositionInfo info;
            if (hasTempo)
                info.setBpm (bpm);
            return info;
        }
        bool hasPosition = true;
        bool hasTempo = true;
        double bpm = 90.0;
    };

    FixedPlayHead head;
    auto p = makePrepared (44100.0, 512);
    p->setPlayHead (&head);
    runOneBlock (*p);
    // A valid tempo from the host reaches the tremolo on the next block.
    EXPECT_EQ (p->tremolo.bpm, 90.0f);

    struct Case
    {
        bool hasPosition;
        bool hasTempo;
        double bpm;
        float expected;
    };
    // The cases run in order on one processor. Zero, negative, NaN and infinite tempos, a missing
    // tempo and a missing position all keep the last valid 90. Only 132.5 replaces it.
    const Case cases[] {
        { true, true, 0.0, 90.0f },
        { true, true, -20.0, 90.0f },
        { true, true, std::nan (""), 90.0f },
        { true, true, HUGE_VAL, 90.0f },
        { true, false, 140.0, 90.0f },
        { false, true, 140.0, 90.0f },
        { true, true, 132.5, 132.5f },
    };
    for (const auto& c : cases)
    {
        head.hasPosition = c.hasPosition;
        head.hasTempo = c.hasTempo;
        head.bpm = c.bpm;
        runOneBlock (*p);
        EXPECT_EQ (p->tremolo.bpm, c.expected) << c.bpm;
        // lastTempo keeps the same value that the tremolo receives.
        EXPECT_EQ (p->lastTempo, c.expected) << c.bpm;
    }
    p->setPlayHead (nullptr);
}
} // namespace

namespace
{
TEST (ProcessorLifecycle, BusesAreMonoOrStereo)
{
    Processor p;
    // The default layout is two channels in and two out.
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getMaxSupportedChannels (64), 2);
    EXPECT_EQ (p.getBus (false, 0)->getMaxSupportedChannels (64), 2);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input;
        Set output;
        bool supported;
    };
    // Mono or stereo on either side is accepted. Any other channel set, or a disabled input, is
    // refused.
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true },  { Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },      { Set::stereo(), Set::mono(), true },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::quadraphonic(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.input.getDescription() << " / " << c.output.getDescription();
    }
}

TEST (ProcessorLifecycle, FixedAnswersToTheHost)
{
    Processor p;
    EXPECT_TRUE (p.getName() == "Talven Hollowmere Saltmeran");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    // Reporting false here tells the host it must keep calling the processor during silent input.
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getNumPrograms(), 24);
    // The channel-name and stereo-pair calls are deprecated in JUCE, so their warnings are
    // silenced here.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_TRUE (p.getInputChannelName (0) == "1");
    EXPECT_TRUE (p.getOutputChannelName (1) == "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (7));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    EXPECT_TRUE (p.hasEditor());
    // The editor for this processor, at its fixed size; the caller owns it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &p);
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 500);
}
} // namespace
