// Block processing of HollowmereSaltmeranAudioProcessor: the whole signal chain, run
// in place on the audio thread. Nothing here allocates, locks or logs.
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "dsp/FiniteSamples.h"

#include <algorithm>
#include <cmath>

namespace
{
// Level below which the input meter snaps to zero, so a decaying reading ends at 0 instead of
// shrinking forever through ever smaller values.
constexpr float silentLevel = 2.0e-8f;
// A model crossfade gain at or below this counts as finished and is set to exactly 0.
constexpr float fadeEndGain = 1.0e-15f;

// Copies `numSamples` samples; used for the dry copy ahead of the amplifier and for copying the
// left channel to the right.
void copySamples (float* destination, const float* source, int numSamples) noexcept
{
    std::copy (source, source + numSamples, destination);
}

// Counts a block as running for as long as it exists; preparation on another thread
// waits until the count is back to zero before it rebuilds anything.
class RunningBlock
{
public:
    // The count is raised before processBlock reads `prepared`. A preparation that has cleared
    // `prepared` and then finds the count at zero therefore knows that no block is past that
    // check. The destructor lowers the count on every return path, the early silent one included.
    explicit RunningBlock (std::atomic<int>& counter) noexcept : count (counter) { count.fetch_add (1); }
    ~RunningBlock() { count.fetch_sub (1); }
    RunningBlock (const RunningBlock&) = delete;
    RunningBlock& operator= (const RunningBlock&) = delete;

private:
    std::atomic<int>& count;
};
} // namespace

// Processes the buffer in place: the input is made finite, then either the bypass route runs or
// the chain runs over segments of at most workBufferLength samples, and finally the clip light is
// updated once for the whole buffer.
void HollowmereSaltmeranAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Flushes denormals until the block returns, so decaying filter and meter states do not slow
    // down on tiny values.
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // An empty buffer returns before the running count is raised, and nothing is touched.
    if (numSamples <= 0 || numChannels <= 0)
        return;

    // Not prepared, or being prepared or released on another thread right now: the
    // block is silent and nothing that preparation rebuilds is touched.
    const RunningBlock running (blocksRunning);
    // The buffer is cleared in full, so every channel outputs silence while the processor is
    // unprepared.
    if (! prepared.load())
    {
        buffer.clear();
        return;
    }

    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();
    float* left = buffer.getWritePointer (0);
    // `right` is null when the buffer has a single channel, or when both the input and output
    // buses are mono. In that case only channel 0 is processed, even if the buffer carries more
    // channels.
    float* right = numChannels > 1 && (totalIn > 1 || totalOut > 1) ? buffer.getWritePointer (1) : nullptr;

    // What comes in is heard as silence where it is no audio (infinities, NaN, absurd
    // magnitudes), before any stage or the meter sees it.
    for (int channel = 0; channel < numChannels; ++channel)
        FiniteSamples::silenceNonAudio (buffer.getWritePointer (channel), numSamples);

    // 1. Bypass: only metered and routed.
    markApplied (bypass);
    // A stored `bypass` of exactly 0 skips the chain; any other value runs it. The change is
    // marked applied first, so it is consumed on either path.
    if (currentValues[bypass].load() == 0.0f)
    {
        // The meter falls as if the block were silent; the samples themselves are not measured.
        decayMeter (numSamples);
        // A mono input on a stereo or wider output is copied from channel 0 to every other
        // channel.
        if (totalIn == 1 && totalOut >= 2)
            for (int channel = 1; channel < numChannels; ++channel)
                copySamples (buffer.getWritePointer (channel), left, numSamples);
        return;
    }

    // Blocks longer than the work buffers run in segments.
    for (int start = 0; start < numSamples; start += workBufferLength)
    {
        // Both stereo flags are false whenever there is no right pointer, so later stages never
        // touch a null channel.
        Block segment { left + start, right != nullptr ? right + start : nullptr,
                        std::min (workBufferLength, numSamples - start),
                        totalIn > 1 && right != nullptr, totalOut > 1 && right != nullptr };
        processSegment (segment);
    }

    // 13 (after the block). The clip light.
    if (appliedValues[limiterOn].load() > 0.0f || clipHoldTime >= 1.0f)
    {
        clipLed = 0.0f;
    }
    else
    {
        clipHoldTime += clipHoldStep;
        clipLed = 1.0f;
    }
}

