/*
 * Implements the plug-in processor: a table of programs, each with two channels of parameter
 * values and file paths, plus the live signal chain those values drive. Parameter changes from the
 * host or editor land in the table and in currentValues. Each group is pushed into its DSP stage
 * only when it differs from appliedValues, which records what a stage last received. prepareToPlay
 * rebuilds every stage from currentValues under rebuildLock after haltBlocks has stopped all
 * blocks. A 50 ms timer rebuilds the cabinet and reloads or retries the user impulse response,
 * whose outcome is kept for the editor under pathLock. The program table's plain fields are read
 * and written whole through relaxed atomics.
 */
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "editor/X11WindowManagerAtoms.h"

#include "processor/LegacyPresets.h"
#include "processor/PresetFiles.h"

#include "dsp/SampleRateBands.h"
#include "processor/HostState.h"
#include "processor/ParameterTexts.h"
#include "processor/PresetPaths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace
{
// Whole-value atomic access to the plain fields of the program table, which the
// host's and the message thread share.
template <typename T>
T loadWhole (const T& field) noexcept
{
    // The generic GCC builtin copies the whole object, so a reader never sees a half-written
    // value. Relaxed order gives no ordering against other fields.
    T value;
    __atomic_load (&field, &value, __ATOMIC_RELAXED);
    return value;
}

// The store counterpart of loadWhole, also relaxed: each field is published on its own, with no
// order relative to other fields.
template <typename T>
void storeWhole (T& field, T value) noexcept
{
    __atomic_store (&field, &value, __ATOMIC_RELAXED);
}

// Any value but 1 maps to channel 0, so 2, -1 or a corrupt stored number all select the first
// channel.
int validChannel (int channel) noexcept { return channel == 1 ? 1 : 0; }

// Where setParameter writes the cabinet parameters 22 ("cabIrType") to 41 ("micRatio"):
// the cabinet's element and whether the element receives ceil (value).
struct CabinetWrite
{
    // The cabinet element index passed to SaltmeranCabinet::setParameterValue.
    int element;
    // True for switch-like elements, where any value above 0 up to 1 becomes 1 and exactly 0 stays
    // 0.
    bool ceiled;
};

// Indexed by parameter minus cabIrType, so the entries must stay in parameter order. For example
// micAngle1 (26) is entry 4, ceiled, so a value of 0.3 reaches the cabinet as 1.0.
constexpr CabinetWrite cabinetWrites[] {
    { SaltmeranCabinet::paramStereo, true },        // 22 cabIrType
    { SaltmeranCabinet::paramCabOn1, true },        // 23 cabOn1
    { SaltmeranCabinet::paramCabType1, false },     // 24 cabType1
    { SaltmeranCabinet::paramMicType1, false },     // 25 micType1
    { SaltmeranCabinet::paramMicAngle1, true },     // 26 micAngle1
    { SaltmeranCabinet::paramMicAxis1, false },     // 27 mixAxis1
    { SaltmeranCabinet::paramMicDistance1, false }, // 28 micDistance1
    { SaltmeranCabinet::paramMicPhase1, true },     // 29 micPhase1
    { SaltmeranCabinet::paramMicVolume1, false },   // 30 micVol1
    { SaltmeranCabinet::paramMicPan1, false },      // 31 micPan1
    { SaltmeranCabinet::paramCabOn2, true },        // 32 cabOn2
    { SaltmeranCabinet::paramCabType2, false },     // 33 cabType2
    { SaltmeranCabinet::paramMicType2, false },     // 34 micType2
    { SaltmeranCabinet::paramMicAngle2, true },     // 35 micAngle2
    { SaltmeranCabinet::paramMicAxis2, false },     // 36 mixAxis2
    { SaltmeranCabinet::paramMicDistance2, false }, // 37 micDistance2
    { SaltmeranCabinet::paramMicPhase2, true },     // 38 micPhase2
    { SaltmeranCabinet::paramMicVolume2, false },   // 39 micVol2
    { SaltmeranCabinet::paramMicPan2, false },      // 40 micPan2
    { SaltmeranCabinet::paramMicRatio, false },     // 41 micRatio
};
// Catches a table that no longer covers cabIrType..micRatio one for one, which would make
// writeCabinetParameter index past the end or pick the wrong element.
static_assert (sizeof (cabinetWrites) / sizeof (cabinetWrites[0]) == micRatio - cabIrType + 1,
               "one cabinet write per cabinet parameter");

// The editor flag that a change of a cabinet parameter raises, or null.
std::atomic<bool>* cabinetGroupFlag (HollowmereSaltmeranAudioProcessor& p, int index) noexcept
{
    // Only the mode, the cabinet on/type and the mic type/angle parameters raise a flag. Axis,
    // distance, phase, volume, pan and the ratio return null.
    switch (index)
    {
        case cabIrType: return &p.cabinetModeChanged;
        case cabOn1:
        case cabType1: return &p.cabinet1Changed;
        case micType1:
        case micAngle1: return &p.mic1Changed;
        case cabOn2:
        case cabType2: return &p.cabinet2Changed;
        case micType2:
        case micAngle2: return &p.mic2Changed;
        default: return nullptr;
    }
}

// The preset path given to both channels of every program by initialisePrograms.
constexpr const char* defaultPresetPath = "Clean Reverb.tsp";
} // namespace

