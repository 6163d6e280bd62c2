#pragma once

#include "dsp/AmpModel.h"
#include "dsp/AntiAliasFilter.h"
#include "dsp/BKVGAmpClean.h"
#include "dsp/BKVGAmpLead.h"
#include "dsp/JCAmpClean.h"
#include "dsp/JCAmpLead.h"
#include "dsp/MVAmpClean.h"
#include "dsp/MVAmpLead.h"
#include "effects/NoiseGate2.h"
#include "effects/SaltmeranLimiter.h"
#include "effects/Tremolo.h"
#include "effects/cabinet/SaltmeranCabinet.h"
#include "effects/convolution/IRLoader2.h"
#include "effects/spring/Spring.h"
#include "processor/ImpulseResponseFile.h"
#include "processor/MicPadImages.h"
#include "processor/ParameterTable.h"
#include "processor/PresetHost.h"
#include "processor/ProgramRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Empty base kept for the processor's layout; it holds no data and no virtual operations.
class EndianSwap
{
};

// A linear gain glide, restarted from the current gain whenever its target changes.
// The parameter setter stores the new target and then raises `restart` (release); the
// audio thread takes the flag with an exchange (acquire) before it reads the target, so
// a change is never lost.
struct GainRamp
{
    std::int16_t counter = 2048;
    std::int16_t length = 2048;
    float increment = 0.0f;
    float gain = 0.0f;
    std::atomic<bool> restart { false };

    // One per-sample step of the glide.
    void step() noexcept
    {
        if (counter < length)
        {
            ++counter;
            gain += increment;
        }
    }

    // Audio thread: takes a requested restart; the caller reads the target after this
    // returned true, so a target stored before the flag is never missed.
    bool takeRestart() noexcept { return restart.exchange (false, std::memory_order_acquire); }

    // Starts a glide from the present gain towards `target`.
    void startTowards (float target) noexcept
    {
        increment = (target - gain) * (1.0f / static_cast<float> (length));
        counter = 0;
    }
};