// Applies the per-sample decay numSamples times. Once the level reaches 0 it stays there. Relaxed
// ordering is enough because only the editor's display reads it.
void HollowmereSaltmeranAudioProcessor::decayMeter (int numSamples) noexcept
{
    float level = inputLevel.load (std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        level *= inputLevelDecay;
        if (level < silentLevel)
            level = 0.0f;
    }
    inputLevel.store (level, std::memory_order_relaxed);
}

// Runs one segment through the chain. The routing decides whether the stages up to the cabinet run
// mono or stereo. The cabinet and response stage may widen a mono signal to stereo, and that wider
// flag then governs the output gain and the limiter.
void HollowmereSaltmeranAudioProcessor::processSegment (const Block& segment)
{
    Block block = segment;
    // Stereo only when the input selection keeps both channels and the input really is stereo.
    const bool stereo = routeInput (block);
    applyInputGain (block, stereo);
    // Gate parameter changes must reach the gate before it processes this segment.
    applyGateChanges();

    const int n = block.numSamples;
    if (stereo)
        noiseGate.processStereo (block.left, block.right, n);
    else
        noiseGate.processMono (block.left, n);
    // Every stage with a state of its own is checked like this: one whose state is no
    // longer a number is silenced for the rest of the block and starts afresh.
    if (! keepsFinite (block, stereo))
        noiseGate.clearState();
    // A fixed gain of two (about +6 dB) after the gate, which both the dry copy and the amplifier
    // receive.
    for (int i = 0; i < n; ++i)
        block.left[i] *= 2.0f;
    if (stereo)
        for (int i = 0; i < n; ++i)
            block.right[i] *= 2.0f;

    // 5. Oversampling switch.
    const bool highQuality = currentValues[hiq].load() > 0.0f;
    if (changed (hiq))
    {
        markApplied (hiq);
        applyOversamplingRate (highQuality);
        // updateAmpModel takes 1-based type and channel, hence the +1. It rebuilds the model's
        // coefficients for the new rate. With no amplifier, only the model values are marked
        // applied.
        if (modelIndexOf (activeModelType, activeModelChannel) >= 0)
            updateAmpModel (activeModelType + 1, activeModelChannel + 1);
        else
            markModelValuesApplied();
    }

    // 6. The dry copy in front of the amplifier.
    copySamples (workBuffers[0].data(), block.left, n);
    copySamples (workBuffers[1].data(), block.stereoOut ? block.right : block.left, n);

    // The active model is checked for finiteness right after it runs. Only the active model and
    // its filter pair 0 and 1 are reset on a fault.
    runActiveModel (block, stereo, highQuality);
    if (! keepsFinite (block, stereo))
        resetModelAfterFault (activeModelType, activeModelChannel, oversamplingFilters[0], oversamplingFilters[1]);
    // The request is read after the active model has run. A new request therefore starts its fade
    // in this same segment.
    updateRequestedModel();
    if (modelFadeActive)
        runModelCrossfade (block, stereo, highQuality);

    runEffects (block, stereo);
    const bool stereoAfterResponse = runCabinetAndResponse (block, stereo);
    applyOutputGain (block, stereoAfterResponse);

    // 14. Limiter, and the mono result copied to the right output. The check after it
    // is also the last one of the chain: nothing but finite samples leaves.
    if (stereoAfterResponse)
        limiter.processStereo (block.left, block.right, n);
    else
        limiter.processMono (block.left, n);
    // The limiter is reset when its output or its own state is not finite, even if the samples it
    // wrote are finite.
    if (! keepsFinite (block, stereoAfterResponse) || ! limiter.hasFiniteState())
        limiter.clearState();
    // A result still mono on a stereo output is duplicated to the right channel.
    if (! stereoAfterResponse && block.stereoOut)
        copySamples (block.right, block.left, n);
}