//==============================================================================
HollowmereSaltmeranAudioProcessor::HollowmereSaltmeranAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Buffers 0 and 1 hold workBufferLength samples and buffers 2 and 3 twice that. prepareToPlay
    // only zeroes them and never resizes them.
    for (int i = 0; i < 4; ++i)
        workBuffers[i].assign (static_cast<size_t> (i < 2 ? workBufferLength : 2 * workBufferLength), 0.0f);
    // Nothing is processed before the first prepareToPlay.
    suspendProcessing (true);

    // Every oversampling filter starts at 44.1 kHz in mode 3. prepareToPlay later sets the real
    // doubled rate.
    for (auto& filter : oversamplingFilters)
    {
        filter.sampleRate = 44100.0f;
        filter.reset();
        filter.mode = 3;
    }

    presetsFolder = PresetPaths::defaultPresetsFolder();
    initialisePrograms();
    // The ramps' restart flags start cleared, so no block starts a gain ramp before
    // updateDspParameters has set the gains.
    inputRamp.restart = false;
    outputRamp.restart = false;
    cabinetNeedsUpdate = false;
    irLoaded = false;
    // Recorded once here, since the host's byte order cannot change while the processor exists.
    hostIsBigEndian = juce::ByteOrder::isBigEndian();

    // Started last, after every field that timerCallback reads has been set.
    startTimer (50);
}

// Taking timerLock and then rebuildLock, in the same order as timerCallback, waits for a callback
// that is already running to finish.
HollowmereSaltmeranAudioProcessor::~HollowmereSaltmeranAudioProcessor()
{
    // The timer must not rebuild anything while the members are destroyed.
    stopTimer();
    std::lock_guard<std::mutex> timer (timerLock);
    std::lock_guard<std::mutex> rebuilding (rebuildLock);
}

//==============================================================================
const juce::String HollowmereSaltmeranAudioProcessor::getName() const
{
    // The name reported to the host.
    return "Talven Hollowmere Saltmeran";
}

// Exactly one input bus and one output bus, each mono or stereo. Mono in with stereo out, and the
// reverse, are accepted.
bool HollowmereSaltmeranAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Any other set, for example 5.1 or a disabled bus, is rejected.
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set) {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && isMonoOrStereo (layouts.getMainInputChannelSet())
           && isMonoOrStereo (layouts.getMainOutputChannelSet());
}