// The audio processor: owns the whole signal chain by value, the 45 parameters and the
// 24 two-channel programs.
//
// Threads: processBlock on the audio thread; prepareToPlay, updateDspParameters and
// releaseResources on the host's threads; setParameter, getParameter and the program
// calls from any thread; timerCallback on the message thread. Everything shared with
// the audio thread is atomic; the audio thread never locks. prepareToPlay,
// releaseResources and each timer tick (after its look at a failed file) take turns
// under `rebuildLock`, which also guards the path the timer handed to the loader; the
// program table's path strings, the presets folder and the response's outcome are
// guarded by `pathLock`; only non-audio threads take them.
//
// Hosts may switch the processor on and off from several threads at once and around
// running blocks. So nothing a block uses is ever freed or moved (the work buffers
// live as long as the processor), and preparation first marks the processor
// unprepared and waits for a block in flight to finish before it rebuilds anything; a
// block that finds the processor unprepared outputs silence and touches nothing else.
class HollowmereSaltmeranAudioProcessor : public juce::AudioProcessor,
                                          public juce::Timer,
                                          public EndianSwap,
                                          public PresetHost
{
public:
    static constexpr int numPrograms = ProgramRecord::numPrograms;
    // Length of work buffers 0 and 1 (2 and 3 are twice as long), which bounds the
    // segments a block is processed in.
    static constexpr int workBufferLength = 16384;
    static constexpr int noModel = 3; // the selection pair 3, 3: amplifier off

    HollowmereSaltmeranAudioProcessor();
    ~HollowmereSaltmeranAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // The main input and output are mono or stereo each.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // The sixteen microphone-pad strips an editor borrows: each decoded when an editor first
    // asks for it, shared by every instance, released with the last handle (none at construction).
    MicPadImages::Handle micPadImages() const { return MicPadImages::acquire(); }

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override { return ParameterTable::count; }
    const juce::String getParameterName (int index) override;
    using juce::AudioProcessor::getParameterName;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    using juce::AudioProcessor::getParameterText;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return currentProgram.load(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // juce::Timer: every 50 ms on the message thread.
    void timerCallback() override;

    //==============================================================================
    // Programs and paths.
    void initialisePrograms();
    void copyChannel (int from, int to);
    void setIrPath (const juce::String& path);
    juce::String getIrPath() const;
    juce::String getChannelIrPath (int channel) const;
    void setPresetPath (const juce::String& path);
    juce::String getPresetPath() const;
    juce::String getChannelPresetPath (int channel) const;

    // The active channel of the current program (0 "A", 1 "B").
    int getActiveChannel() const noexcept;
    // Writes the active channel of the current program; the caller re-sends the values.
    void setActiveChannel (int channel) noexcept;

    // One stored value of the table (program 0..23, channel 0..1, index 0..44), read
    // and written whole; out-of-range arguments read 0.0 and write nothing.
    float getProgramValue (int program, int channel, int index) const noexcept;
    void setProgramValue (int program, int channel, int index, float value) noexcept;

    // Pushes every stored value into the DSP objects at once (end of prepareToPlay).
    void updateDspParameters();

    // Prepares one amplifier model (type 1..3, channel 1..2) for use.
    void updateAmpModel (int type, int channel);

    // The value a setter stores for `value` at `index`: non-finite values keep the
    // parameter's current value, everything else is limited to 0..1.
    float sanitisedValue (int index, float value) const noexcept;

    // What the latest load of the active channel's stored impulse response came to: its
    // path and why it gave no response (`none` when it is in use, and for no path).
    struct ImpulseResponseOutcome
    {
        juce::String path;
        ImpulseResponseFile::Problem problem = ImpulseResponseFile::Problem::none;
    };
    // A stored impulse-response path that could not be loaded. The path stays stored;
    // the program plays as if it had none until the path changes or the file does.
    using ImpulseResponseFailure = ImpulseResponseOutcome;
    // The latest such failure that no editor has shown yet, taken (cleared) by the
    // call; nothing when there is none or when a later load replaced it. Not for the
    // audio thread.
    std::optional<ImpulseResponseFailure> takeImpulseResponseFailure();
    // Why the active channel's stored impulse response is not in use; `none` while it
    // is, and while there is none.
    ImpulseResponseFile::Problem getImpulseResponseProblem() const noexcept { return irProblem.load(); }
    // The latest load's outcome, and how many loads there have been (a cheap look for
    // whether the outcome may have changed). Not for the audio thread.
    ImpulseResponseOutcome getImpulseResponseOutcome() const;
    std::uint32_t getImpulseResponseLoadCount() const noexcept { return irLoadCount.load (std::memory_order_acquire); }

    // How the timer looks again at the file of a stored response that failed, to load it
    // once it is put back, copied in full or made readable: at most once per `interval`
    // by the clock `now`, through `probe`, and outside rebuildLock, so that a file on a
    // folder that does not answer holds up neither prepareToPlay nor releaseResources.
    // Message thread; tests replace the clock and the probe before the timer runs.
    struct ImpulseResponseRetry
    {
        using Clock = std::chrono::steady_clock;
        Clock::duration interval = std::chrono::seconds (1);
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<ImpulseResponseFile::Signature (const juce::String&)> probe = ImpulseResponseFile::signatureOf;
    };
    ImpulseResponseRetry irRetry;

    const std::vector<float>& getWorkBuffer (int index) const { return workBuffers[index]; }

    // True from the end of prepareToPlay until the next releaseResources or
    // prepareToPlay starts; blocks are processed only while it is set.
    bool isPrepared() const noexcept { return prepared.load(); }

    //==============================================================================
    // PresetHost: what the preset, state and text code reaches.
    int getStoredActiveChannel (int program) const override;
    void setStoredActiveChannel (int program, int channel) override;
    float getStoredValue (int program, int channel, int parameter) const override;
    void setStoredValue (int program, int channel, int parameter, float value) override;
    juce::String getStoredPresetPath (int program, int channel) const override;
    void setStoredPresetPath (int program, int channel, const juce::String& path) override;
    juce::String getStoredIrPath (int program, int channel) const override;
    void setStoredIrPath (int program, int channel, const juce::String& path) override;
    int getCurrentProgramIndex() const override { return currentProgram.load(); }
    void selectProgram (int program) override { setCurrentProgram (program); }
    float getParameterValue (int parameter) const override;
    void setParameterNotifyingHostValue (int parameter, float value) override;
    juce::String getActiveIrPath() const override { return getIrPath(); }
    void setActiveIrPath (const juce::String& path) override { setIrPath (path); }
    float getCurrentValue (int parameter) const override;
    void raiseParametersChanged() override { parametersChanged = true; }
    void raiseIrPathChanged() override { irPathChanged = true; }
    void setCabinetPanelVisible (bool visible) override { cabinetPanelVisible = visible; }
    bool isHostBigEndian() const override { return hostIsBigEndian; }
    juce::File getPresetsFolder() const override;
    // Points the presets folder elsewhere (tests use a temporary folder).
    void setPresetsFolder (const juce::File& folder);

    //==============================================================================
    // Preset files, for the editor's preset menu and dialogs (message thread).
    // Applies a preset file to the current program's active channel: 0 not a preset,
    // 1 loaded, 2 a preset of another product, 4 loaded but written by a newer version,
    // 6 an older binary preset loaded.
    int loadPresetFile (const juce::File& file);
    // True when a parsed preset-file document differs from the current channel; the
    // document is consumed.
    bool presetXmlDiffers (std::unique_ptr<juce::XmlElement> document) const;
    // True when `file` is an older binary preset whose values differ from the current channel.
    bool legacyPresetDiffers (const juce::File& file) const;
    // Writes the current program's active channel to `file` as a preset; false on failure.
    bool savePreset (const juce::File& file) const;

    //==============================================================================
    // Parameter storage: the program table and the value arrays.
    ProgramRecord programs[numPrograms];
    std::atomic<int> currentProgram { 0 };
    std::atomic<float> currentValues[ParameterTable::count];
    std::atomic<float> appliedValues[ParameterTable::count];
    std::atomic<bool> cabinetPanelVisible { true };
    std::atomic<bool> cabinetNeedsUpdate { false };
    bool hostIsBigEndian = false;

    // Flags raised for the editor; its timer takes each with exchange (false).
    std::atomic<bool> presetJustLoaded { false };
    std::atomic<bool> parametersChanged { false };
    std::atomic<bool> channelChanged { false };
    std::atomic<bool> cabinet1Changed { false };
    std::atomic<bool> cabinet2Changed { false };
    std::atomic<bool> cabinetModeChanged { false };
    std::atomic<bool> mic1Changed { false };
    std::atomic<bool> mic2Changed { false };
    std::atomic<bool> irPathChanged { false };

    // Meters read by the editor.
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> clipLed { 0.0f };

    //==============================================================================
    // Signal chain, in processing order.
    GainRamp inputRamp;
    float inputLevelDecay = 1.0f;
    NoiseGate2 noiseGate;
    AntiAliasFilter oversamplingFilters[4];
    MVAmpClean mvAmpClean;
    MVAmpLead mvAmpLead;
    BKVGAmpClean bkvgAmpClean;
    BKVGAmpLead bkvgAmpLead;
    JCAmpClean jcAmpClean;
    JCAmpLead jcAmpLead;
    // The six models in the order of their model index without the empty third channel:
    // type "A" clean, drive, "B" clean, drive, "C" clean, drive.
    const AmpModel ampModels[6] { AmpModel::of (mvAmpClean),   AmpModel::of (mvAmpLead),
                                  AmpModel::of (bkvgAmpClean), AmpModel::of (bkvgAmpLead),
                                  AmpModel::of (jcAmpClean),   AmpModel::of (jcAmpLead) };

    // Model selection: type 0..2 and channel 0..1, or the pair 3, 3 for no amplifier.
    std::int16_t activeModelType = 2, activeModelChannel = 0;
    std::int16_t incomingModelType = 2, incomingModelChannel = 0;
    std::int16_t requestedModelType = 2, requestedModelChannel = 0;
    bool modelFadeActive = false;
    float modelFadeGain = 1.0f;
    float modelFadeIncrement = 0.0f;
    float modelFadeLength = 1102.0f;

    Tremolo tremolo;
    float lastTempo = 120.0f;
    Spring spring;
    SaltmeranCabinet cabinet;
    IRLoader2 irLoader;
    char loadedIrPath[IRLoader2::maxPathBytes + 1] {};
    std::atomic<bool> irLoaded { false };
    GainRamp outputRamp;
    SaltmeranLimiter limiter;
    float clipHoldTime = 1.0f;
    float clipHoldStep = 0.0f;

private:
    struct Block
    {
        float* left;
        float* right;   // null when the buffer has one channel only
        int numSamples;
        bool stereoIn;  // more than one input channel
        bool stereoOut; // more than one output channel
    };

    // Model index type x 3 + channel of a pair, or -1 when it names no model.
    static int modelIndexOf (int type, int channel) noexcept;
    // The model of a model index, or null when the index names none.
    const AmpModel* modelAt (int index) const noexcept;
    // The knob that parameter ampGain .. ampMaster sets.
    static AmpKnob knobOf (int parameter) noexcept { return static_cast<AmpKnob> (parameter - ampGain); }
    void markModelValuesApplied() noexcept;

    // Tells the host and the other listeners of the processor's current value at `parameter`,
    // unless this thread is restoring a state block the host handed in.
    void notifyHost (int parameter);

    bool changed (int index) const noexcept;
    void markApplied (int index) noexcept;

    void writeCabinetParameter (int index, float value);
    void applyOversamplingRate (bool highQuality);
    void applyGateChanges();

    // Marks the processor unprepared and waits until no block is running.
    // Caller holds rebuildLock.
    void haltBlocks() noexcept;

    void processSegment (const Block& block);
    void decayMeter (int numSamples) noexcept;
    bool routeInput (Block& block) noexcept;
    void applyInputGain (const Block& block, bool stereo) noexcept;
    void runActiveModel (const Block& block, bool stereo, bool highQuality);
    void updateRequestedModel() noexcept;
    void runModelCrossfade (const Block& block, bool stereo, bool highQuality);
    void runEffects (const Block& block, bool stereo);
    bool runCabinetAndResponse (const Block& block, bool stereo);
    void applyOutputGain (const Block& block, bool stereo) noexcept;

    // After a stage: true when it left the block finite. Otherwise the block (both
    // channels in stereo) is silenced and false returned; the caller resets the stage.
    static bool keepsFinite (const Block& block, bool stereo) noexcept;
    // Clears a model's state and prepares it afresh, with its oversampling filters.
    void resetModelAfterFault (int type, int channel, AntiAliasFilter& up, AntiAliasFilter& down);

    void upsample (AntiAliasFilter& filter, const float* left, const float* right, int numSamples, bool stereo) noexcept;
    void downsample (AntiAliasFilter& filter, float* left, float* right, int numSamples, bool stereo) noexcept;

    // Loads the active channel's impulse response when its path or "autoResample"
    // changed since the last load, or, given `changedFile`, the path that failed whose
    // file the timer found changed. Caller holds rebuildLock.
    void reloadImpulseResponseIfNeeded (bool force, const juce::String& changedFile = {});
    // The timer's look at the file of the path that failed (irRetry), without any lock
    // held: the path when its file changed since the failure, else empty. Message thread.
    juce::String probeFailedImpulseResponse();
    // Hands `path` to the loader and returns why it gave no response; block processing
    // runs the loader only when it took the file. `seen` is the file's signature as the
    // check found it. Caller holds rebuildLock.
    ImpulseResponseFile::Problem loadImpulseResponse (const juce::String& path, ImpulseResponseFile::Signature& seen);
    // Records the outcome of a load (with the signature of a file that failed); a failure
    // is kept for the editor when `report`.
    void noteImpulseResponseOutcome (const juce::String& path, ImpulseResponseFile::Problem problem,
                                     const ImpulseResponseFile::Signature& seen, bool report);

    // Scratch of the amplifier stage, allocated with the processor and never resized:
    // 0 and 1 hold workBufferLength samples, 2 and 3 twice that.
    std::vector<float> workBuffers[4];
    std::atomic<bool> prepared { false };
    std::atomic<int> blocksRunning { 0 };
    float preparedSampleRate = 0.0f;
    juce::String handledIrPath; // last path handed to the loader (or refused); under rebuildLock
    bool irPathHandled = false;
    std::atomic<ImpulseResponseFile::Problem> irProblem { ImpulseResponseFile::Problem::none };
    ImpulseResponseOutcome irOutcome;                   // under pathLock
    ImpulseResponseFile::Signature irProblemSignature; // the failed file as it was; under pathLock
    std::atomic<std::uint32_t> irLoadCount { 0 };       // raised after irOutcome is written
    std::optional<ImpulseResponseRetry::Clock::time_point> lastIrProbe; // message thread
    std::optional<ImpulseResponseFailure> unreportedIrFailure; // under pathLock
    juce::File presetsFolder; // under pathLock

    std::mutex rebuildLock;
    mutable std::mutex pathLock;
    // Held through the whole timer callback, its look at a failed file included (it takes
    // rebuildLock only after that look). The destructor stops the timer and then takes
    // this lock, so a callback that has already begun ends before any member goes. That
    // is all it guarantees: the framework calls a due callback on the message thread
    // after letting go of its own timer lock, so stopTimer cannot hold back a tick picked
    // just before it, and this lock cannot either. No such tick exists where the
    // processor is destroyed: the application destroys it on the message thread itself,
    // and the plug-in's wrapper destroys it holding the message manager's lock, which
    // keeps the message thread between two messages (a tick runs inside one). The host's
    // entry points never take this lock.
    std::mutex timerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HollowmereSaltmeranAudioProcessor)
};