// Checks the right channel only in stereo. On failure the whole segment, not just the bad samples,
// is zeroed.
bool HollowmereSaltmeranAudioProcessor::keepsFinite (const Block& block, bool stereo) noexcept
{
    const int n = block.numSamples;
    const bool finite = FiniteSamples::areFinite (block.left, n) && (! stereo || FiniteSamples::areFinite (block.right, n));
    if (finite)
        return true;
    std::fill (block.left, block.left + n, 0.0f);
    if (stereo)
        std::fill (block.right, block.right + n, 0.0f);
    return false;
}

// For the no-amplifier pair, modelIndexOf gives -1, so only the two filters are reset.
void HollowmereSaltmeranAudioProcessor::resetModelAfterFault (int type, int channel, AntiAliasFilter& up,
                                                              AntiAliasFilter& down)
{
    // updateAmpModel clears the model and gives it its knobs and coefficients again.
    if (modelIndexOf (type, channel) >= 0)
        updateAmpModel (type + 1, channel + 1);
    up.reset();
    down.reset();
}

// Applies the input-channel choice in place and returns whether the rest of the chain runs in
// stereo. Choice 1 takes the right channel, or silence on a mono input. Choice 2 averages the two
// channels, so left 0.4 and right 0.2 give 0.3. Choice 3 keeps stereo. Any other choice uses the
// left channel alone.
bool HollowmereSaltmeranAudioProcessor::routeInput (Block& block) noexcept
{
    markApplied (inChannel);
    const int selection = ParameterTable::decodeChoice (currentValues[inChannel].load(), 4);
    const int n = block.numSamples;
    switch (selection)
    {
        case 1:
            if (block.stereoIn)
                copySamples (block.left, block.right, n);
            else
                std::fill (block.left, block.left + n, 0.0f);
            return false;
        case 2:
            if (block.stereoIn)
                for (int i = 0; i < n; ++i)
                    block.left[i] = (block.right[i] + block.left[i]) * 0.5f;
            return false;
        case 3:
            return block.stereoIn;
        default:
            return false;
    }
}

// A restart glides from the present gain to twice inputVol: an inputVol of 0.5 targets 1.0,
// reached linearly over the ramp's 2048 steps. The meter takes each sample's peak, clamped to 1,
// at once, and otherwise decays per sample.
void HollowmereSaltmeranAudioProcessor::applyInputGain (const Block& block, bool stereo) noexcept
{
    if (inputRamp.takeRestart())
        inputRamp.startTowards (appliedValues[inputVol].load() * 2.0f);

    float level = inputLevel.load (std::memory_order_relaxed);
    for (int i = 0; i < block.numSamples; ++i)
    {
        inputRamp.step();
        block.left[i] *= inputRamp.gain;
        float peak = std::abs (block.left[i]);
        if (block.stereoOut)
        {
            if (stereo)
            {
                block.right[i] *= inputRamp.gain;
                peak = std::max (peak, std::abs (block.right[i]));
            }
            else
            {
                // Processing is mono but the output is stereo: the right channel is cleared here
                // and refilled from the left at the end of the segment.
                block.right[i] = 0.0f;
            }
        }
        else if (stereo)
        {
            peak = std::max (peak, std::abs (block.right[i]));
        }
        peak = std::min (peak, 1.0f);

        if (peak > level)
        {
            level = peak;
        }
        else
        {
            level *= inputLevelDecay;
            if (level < silentLevel)
                level = 0.0f;
        }
    }
    inputLevel.store (level, std::memory_order_relaxed);
}