// Only std::bad_alloc is caught; other exceptions from the editor's construction propagate to the
// caller.
juce::AudioProcessorEditor* HollowmereSaltmeranAudioProcessor::createEditor()
{
    // The framework owns and deletes the editor; without memory for it, there is none.
    try
    {
        // Called before the editor is built, so the editor's window can rely on it.
        ensureX11WindowManagerAtoms();
        return new HollowmereSaltmeranAudioProcessorEditor (*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Always true, matching createEditor.
bool HollowmereSaltmeranAudioProcessor::hasEditor() const
{
    return true;
}

// Channel names are 1-based numbers: index 0 is "1".
const juce::String HollowmereSaltmeranAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

// The same 1-based numbering as the input channels.
const juce::String HollowmereSaltmeranAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

//==============================================================================
const juce::String HollowmereSaltmeranAudioProcessor::getParameterName (int index)
{
    // The host sees the parameter's id from ParameterTable as its name.
    return ParameterTable::id (index);
}

// The default comes from ParameterTable for every index.
float HollowmereSaltmeranAudioProcessor::getParameterDefaultValue (int index)
{
    return ParameterTable::defaultValue (index);
}

// An index outside the table reads as 0.
float HollowmereSaltmeranAudioProcessor::getParameter (int index)
{
    if (! ParameterTable::isValidIndex (index))
        return 0.0f;
    // Reads the program table for the current program and its active channel, not currentValues.
    return getProgramValue (currentProgram.load(), getActiveChannel(), index);
}

// The display text is built by ParameterTexts from this processor's state.
const juce::String HollowmereSaltmeranAudioProcessor::getParameterText (int index)
{
    return ParameterTexts::getParameterText (*this, index);
}

// Keeps every stored value finite and in 0..1. NaN falls back to the last current value, then to
// the default; 1.7 becomes 1.0 and -0.2 becomes 0.
float HollowmereSaltmeranAudioProcessor::sanitisedValue (int index, float value) const noexcept
{
    if (! std::isfinite (value))
    {
        value = currentValues[index].load();
        if (! std::isfinite (value))
            value = ParameterTable::defaultValue (index);
    }
    return std::clamp (value, 0.0f, 1.0f);
}

// Every valid parameter is stored in the program table and currentValues. Only the volume, cabinet
// and limiter groups are also pushed into their DSP stage here, and only when the value differs
// from the applied one.
void HollowmereSaltmeranAudioProcessor::setParameter (int index, float value)
{
    if (! ParameterTable::isValidIndex (index))
        return;

    value = sanitisedValue (index, value);
    // Writes into the current program at the active channel, so switching channel or program
    // changes which slot is written.
    setProgramValue (currentProgram.load(), getActiveChannel(), index, value);
    currentValues[index].store (value);
    // Raised for every valid parameter, whether or not a stage changed.
    parametersChanged = true;

    // An equal value sent again fails the changed test and does not restart a ramp.
    if (index == inputVol || index == outputVol)
    {
        if (changed (index))
        {
            markApplied (index);
            // The target is stored before the flag, so the audio thread that takes
            // the flag reads this target or a newer one.
            (index == inputVol ? inputRamp : outputRamp).restart.store (true, std::memory_order_release);
        }
    }
    else if (index >= cabIrType && index <= micRatio)
    {
        // The editor flag is raised even for an unchanged value.
        if (auto* flag = cabinetGroupFlag (*this, index))
            flag->store (true);
        if (changed (index))
        {
            // Only the element is set here. The cabinet's response is rebuilt later, on the timer,
            // because cabinetNeedsUpdate is raised.
            writeCabinetParameter (index, value);
            markApplied (index);
            cabinetNeedsUpdate = true;
        }
    }
    else if (index == limiterOn)
    {
        if (changed (index))
        {
            // ceil turns any value above 0 into 1, so the limiter's switch is either 0 or 1.
            limiter.setOnParameter (std::ceil (value));
            markApplied (index);
            // Applies the new switch value to the limiter's response at once.
            limiter.updateResponse();
        }
    }
}

// Precondition: index lies in cabIrType..micRatio, or cabinetWrites is read out of bounds.
void HollowmereSaltmeranAudioProcessor::writeCabinetParameter (int index, float value)
{
    // Picks the entry for this parameter: its cabinet element and whether the value is rounded up.
    const auto& write = cabinetWrites[index - cabIrType];
    cabinet.setParameterValue (write.element, write.ceiled ? std::ceil (value) : value);
}

// An exact float comparison: any difference, however small, counts as changed.
bool HollowmereSaltmeranAudioProcessor::changed (int index) const noexcept
{
    const float current = currentValues[index].load();
    const float applied = appliedValues[index].load();
    return ! (current == applied);
}

// Copies the current value, so changed() is false for this index until the next setParameter.
void HollowmereSaltmeranAudioProcessor::markApplied (int index) noexcept
{
    appliedValues[index].store (currentValues[index].load());
}

//==============================================================================
int HollowmereSaltmeranAudioProcessor::getActiveChannel() const noexcept
{
    // Clamped so that an out-of-range currentProgram still reads a real program.
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    return validChannel (loadWhole (programs[program].activeChannel));
}

void HollowmereSaltmeranAudioProcessor::setActiveChannel (int channel) noexcept
{
    // Writes the active channel of the current program only; other programs keep theirs.
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    storeWhole (programs[program].activeChannel, validChannel (channel));
}

float HollowmereSaltmeranAudioProcessor::getProgramValue (int program, int channel, int index) const noexcept
{
    // Any bad program, channel or index reads as 0, with no access.
    if (program < 0 || program >= numPrograms || (channel != 0 && channel != 1) || ! ParameterTable::isValidIndex (index))
        return 0.0f;
    return loadWhole (programs[program].channels[channel].values[index]);
}

void HollowmereSaltmeranAudioProcessor::setProgramValue (int program, int channel, int index, float value) noexcept
{
    // Any bad program, channel or index drops the write.
    if (program < 0 || program >= numPrograms || (channel != 0 && channel != 1) || ! ParameterTable::isValidIndex (index))
        return;
    storeWhole (programs[program].channels[channel].values[index], value);
}

// Any index outside 0..numPrograms-1 is ignored and the current program stays.
void HollowmereSaltmeranAudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= numPrograms)
        return;

    // Set before the loop, so getActiveChannel and setParameter use the new program's slots.
    currentProgram = index;
    // Read once, because setParameter does not change the active channel.
    const int channel = getActiveChannel();
    // Each stored value is sent through setParameter, which puts it back into the same slot and
    // currentValues and applies the changed groups. Each host is then told the value.
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        setParameter (i, getProgramValue (index, channel, i));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        notifyHost (i);
    }
    setIrPath (getIrPath());

    // These flags tell other parts of the program to refresh after the switch.
    irPathChanged = true;
    parametersChanged = true;
    channelChanged = true;
    presetJustLoaded = true;
}

const juce::String HollowmereSaltmeranAudioProcessor::getProgramName (int index)
{
    return PresetPaths::getProgramName (*this, index);
}

// Resets every program, channel and path to the defaults and makes the applied values equal to the
// current ones, so changed() starts false for every parameter.
void HollowmereSaltmeranAudioProcessor::initialisePrograms()
{
    currentProgram = 0;
    cabinetPanelVisible = true;

    {
        // The paths are strings, so they are written only under pathLock.
        std::lock_guard<std::mutex> paths (pathLock);
        for (auto& program : programs)
        {
            storeWhole (program.activeChannel, 0);
            for (int channel = 0; channel < 2; ++channel)
            {
                program.presetPaths[channel] = defaultPresetPath;
                program.channels[channel].irPath = juce::String();
                for (int i = 0; i < ParameterTable::count; ++i)
                    storeWhole (program.channels[channel].values[i], ParameterTable::defaultValue (i));
            }
        }
    }

    for (int i = 0; i < ParameterTable::count; ++i)
    {
        currentValues[i] = ParameterTable::defaultValue (i);
        appliedValues[i] = ParameterTable::defaultValue (i);
    }
    // No impulse response is recorded as loaded.
    loadedIrPath[0] = '\0';
}

