/*
 * Builds the two cabinet channels' responses from the member copies, mixes them into a left and
 * right response (or one mono response) at the table's rate, converts that to the host rate, and
 * hands it to two zero-latency convolvers. updateResponse runs buildMixes and then convert inside
 * a handOver preparation. convert uses the band and the rate filters that setSampleRate chose from
 * sampleRate. setSampleRate does not rebuild the responses. The audio thread's process calls take
 * a published response over at the start of a block, then convolve.
 */
#include "effects/cabinet/SaltmeranCabinet.h"

#include <algorithm>
#include <cmath>

namespace
{
void zero (std::vector<double>& values) noexcept
{
    std::fill (values.begin(), values.end(), 0.0);
}

float load (const std::atomic<float>& value) noexcept
{
    return value.load (std::memory_order_relaxed);
}
} // namespace

// Starts at 44100 Hz (band 1, filters at 88200 Hz) with every response zeroed, so the effect is
// silent until the first updateResponse and take-over.
SaltmeranCabinet::SaltmeranCabinet()
    : FxBase ("Saltmeran Cabinet"),
      cabinetResponse1 (responseLength, 0.0),
      cabinetResponse2 (responseLength, 0.0),
      mixLeft (responseLength, 0.0),
      mixRight (responseLength, 0.0)
{
    allocateParameters (numParams);
    setSampleRate (44100.0f);
    for (auto& filter : rateFilters)
        filter.reset();
    clearState();
    initCoefficients();
}

// Example: 48000 Hz gives band 1, 96000 Hz band 2, and 192000 Hz band 3.
int SaltmeranCabinet::conversionBand (float rate) noexcept
{
    if (rate < 34050.0f)
        return 0;
    if (rate < 68000.0f)
        return 1;
    if (rate < 136000.0f)
        return 2;
    return 3;
}

void SaltmeranCabinet::setSampleRate (float rate)
{
    sampleRate = rate;
    // Example: 22050 Hz is band 0 and 176400 Hz is band 3; in both cases the filters run at 88200
    // Hz.
    const int band = conversionBand (rate);
    // The filters run at the table's rate: 4 fs, 2 fs, fs (unused) or fs / 2.
    const float filterRates[4] { 4.0f * rate, 2.0f * rate, rate, 0.5f * rate };
    for (auto& filter : rateFilters)
    {
        filter.setSampleRate (filterRates[band]);
        // All four filters get the same rate and mode; only band 0 uses mode 1.
        filter.mode = band == 0 ? 1 : 3;
        filter.selectCoefficients();
    }
    // Bands 0 and 1 (below 68000 Hz) select the convolvers' low-rate head length.
    lowRate = band < 2;
    left.setLowRate (lowRate);
    right.setLowRate (lowRate);
}

void SaltmeranCabinet::clearState()
{
    // Re-selecting the head length clears the input history of each channel.
    left.setLowRate (lowRate);
    right.setLowRate (lowRate);
}

void SaltmeranCabinet::clearSignal() noexcept
{
    left.clearSignal();
    right.clearSignal();
}

void SaltmeranCabinet::initCoefficients()
{
    // This also zeroes the convolvers' active responses directly, so it must run while no block is
    // processed.
    for (auto* buffer : { &cabinetResponse1, &cabinetResponse2, &mixLeft, &mixRight, &left.pendingResponse,
                          &right.pendingResponse, &left.activeResponse, &right.activeResponse })
        zero (*buffer);
    handOver.reset();
    clearState();  // the head taps follow the (now silent) active responses
}

void SaltmeranCabinet::reset()
{
    clearState();
    initCoefficients();
    // After that, each convolver's stages are cleared as well.
    left.reset();
    right.reset();
}

std::atomic<float>* SaltmeranCabinet::memberCopy (int index) noexcept
{
    // Slot 0 has no member copy, so index 0 yields nullptr, as does any index outside 0..numParams
    // - 1.
    std::atomic<float>* copies[numParams] { nullptr,
        &stereo,
        &cabOn1, &cabType1, &micType1, &micPhase1, &micAngle1, &micAxis1, &micDistance1, &micPan1, &micVolume1,
        &cabOn2, &cabType2, &micType2, &micPhase2, &micAngle2, &micAxis2, &micDistance2, &micPan2, &micVolume2,
        &micRatio };
    return index >= 0 && index < numParams ? copies[index] : nullptr;
}

void SaltmeranCabinet::setParameter (int index, float value)
{
    if (hasParameter (index))
        params[static_cast<std::size_t> (index)].store (value, std::memory_order_relaxed);
}

void SaltmeranCabinet::setParameterValue (int index, float value)
{
    auto* copy = memberCopy (index);
    // An index without a member copy stores nothing, not even into params.
    if (copy == nullptr)
        return;
    setParameter (index, value);
    copy->store (value, std::memory_order_relaxed);
}