// Each gate parameter is handed over only when it changed, and marked applied first. `ceil` turns
// any on-value above 0 into 1, so 0.3 switches the gate on.
void HollowmereSaltmeranAudioProcessor::applyGateChanges()
{
    if (changed (gateOn))
    {
        markApplied (gateOn);
        noiseGate.setOnParameter (std::ceil (appliedValues[gateOn].load()));
        noiseGate.startBypassFade();
    }
    if (changed (gateThr))
    {
        markApplied (gateThr);
        noiseGate.setThresholdParameter (appliedValues[gateThr].load());
        noiseGate.updateThreshold();
    }
    if (changed (gateAtt))
    {
        markApplied (gateAtt);
        noiseGate.setAttackParameter (appliedValues[gateAtt].load());
        noiseGate.updateAttack();
    }
    if (changed (gateDec))
    {
        markApplied (gateDec);
        noiseGate.setDecayParameter (appliedValues[gateDec].load());
        noiseGate.updateDecay();
    }
}

void HollowmereSaltmeranAudioProcessor::upsample (AntiAliasFilter& filter, const float* left, const float* right,
                                                 int numSamples, bool stereo) noexcept
{
    // Writes 2 × numSamples samples into work buffers 2 and 3. A mono call passes no right
    // channel.
    filter.interpolate (left, stereo ? right : nullptr, workBuffers[2].data(), workBuffers[3].data(), numSamples);
}

void HollowmereSaltmeranAudioProcessor::downsample (AntiAliasFilter& filter, float* left, float* right,
                                                   int numSamples, bool stereo) noexcept
{
    // Reads the doubled signal back from work buffers 2 and 3 into numSamples samples of the
    // block.
    filter.decimate (workBuffers[2].data(), workBuffers[3].data(), left, stereo ? right : nullptr, numSamples);
}

// Pending amplifier values reach only the active model, and stay pending while no model is active.
// At the normal rate the model processes the block in place. At high quality the block goes
// through filter 0, the model at twice the length, and filter 1.
void HollowmereSaltmeranAudioProcessor::runActiveModel (const Block& block, bool stereo, bool highQuality)
{
    const int n = block.numSamples;
    const int m = modelIndexOf (activeModelType, activeModelChannel);
    const AmpModel* active = modelAt (m);
    ModuleBase* model = active != nullptr ? active->module : nullptr;

    // 7. Pending changes reach the active model; with no model they stay pending.
    if (model != nullptr)
    {
        if (changed (ampOn))
        {
            markApplied (ampOn);
            // The amplifier is switched on only by a stored value of exactly 1.
            active->setOn (appliedValues[ampOn].load() == 1.0f);
        }
        for (int i = ampGain; i <= ampMaster; ++i)
        {
            if (changed (i))
            {
                markApplied (i);
                active->setKnob (knobOf (i), appliedValues[i].load(), true);
            }
        }
        if (! highQuality)
        {
            if (stereo)
                model->processStereo (block.left, block.right, n);
            else
                model->processMono (block.left, n);
        }
    }

    // 8. At twice the rate.
    if (highQuality && (activeModelType < noModel || activeModelChannel < noModel))
    {
        upsample (oversamplingFilters[0], block.left, block.right, n, stereo);
        if (model != nullptr)
        {
            if (stereo)
                model->processStereo (workBuffers[2].data(), workBuffers[3].data(), 2 * n);
            else
                model->processMono (workBuffers[2].data(), 2 * n);
        }
        downsample (oversamplingFilters[1], block.left, block.right, n, stereo);
    }
}

// The request follows ampType and ampChannel while ampOn is above 0, and is the pair 3, 3
// otherwise. Each new request restarts the fade from gain 1, even in the middle of a fade. With
// the initial length of 1102, the gain falls by about 0.000907 per sample and reaches 0 after
// about 1102 samples.
void HollowmereSaltmeranAudioProcessor::updateRequestedModel() noexcept
{
    // 9. The requested model.
    if (currentValues[ampOn].load() > 0.0f)
    {
        requestedModelType = static_cast<std::int16_t> (ParameterTable::decodeChoice (currentValues[ampType].load(), 3));
        requestedModelChannel = static_cast<std::int16_t> (ParameterTable::decodeChoice (currentValues[ampChannel].load(), 2));
    }
    else
    {
        requestedModelType = noModel;
        requestedModelChannel = noModel;
    }

    if (requestedModelType == incomingModelType && requestedModelChannel == incomingModelChannel)
        return;

    if (requestedModelType == activeModelType && requestedModelChannel == activeModelChannel)
    {
        // Back to the model that is playing: the fade is cancelled and the active
        // model keeps running undisturbed.
        incomingModelType = activeModelType;
        incomingModelChannel = activeModelChannel;
        modelFadeActive = false;
        modelFadeGain = 1.0f;
        return;
    }

    modelFadeGain = 1.0f;
    modelFadeIncrement = -1.0f / modelFadeLength;
    modelFadeActive = true;
}