// Copies the values and the IR path of one channel to the other in the current program. The preset
// path is left alone, and from equal to to changes nothing.
void HollowmereSaltmeranAudioProcessor::copyChannel (int from, int to)
{
    from = validChannel (from);
    to = validChannel (to);
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    for (int i = 0; i < ParameterTable::count; ++i)
        setProgramValue (program, to, i, getProgramValue (program, from, i));

    std::lock_guard<std::mutex> paths (pathLock);
    // Taken under pathLock, since juce::String is not written atomically.
    programs[program].channels[to].irPath = programs[program].channels[from].irPath;
}

// The current program's active channel gets the path; loading it is left to
// reloadImpulseResponseIfNeeded.
void HollowmereSaltmeranAudioProcessor::setIrPath (const juce::String& path)
{
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    const int channel = getActiveChannel();
    std::lock_guard<std::mutex> paths (pathLock);
    programs[program].channels[channel].irPath = path;
}

// The IR path of the current program's active channel.
juce::String HollowmereSaltmeranAudioProcessor::getIrPath() const
{
    return getChannelIrPath (getActiveChannel());
}

// Any channel but 1 reads channel 0, as validChannel does.
juce::String HollowmereSaltmeranAudioProcessor::getChannelIrPath (int channel) const
{
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    std::lock_guard<std::mutex> paths (pathLock);
    return programs[program].channels[validChannel (channel)].irPath;
}

// The preset path of the current program's active channel.
void HollowmereSaltmeranAudioProcessor::setPresetPath (const juce::String& path)
{
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    const int channel = getActiveChannel();
    std::lock_guard<std::mutex> paths (pathLock);
    programs[program].presetPaths[channel] = path;
}

// The preset path of the current program's active channel.
juce::String HollowmereSaltmeranAudioProcessor::getPresetPath() const
{
    return getChannelPresetPath (getActiveChannel());
}

// Any channel but 1 reads channel 0, as validChannel does.
juce::String HollowmereSaltmeranAudioProcessor::getChannelPresetPath (int channel) const
{
    const int program = std::clamp (currentProgram.load(), 0, numPrograms - 1);
    std::lock_guard<std::mutex> paths (pathLock);
    return programs[program].presetPaths[validChannel (channel)];
}

//==============================================================================
void HollowmereSaltmeranAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // HostState writes the whole state block.
    HostState::getStateInformation (*this, destData);
}

void HollowmereSaltmeranAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    // HostState writes the current program's state block.
    HostState::getCurrentProgramStateInformation (*this, destData);
}

// HostState restores the whole state block.
void HollowmereSaltmeranAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    HostState::setStateInformation (*this, data, sizeInBytes);
}

// HostState restores the current program's state block.
void HollowmereSaltmeranAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    HostState::setCurrentProgramStateInformation (*this, data, sizeInBytes);
}

//==============================================================================
int HollowmereSaltmeranAudioProcessor::getStoredActiveChannel (int program) const
{
    // Unlike getActiveChannel, a bad program is not clamped but reads as channel 0.
    if (program < 0 || program >= numPrograms)
        return 0;
    return validChannel (loadWhole (programs[program].activeChannel));
}

// A bad program drops the write.
void HollowmereSaltmeranAudioProcessor::setStoredActiveChannel (int program, int channel)
{
    if (program >= 0 && program < numPrograms)
        storeWhole (programs[program].activeChannel, validChannel (channel));
}

// The same bounds checks as getProgramValue: bad indices read 0.
float HollowmereSaltmeranAudioProcessor::getStoredValue (int program, int channel, int parameter) const
{
    return getProgramValue (program, channel, parameter);
}

// Unlike sanitisedValue, a non-finite value falls straight back to the parameter's default,
// without looking at currentValues.
void HollowmereSaltmeranAudioProcessor::setStoredValue (int program, int channel, int parameter, float value)
{
    // The table only ever holds values in 0..1.
    if (! std::isfinite (value))
        value = ParameterTable::defaultValue (parameter);
    // setProgramValue still drops the value when the program, channel or parameter is out of
    // range.
    setProgramValue (program, channel, parameter, std::clamp (value, 0.0f, 1.0f));
}

// A bad program reads an empty path.
juce::String HollowmereSaltmeranAudioProcessor::getStoredPresetPath (int program, int channel) const
{
    if (program < 0 || program >= numPrograms)
        return {};
    std::lock_guard<std::mutex> paths (pathLock);
    return programs[program].presetPaths[validChannel (channel)];
}

// A bad program drops the write.
void HollowmereSaltmeranAudioProcessor::setStoredPresetPath (int program, int channel, const juce::String& path)
{
    if (program < 0 || program >= numPrograms)
        return;
    std::lock_guard<std::mutex> paths (pathLock);
    programs[program].presetPaths[validChannel (channel)] = path;
}