bool SaltmeranCabinet::buildMixes()
{
    using namespace CabinetImpulseTable;
    const bool on1 = load (cabOn1) > 0.0f;
    const bool on2 = load (cabOn2) > 0.0f;

    // Both channels are built whether or not they are on.
    selectCabinetIr (cabinetResponse1.data(), std::fabs (2.0f * load (micAxis1) - 1.0f), load (micDistance1),
                     irCode (load (cabType1), load (micType1), load (micAngle1)), load (micPhase1) > 0.0f, sampleRate,
                     responseTable);
    // The axis control 0..1 is folded into its distance from the middle: 0.5 gives 0, 0.25 or 0.75
    // gives 0.5, and 0 or 1 gives 1. A phase above 0 negates the response.
    selectCabinetIr (cabinetResponse2.data(), std::fabs (2.0f * load (micAxis2) - 1.0f), load (micDistance2),
                     irCode (load (cabType2), load (micType2), load (micAngle2)), load (micPhase2) > 0.0f, sampleRate,
                     responseTable);

    const double* r1 = cabinetResponse1.data();
    const double* r2 = cabinetResponse2.data();
    // Stereo fills both mixes and returns true; mono writes only mixLeft.
    if (load (stereo) > 0.0f)
    {
        // Gains in single precision, products in double; a channel that is off adds nothing.
        const float pan1 = load (micPan1), volume1 = load (micVolume1);
        const float pan2 = load (micPan2), volume2 = load (micVolume2);
        // Example: pan 0.25 with volume 0.8 gives left 0.6 and right 0.2.
        const double left1 = on1 ? (1.0f - pan1) * volume1 : 0.0f;
        const double right1 = on1 ? pan1 * volume1 : 0.0f;
        const double left2 = on2 ? (1.0f - pan2) * volume2 : 0.0f;
        const double right2 = on2 ? pan2 * volume2 : 0.0f;
        for (int i = 0; i < responseLength; ++i)
        {
            mixLeft[static_cast<std::size_t> (i)] = left1 * r1[i] + left2 * r2[i];
            mixRight[static_cast<std::size_t> (i)] = right1 * r1[i] + right2 * r2[i];
        }
        return true;
    }

    // Mono: one channel alone as it is, both blended by the ratio, neither silent.
    const float ratio = load (micRatio);
    // Example: with both channels on and ratio 0.3, the weights are 0.7 and 0.3. With only channel
    // 2 on, weight2 is 1 whatever the ratio. With both off, the mix is silent.
    const double weight1 = on1 ? (on2 ? 1.0f - ratio : 1.0f) : 0.0f;
    const double weight2 = on2 ? (on1 ? ratio : 1.0f) : 0.0f;
    for (int i = 0; i < responseLength; ++i)
        mixLeft[static_cast<std::size_t> (i)] = weight1 * r1[i] + weight2 * r2[i];
    return false;
}

void SaltmeranCabinet::convert (const double* input, double* output, AntiAliasFilter& first,
                                AntiAliasFilter& second) noexcept
{
    const int band = conversionBand (sampleRate);
    // Zeroing first keeps silent the outputs a decimation never writes, which are those past 2048
    // (factor 4) or 4096 (factor 2).
    std::fill (output, output + responseLength, 0.0);
    if (band == 2)
    {
        // Band 2 needs no conversion, so the filters are neither reset nor run.
        std::copy (input, input + responseLength, output);
        return;
    }

    // The filters are reset for each response, so no state from the other channel or from an
    // earlier call leaks into this one.
    first.reset();
    second.reset();
    // Band 3 doubles the rate: output i is table sample i / 2 on even i and zero on odd i, passed
    // through both filters in series.
    if (band == 3)
    {
        // Zero-stuffing by 2: the first 4096 table samples fill the 8192 outputs.
        for (int i = 0; i < responseLength; ++i)
            output[i] = second.processLeft (first.processLeft (i % 2 == 0 ? input[i / 2] : 0.0));
        return;
    }

    // Decimation by 4 or 2, keeping the last sample of each group, with the gain that
    // keeps the response's level.
    const int factor = band == 0 ? 4 : 2;
    for (int i = 0; i < responseLength; ++i)
    {
        const double y = second.processLeft (first.processLeft (factor * input[i]));
        // With factor 4, outputs 0, 1 and 2 are the filtered values of samples 3, 7 and 11.
        if (i % factor == factor - 1)
            output[i / factor] = y;
    }
}

void SaltmeranCabinet::updateResponse()
{
    // The table-rate buffers and the rate filters belong to this thread alone.
    const bool stereoMode = buildMixes();

    // Preparation begins before the pending buffers are written. Under the class's thread rules,
    // this waits for a take-over that is still copying the previous response.
    handOver.beginPreparation();
    convert (mixLeft.data(), left.pendingResponse.data(), rateFilters[0], rateFilters[1]);
    if (stereoMode)
    {
        convert (mixRight.data(), right.pendingResponse.data(), rateFilters[2], rateFilters[3]);
    }
    else
    {
        for (int i = 0; i < responseLength; ++i)
        {
            // In mono the single converted response is halved and copied, so both convolvers hold
            // the same response.
            left.pendingResponse[static_cast<std::size_t> (i)] *= 0.5;
            right.pendingResponse[static_cast<std::size_t> (i)] = left.pendingResponse[static_cast<std::size_t> (i)];
        }
    }
    // Both convolvers prepare their stages from the pending responses before finishPreparation
    // publishes them.
    left.prepare();
    right.prepare();
    handOver.finishPreparation();
}

void SaltmeranCabinet::takeOverIfReady() noexcept
{
    // With nothing published, the block runs on with the active responses.
    if (! handOver.tryBeginTakeOver())
        return;
    left.takeOver();
    right.takeOver();
    handOver.finishTakeOver();
}

void SaltmeranCabinet::processStereo (float* leftSamples, float* rightSamples, int numSamples)
{
    takeOverIfReady();
    left.processFloats (leftSamples, numSamples);
    right.processFloats (rightSamples, numSamples);
}

void SaltmeranCabinet::processMono (float* samples, int numSamples)
{
    takeOverIfReady();
    // Mono runs only the left convolver; the right one takes its response over but is not run
    // here.
    left.processFloats (samples, numSamples);
}