// The incoming model processes the dry copy in place, through filters 2 and 3 at high quality. The
// result is mixed as (1 − g) × incoming + g × active while g falls from 1 to 0.
void HollowmereSaltmeranAudioProcessor::runModelCrossfade (const Block& block, bool stereo, bool highQuality)
{
    const int n = block.numSamples;
    float* dryLeft = workBuffers[0].data();
    float* dryRight = workBuffers[1].data();

    // 10. Prepare the incoming model once per change.
    const int k = modelIndexOf (requestedModelType, requestedModelChannel);
    // Preparing the incoming model once per change clears it, so it starts from a fresh state.
    if (requestedModelType != incomingModelType || requestedModelChannel != incomingModelChannel)
    {
        if (k >= 0)
            updateAmpModel (requestedModelType + 1, requestedModelChannel + 1);
        else
            markModelValuesApplied();
        incomingModelType = requestedModelType;
        incomingModelChannel = requestedModelChannel;
    }

    const AmpModel* incomingModel = modelAt (k);
    ModuleBase* incoming = incomingModel != nullptr ? incomingModel->module : nullptr;
    if (! highQuality)
    {
        if (incoming != nullptr)
        {
            if (stereo)
                incoming->processStereo (dryLeft, dryRight, n);
            else
                incoming->processMono (dryLeft, n);
        }
    }
    else if (activeModelType < noModel || activeModelChannel < noModel)
    {
        upsample (oversamplingFilters[2], dryLeft, dryRight, n, stereo);
        if (incoming != nullptr)
        {
            if (stereo)
                incoming->processStereo (workBuffers[2].data(), workBuffers[3].data(), 2 * n);
            else
                incoming->processMono (workBuffers[2].data(), 2 * n);
        }
        downsample (oversamplingFilters[3], dryLeft, dryRight, n, stereo);
    }
    if (! keepsFinite ({ dryLeft, dryRight, n, block.stereoIn, block.stereoOut }, stereo))
        resetModelAfterFault (incomingModelType, incomingModelChannel, oversamplingFilters[2], oversamplingFilters[3]);

    // Once the gain is at 0 it stays there for the rest of the segment.
    for (int j = 0; j < n; ++j)
    {
        if (modelFadeGain > fadeEndGain)
            modelFadeGain += modelFadeIncrement;
        if (modelFadeGain <= fadeEndGain)
        {
            modelFadeGain = 0.0f;
            // The incoming model becomes the active one only at the last sample of a segment whose
            // gain has reached 0. The segment therefore ends on the incoming model's output alone.
            if (j == n - 1)
            {
                modelFadeActive = false;
                activeModelType = incomingModelType;
                activeModelChannel = incomingModelChannel;
            }
        }
        const float g = modelFadeGain;
        // `dryLeft` now holds the incoming model's output. At g = 0.25, for example, the result is
        // 0.75 incoming plus 0.25 active.
        block.left[j] = (1.0f - g) * dryLeft[j] + g * block.left[j];
        if (block.stereoOut)
            block.right[j] = (1.0f - g) * dryRight[j] + g * block.right[j];
    }
}