// A bad program reads an empty path.
juce::String HollowmereSaltmeranAudioProcessor::getStoredIrPath (int program, int channel) const
{
    if (program < 0 || program >= numPrograms)
        return {};
    std::lock_guard<std::mutex> paths (pathLock);
    return programs[program].channels[validChannel (channel)].irPath;
}

// A bad program drops the write.
void HollowmereSaltmeranAudioProcessor::setStoredIrPath (int program, int channel, const juce::String& path)
{
    if (program < 0 || program >= numPrograms)
        return;
    std::lock_guard<std::mutex> paths (pathLock);
    programs[program].channels[validChannel (channel)].irPath = path;
}

// The table's value for the current program and active channel, which may lag currentValues until
// setParameter runs.
float HollowmereSaltmeranAudioProcessor::getParameterValue (int parameter) const
{
    return getProgramValue (currentProgram.load(), getActiveChannel(), parameter);
}

// The route for changes the host must hear of: setParameter followed by notifyHost.
void HollowmereSaltmeranAudioProcessor::setParameterNotifyingHostValue (int parameter, float value)
{
    if (! ParameterTable::isValidIndex (parameter))
        return;
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    setParameter (parameter, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    notifyHost (parameter);
}

// The host is sent the sanitised value from currentValues, not the raw value that was passed in.
void HollowmereSaltmeranAudioProcessor::notifyHost (int parameter)
{
    // A restore of the host's own state block is not reported back to the host.
    if (! HostState::isRestoringOnThisThread())
        sendParamChangeMessageToListeners (parameter, currentValues[parameter].load());
}

// An invalid index reads as 0.
float HollowmereSaltmeranAudioProcessor::getCurrentValue (int parameter) const
{
    return ParameterTable::isValidIndex (parameter) ? currentValues[parameter].load() : 0.0f;
}

// Copied out under pathLock, like the other paths.
juce::File HollowmereSaltmeranAudioProcessor::getPresetsFolder() const
{
    std::lock_guard<std::mutex> paths (pathLock);
    return presetsFolder;
}

// Written under pathLock, like the other paths.
void HollowmereSaltmeranAudioProcessor::setPresetsFolder (const juce::File& folder)
{
    std::lock_guard<std::mutex> paths (pathLock);
    presetsFolder = folder;
}

//==============================================================================
void HollowmereSaltmeranAudioProcessor::haltBlocks() noexcept
{
    // Either a block starting now sees `prepared` false, or it is counted before the
    // flag is cleared and this waits for it (both sides use sequentially consistent
    // order). A block never waits here, so the wait is at most one block long.
    prepared.store (false);
    // The framework's hosts (the plug-in wrapper, the audio player) then stop calling
    // processBlock altogether: they skip it while the processor is suspended, and this
    // waits under their callback lock for a block they are running.
    suspendProcessing (true);
    // Spins with yields rather than sleeping, since the wait is at most one block long.
    while (blocksRunning.load() != 0)
        std::this_thread::yield();
}

// Holding rebuildLock keeps timerCallback from rebuilding the cabinet or the response while the
// stages are set up here.
void HollowmereSaltmeranAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    std::lock_guard<std::mutex> lifecycle (rebuildLock);
    haltBlocks();

    // NaN, infinite, zero or negative rates fall back to 44.1 kHz; a block size below 1 becomes 1.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        sampleRate = 44100.0;
    samplesPerBlock = std::max (samplesPerBlock, 1);
    const auto fs = static_cast<float> (sampleRate);
    preparedSampleRate = fs;

    // Stored in 16 bits, so the band's ramp length must fit in std::int16_t.
    const auto rampLength = static_cast<std::int16_t> (SampleRateBands::rampLength (fs));
    for (auto* ramp : { &inputRamp, &outputRamp })
    {
        ramp->length = rampLength;
        // Counter set equal to length, so no ramp is in progress.
        ramp->counter = rampLength;
    }

    // The buffers keep their length and place; longer blocks run in segments.
    for (auto& buffer : workBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    // The level falls by half every half second: at 48 kHz the factor per sample is 0.5 to the
    // power 1/24000.
    inputLevelDecay = std::pow (0.5f, 1.0f / (0.5f * fs));
    inputLevel = 0.0f;

    noiseGate.setSampleRate (fs);
    for (auto& filter : oversamplingFilters)
        filter.sampleRate = 2.0f * fs;
    for (const auto& model : ampModels)
        model.module->setSampleRate (fs);
    // A 25 ms crossfade between models: floor(0.025 * 44100) = 1102 samples.
    modelFadeLength = std::floor (0.025f * fs);
    tremolo.setSampleRate (fs);

    // The play head may only be asked inside processBlock; the tremolo keeps the
    // last valid tempo until the first block reads the host's.
    tremolo.setTempo (lastTempo);

    spring.setSampleRate (fs);
    cabinet.setSampleRate (fs);
    irLoader.setSampleRate (fs);
    limiter.setSampleRate (fs);
    // Seconds per block, for example 512 / 48000 is about 0.0107 s.
    clipHoldStep = static_cast<float> (samplesPerBlock) / fs;

    // Every stage is built from currentValues before prepared is set, so the first block sees
    // complete settings.
    updateDspParameters();
    // prepared is raised before processing resumes, so a block after the resume finds it set.
    prepared.store (true);
    suspendProcessing (false);
}

// It only halts the blocks, without freeing anything.
void HollowmereSaltmeranAudioProcessor::releaseResources()
{
    // Nothing that a block uses is freed: a host may still be processing on another
    // thread, or switch on again from one while it switches off from another. Blocks
    // are silent until the next prepareToPlay.
    std::lock_guard<std::mutex> lifecycle (rebuildLock);
    // prepared stays false until the next prepareToPlay.
    haltBlocks();
}

// Precondition: no block is running, as prepareToPlay ensures through haltBlocks. It rebuilds
// every stage in signal order and makes each applied value equal the snapshot, so the following
// setParameter calls only push real changes.
void HollowmereSaltmeranAudioProcessor::updateDspParameters()
{
    // One snapshot, so every stage is built from the same set of values even if setParameter runs
    // meanwhile.
    float v[ParameterTable::count];
    for (int i = 0; i < ParameterTable::count; ++i)
        v[i] = currentValues[i].load();

    // 1. Input.
    inputRamp.gain = 2.0f * v[inputVol];
    inputRamp.counter = inputRamp.length;
    inputRamp.increment = 0.0f;
    inputRamp.restart = false;
    // bypass and inChannel are marked applied here too, since there is no stage of their own to
    // push them to.
    for (int i : { bypass, inChannel, inputVol })
        appliedValues[i] = v[i];

    // 2. Gate.
    noiseGate.reset();
    noiseGate.setOnParameter (std::ceil (v[gateOn]));
    noiseGate.setThresholdParameter (v[gateThr]);
    noiseGate.setAttackParameter (v[gateAtt]);
    noiseGate.setDecayParameter (v[gateDec]);
    noiseGate.updateResponse();
    for (int i : { gateOn, gateThr, gateAtt, gateDec })
        appliedValues[i] = v[i];

    // 3. Oversampling.
    applyOversamplingRate (v[hiq] > 0.0f);
    appliedValues[hiq] = v[hiq];

    // 4. Model, prepared even while the amplifier is off.
    const int type = ParameterTable::decodeChoice (v[ampType], 3);
    const int channel = ParameterTable::decodeChoice (v[ampChannel], 2);
    updateAmpModel (type + 1, channel + 1);
    // With the amplifier off, noModel is requested, though the model itself was still prepared
    // above.
    requestedModelType = static_cast<std::int16_t> (v[ampOn] > 0.0f ? type : noModel);
    requestedModelChannel = static_cast<std::int16_t> (v[ampOn] > 0.0f ? channel : noModel);
    // No crossfade is pending: active, incoming and requested all equal the same model.
    modelFadeActive = false;
    modelFadeGain = 1.0f;
    activeModelType = incomingModelType = requestedModelType;
    activeModelChannel = incomingModelChannel = requestedModelChannel;

    // 5, 6. Tremolo and spring.
    tremolo.reset();
    tremolo.setOn (v[fxOn]);
    tremolo.setSync (v[fxSync]);
    tremolo.setSpeed (v[fxSpeed]);
    tremolo.setDepth (v[fxDepth]);
    spring.reset();
    spring.setOn (v[fxOn]);
    spring.setMix (v[fxReverb]);
    // The loop marks fxOn..fxReverb applied, so every parameter in that range is taken as handled
    // here.
    for (int i = fxOn; i <= fxReverb; ++i)
        appliedValues[i] = v[i];

    // 7. Cabinet, built on this thread.
    cabinet.reset();
    for (int i = cabIrType; i <= micRatio; ++i)
    {
        // Every element is written, changed or not, and the response is built once after the loop,
        // so the timer has nothing left to rebuild.
        writeCabinetParameter (i, v[i]);
        appliedValues[i] = v[i];
    }
    cabinet.updateResponse();
    cabinetNeedsUpdate = false;

    // 8. User impulse response.
    reloadImpulseResponseIfNeeded (true);

    // 9. Output.
    outputRamp.gain = v[outputVol];
    outputRamp.counter = outputRamp.length;
    outputRamp.increment = 0.0f;
    outputRamp.restart = false;
    appliedValues[outputVol] = v[outputVol];
    // The clip hold time is reset to 1 and the clip LED to off.
    clipHoldTime = 1.0f;
    clipLed = 0.0f;

    // 10. Limiter.
    limiter.reset();
    // Any value above 0 switches the limiter on.
    limiter.setOnParameter (v[limiterOn] > 0.0f ? 1.0f : 0.0f);
    limiter.updateResponse();
    appliedValues[limiterOn] = v[limiterOn];
}

// With high quality, the filters are reset and get new coefficients at twice the base rate;
// without it, the filters are left as they are. The models always get the rate that results.
void HollowmereSaltmeranAudioProcessor::applyOversamplingRate (bool highQuality)
{
    // Before any preparation the base rate is 44.1 kHz, so a call from the constructor's path
    // still gets a usable rate.
    float rate = preparedSampleRate > 0.0f ? preparedSampleRate : 44100.0f;
    if (highQuality)
    {
        rate *= 2.0f;
        for (auto& filter : oversamplingFilters)
        {
            filter.reset();
            filter.sampleRate = rate;
            filter.selectCoefficients();
        }
    }
    for (const auto& model : ampModels)
        model.module->setSampleRate (rate);
}

//==============================================================================
int HollowmereSaltmeranAudioProcessor::modelIndexOf (int type, int channel) noexcept
{
    // Type 0..2 and channel 0..1 give 3 * type + channel, for example type 2, channel 1 gives 7.
    // Anything else gives -1.
    if (type < 0 || type > 2 || channel < 0 || channel > 1)
        return -1;
    return type * 3 + channel;
}

// updateAmpModel walks ampGain..ampMaster and maps each parameter to a knob, which needs the
// knobs' order and count.
static_assert (ampMaster - ampGain + 1 == ampKnobCount, "one parameter per knob, in the knobs' order");

// Slots 2, 5 and 8 of the 3-wide index are never produced by modelIndexOf and are rejected. The
// rest pack into six models: 7 maps to 7 / 3 * 2 + 7 % 3 = 5.
const AmpModel* HollowmereSaltmeranAudioProcessor::modelAt (int index) const noexcept
{
    if (index < 0 || index >= 9 || index % 3 == 2)
        return nullptr;
    return &ampModels[index / 3 * 2 + index % 3];
}

// Covers ampOn through ampMaster, which must be contiguous parameter indices.
void HollowmereSaltmeranAudioProcessor::markModelValuesApplied() noexcept
{
    for (int i = ampOn; i <= ampMaster; ++i)
        markApplied (i);
}

// type and channel are 1-based; an invalid pair finds no model, but the values are still marked
// applied.
void HollowmereSaltmeranAudioProcessor::updateAmpModel (int type, int channel)
{
    if (const AmpModel* model = modelAt (modelIndexOf (type - 1, channel - 1)))
    {
        // Reset before the knobs are set, so the model starts from its new settings.
        model->module->reset();
        for (int i = ampGain; i <= ampMaster; ++i)
            model->setKnob (knobOf (i), currentValues[i].load(), false);
        // Only an exact 1.0 switches the model on.
        model->setOn (currentValues[ampOn].load() == 1.0f);
        model->updateAllStages();
    }
    markModelValuesApplied();
}

//==============================================================================
void HollowmereSaltmeranAudioProcessor::reloadImpulseResponseIfNeeded (bool force, const juce::String& changedFile)
{
    // A reload happens when forced, the first time, when the active path changes, or when
    // autoResample changed since the last load.
    const juce::String path = getIrPath();
    const bool resampleChanged = changed (autoResample);
    ImpulseResponseFile::Signature seen;
    if (force || ! irPathHandled || path != handledIrPath || resampleChanged)
    {
        markApplied (autoResample);
        // Taken before handledIrPath is updated, so it compares against the previously handled
        // path.
        const bool samePath = irPathHandled && path == handledIrPath;
        const auto previousProblem = irProblem.load();
        handledIrPath = path;
        irPathHandled = true;
        // The user hears of a failure once per path: loading the same path again (a new
        // preparation, "autoResample") tells only of a different reason.
        const auto problem = loadImpulseResponse (path, seen);
        // report is true for a new path, or for the same path with a different reason, so a repeat
        // of the same failure stays silent.
        noteImpulseResponseOutcome (path, problem, seen, ! samePath || problem != previousProblem);
        return;
    }

    // A path that failed is tried again, without a word, once the timer found its file
    // changed: put back, copied in full, or made readable.
    if (changedFile.isNotEmpty() && changedFile == path && irProblem.load() != ImpulseResponseFile::Problem::none)
        noteImpulseResponseOutcome (path, loadImpulseResponse (path, seen), seen, false);
}

// Rate-limited by irRetry.interval, and lastIrProbe is updated only when a probe runs. A failure
// with no problem, or one that isProblemOfThePath reports, is not probed, and an empty string is
// returned.
juce::String HollowmereSaltmeranAudioProcessor::probeFailedImpulseResponse()
{
    const auto now = irRetry.now();
    if (lastIrProbe.has_value() && now - *lastIrProbe < irRetry.interval)
        return {};

    ImpulseResponseOutcome failed;
    ImpulseResponseFile::Signature before;
    {
        // Copied under pathLock, so the probe runs without holding the lock.
        std::lock_guard<std::mutex> paths (pathLock);
        failed = irOutcome;
        before = irProblemSignature;
    }
    if (failed.problem == ImpulseResponseFile::Problem::none || ImpulseResponseFile::isProblemOfThePath (failed.problem))
        return {};

    lastIrProbe = now;
    // Returns the path only when the file's signature differs from the one seen at the failure.
    return irRetry.probe (failed.path) != before ? failed.path : juce::String();
}

// Returns the problem found, or none. seen receives the file's signature, which
// noteImpulseResponseOutcome keeps for a later probe.
ImpulseResponseFile::Problem HollowmereSaltmeranAudioProcessor::loadImpulseResponse (const juce::String& path,
                                                                                     ImpulseResponseFile::Signature& seen)
{
    // Block processing leaves the loader out while it is being reloaded, and for good
    // when it took no file: the program then sounds as with no response. A path that
    // cannot be used is remembered as handled like any other, so it is not tried again
    // until it or its file changes.
    irLoaded = false;
    auto problem = ImpulseResponseFile::check (path, seen);
    // An empty path is never loadable, whatever check reports.
    const bool loadable = path.isNotEmpty() && problem == ImpulseResponseFile::Problem::none;

    // An unusable path is recorded as an empty string, so the loader is given no file.
    const char* utf8 = loadable ? path.toRawUTF8() : "";
    // strncpy leaves the copy unterminated when the path is too long, so the last byte is set by
    // hand; a longer path is cut short.
    std::strncpy (loadedIrPath, utf8, sizeof (loadedIrPath) - 1);
    loadedIrPath[sizeof (loadedIrPath) - 1] = '\0';

    irLoader.reset();
    // Uses the applied value, which reloadImpulseResponseIfNeeded has just marked from the current
    // one.
    irLoader.setAutoResample (appliedValues[autoResample].load() > 0.0f);
    irLoader.setPath (loadedIrPath);
    if (loadable)
    {
        irLoader.updateResponse();
        // A file that passed check but gave the loader no response is reported as unsupported.
        if (! irLoader.hasLoadedResponse())
            problem = ImpulseResponseFile::Problem::unsupported;
    }
    // Set only after the loader is fully set up, for a file that passed every check.
    irLoaded = loadable && problem == ImpulseResponseFile::Problem::none;
    return problem;
}

// Records the result for the editor and for later probes. irProblem is set before pathLock is
// taken, and irLoadCount is raised after the lock is released.
void HollowmereSaltmeranAudioProcessor::noteImpulseResponseOutcome (const juce::String& path,
                                                                    ImpulseResponseFile::Problem problem,
                                                                    const ImpulseResponseFile::Signature& seen, bool report)
{
    const bool failed = problem != ImpulseResponseFile::Problem::none;
    irProblem = problem;
    {
        std::lock_guard<std::mutex> paths (pathLock);
        irOutcome = { path, problem };
        // The signature is kept only for a failure, so that probeFailedImpulseResponse has
        // something to compare against.
        irProblemSignature = failed ? seen : ImpulseResponseFile::Signature {};
        // A failure not shown yet is told with its latest reason.
        if (! failed)
            unreportedIrFailure.reset();
        else if (report || (unreportedIrFailure.has_value() && unreportedIrFailure->path == path))
            unreportedIrFailure = ImpulseResponseFailure { path, problem };
    }
    // Release order: a reader that acquires the count also sees the outcome written above.
    irLoadCount.fetch_add (1, std::memory_order_release);
}

// Copied out under pathLock.
HollowmereSaltmeranAudioProcessor::ImpulseResponseOutcome HollowmereSaltmeranAudioProcessor::getImpulseResponseOutcome() const
{
    std::lock_guard<std::mutex> paths (pathLock);
    return irOutcome;
}

// Hands each pending failure out once; later calls return empty until a new one is recorded.
std::optional<HollowmereSaltmeranAudioProcessor::ImpulseResponseFailure>
    HollowmereSaltmeranAudioProcessor::takeImpulseResponseFailure()
{
    std::lock_guard<std::mutex> paths (pathLock);
    auto failure = std::move (unreportedIrFailure);
    // Needed because a moved-from optional still holds a value.
    unreportedIrFailure.reset();
    return failure;
}

// Runs every 50 ms on the message thread.
void HollowmereSaltmeranAudioProcessor::timerCallback()
{
    // The locks are taken timerLock first, then rebuildLock, the order the destructor uses.
    std::lock_guard<std::mutex> timer (timerLock);
    // The file of a response that failed is looked at before rebuildLock is taken: a
    // folder that does not answer then holds up this tick, not the host's preparation.
    const auto changedFile = probeFailedImpulseResponse();

    std::lock_guard<std::mutex> rebuilding (rebuildLock);

    // exchange clears the flag even when both cabinets are off, in which case no rebuild happens.
    if (cabinetNeedsUpdate.exchange (false))
        if (currentValues[cabOn1].load() > 0.0f || currentValues[cabOn2].load() > 0.0f)
            cabinet.updateResponse();

    // Not forced: it reloads only for a new path, an autoResample change, or a changed file of a
    // path that failed.
    reloadImpulseResponseIfNeeded (false, changedFile);
}

// PresetFiles loads the file into this processor.
int HollowmereSaltmeranAudioProcessor::loadPresetFile (const juce::File& file)
{
    return PresetFiles::loadPresetFile (*this, file);
}

// PresetFiles compares the document against the current state.
bool HollowmereSaltmeranAudioProcessor::presetXmlDiffers (std::unique_ptr<juce::XmlElement> document) const
{
    return PresetFiles::presetXmlDiffers (*this, std::move (document));
}

// LegacyPresets compares the legacy file against the current state.
bool HollowmereSaltmeranAudioProcessor::legacyPresetDiffers (const juce::File& file) const
{
    return LegacyPresets::legacyPresetDiffers (*this, file);
}

// PresetFiles writes the current state to the file.
bool HollowmereSaltmeranAudioProcessor::savePreset (const juce::File& file) const
{
    return PresetFiles::savePreset (*this, file);
}