// Hands over changed effect values, follows the host tempo, and then runs the tremolo and the
// spring in that order. fxOn switches both effects at once.
void HollowmereSaltmeranAudioProcessor::runEffects (const Block& block, bool stereo)
{
    const int n = block.numSamples;
    if (changed (fxOn))
    {
        markApplied (fxOn);
        tremolo.setOn (appliedValues[fxOn].load());
        spring.setOn (appliedValues[fxOn].load());
    }
    if (changed (fxSync))
    {
        markApplied (fxSync);
        tremolo.setSync (appliedValues[fxSync].load());
    }
    if (changed (fxSpeed))
    {
        markApplied (fxSpeed);
        tremolo.setSpeed (appliedValues[fxSpeed].load());
    }
    if (changed (fxDepth))
    {
        markApplied (fxDepth);
        tremolo.setDepth (appliedValues[fxDepth].load());
    }

    // The host tempo; an absent, non-finite or non-positive one keeps the last.
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            if (const auto bpm = position->getBpm())
            {
                const auto tempo = static_cast<float> (*bpm);
                // The tempo is passed on only when it differs from the last one, so an unchanged
                // host tempo costs no call per segment.
                if (std::isfinite (tempo) && tempo > 0.0f && tempo != lastTempo)
                {
                    lastTempo = tempo;
                    tremolo.setTempo (tempo);
                }
            }
        }
    }

    if (stereo)
        tremolo.processStereo (block.left, block.right, n);
    else
        tremolo.processMono (block.left, n);
    // A tremolo or spring that is not running left the block as it was.
    if (tremolo.running && ! keepsFinite (block, stereo))
        tremolo.reset();

    // The reverb mix is applied just before the spring processes the segment.
    if (changed (fxReverb))
    {
        markApplied (fxReverb);
        spring.setMix (appliedValues[fxReverb].load());
    }
    if (stereo)
        spring.processStereo (block.left, block.right, n);
    else
        spring.processMono (block.left, n);
    if (spring.running && ! keepsFinite (block, stereo))
        spring.reset();
}

// Widens a mono signal to stereo when cabIrType is above 0 on a stereo output, so the cabinet runs
// in stereo. The cabinet runs only if either of its two units is on. The signal is widened again
// when the response has more than one channel. Returns whether the signal is now stereo.
bool HollowmereSaltmeranAudioProcessor::runCabinetAndResponse (const Block& block, bool stereo)
{
    const int n = block.numSamples;
    bool st = stereo;
    if (! st && appliedValues[cabIrType].load() > 0.0f && block.stereoOut)
    {
        copySamples (block.right, block.left, n);
        st = true;
    }
    if (appliedValues[cabOn1].load() > 0.0f || appliedValues[cabOn2].load() > 0.0f)
    {
        if (st)
            cabinet.processStereo (block.left, block.right, n);
        else
            cabinet.processMono (block.left, n);
        if (! keepsFinite (block, st))
            cabinet.clearSignal();
    }

    if (! st && irLoader.getNumChannels() > 1 && block.stereoOut)
    {
        copySamples (block.right, block.left, n);
        st = true;
    }
    // The response is applied only when the loader took a file.
    if (irLoaded.load())
    {
        if (st)
            irLoader.processStereo (block.left, block.right, n);
        else
            irLoader.processMono (block.left, n);
        if (! keepsFinite (block, st))
            irLoader.clearSignal();
    }
    return st;
}

// The output ramp glides to outputVol itself, without the input stage's doubling. Any sample above
// magnitude 1 after this gain and before the limiter restarts the clip hold.
void HollowmereSaltmeranAudioProcessor::applyOutputGain (const Block& block, bool stereo) noexcept
{
    if (outputRamp.takeRestart())
        outputRamp.startTowards (appliedValues[outputVol].load());
    for (int i = 0; i < block.numSamples; ++i)
    {
        outputRamp.step();
        block.left[i] *= outputRamp.gain;
        bool clipped = std::abs (block.left[i]) > 1.0f;
        if (stereo)
        {
            block.right[i] *= outputRamp.gain;
            clipped = clipped || std::abs (block.right[i]) > 1.0f;
        }
        if (clipped)
            clipHoldTime = 0.0f;
    }
}
