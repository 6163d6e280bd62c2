#include "effects/convolution/IRLoader2.h"

#include "effects/convolution/IrResampler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The host rate as the integer destination rate of a conversion; 0 (no output) for
// a rate no conversion can use.
int destinationRate (float rate) noexcept
{
    if (! (rate >= 1.0f && rate <= 1.0e7f))
        return 0;
    return static_cast<int> (rate);
}

// Converts `samples` from `sourceRate` to `destination` and copies at most `limit`
// results into `target`; returns how many were copied.
int resampleInto (const double* samples, int length, int sourceRate, int destination, int limit, double* target)
{
    IrResampler resampler (samples, length, sourceRate, destination, limit);
    const double* converted = resampler.process();
    const int count = std::min (resampler.getOutputLength(), limit);
    std::copy (converted, converted + count, target);
    resampler.release();
    return count;
}
} // namespace

IRLoader2::IRLoader2() : FxBase ("Saltmeran IRLoader 2")
{
    allocateParameters (1);
    leftChannel.setLowRate (lowRate);
    rightChannel.setLowRate (lowRate);
    initCoefficients();
}

void IRLoader2::setSampleRate (float rate)
{
    FxBase::setSampleRate (rate);
    lowRate = ZeroLatencyConvolver::isLowRate (rate);
    maxLength = lowRate ? 4096 : 8192;
    leftChannel.setLowRate (lowRate);
    rightChannel.setLowRate (lowRate);
}

void IRLoader2::reset()
{
    // The take-over of the silent response clears the signal state as well.
    initCoefficients();
}

void IRLoader2::clearState()
{
    // The pending buffers still hold the last prepared response: publishing it again
    // makes the audio thread take it over once more, which clears the histories and
    // the stages' signal state on the audio thread itself.
    handOver.beginPreparation();
    handOver.finishPreparation();
}

void IRLoader2::initCoefficients()
{
    handOver.beginPreparation();
    std::fill (leftChannel.pendingResponse.begin(), leftChannel.pendingResponse.end(), 0.0);
    std::fill (rightChannel.pendingResponse.begin(), rightChannel.pendingResponse.end(), 0.0);
    responseLoaded = false;
    publish (1);
}

void IRLoader2::updateResponse()
{
    handOver.beginPreparation();
    const int channels = loadImpulseResponse();
    responseLoaded = channels > 0;
    publish (channels > 0 ? channels : getNumChannels());
}

void IRLoader2::clearSignal() noexcept
{
    leftChannel.clearSignal();
    rightChannel.clearSignal();
}

void IRLoader2::publish (int channels)
{
    leftChannel.prepare();
    rightChannel.prepare();
    numChannels.store (static_cast<std::int16_t> (channels), std::memory_order_release);
    handOver.finishPreparation();
}

void IRLoader2::setParameter (int index, float value)
{
    if (hasParameter (index))
        params[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
}

bool IRLoader2::setPath (const char* path) noexcept
{
    irPath[0] = '\0';
    if (path == nullptr)
        return true;

    int length = 0;
    while (length <= maxPathBytes && path[length] != '\0')
        ++length;
    if (length > maxPathBytes)
        return false;

    std::copy (path, path + length + 1, irPath);
    return true;
}

int IRLoader2::loadImpulseResponse()
{
    auto& left = leftChannel.pendingResponse;
    auto& right = rightChannel.pendingResponse;
    std::fill (left.begin(), left.end(), 0.0);
    std::fill (right.begin(), right.end(), 0.0);

    irPath[sizeof (irPath) - 1] = '\0';  // the processor may write the field directly
    if (irPath[0] == '\0' || ! wavReader.load (irPath))
        return 0;

    // A file of more than two channels is read as if it had two.
    const bool stereo = wavReader.getNumChannels() != 1;
    const int n = readSamples (stereo);
    applyWindow (n, stereo);
    if (! stereo)
        std::copy (left.begin(), left.begin() + n, right.begin());
    wavReader.freeData();
    return stereo ? 2 : 1;
}

int IRLoader2::readSamples (bool stereo)
{
    const double* data = wavReader.getData();
    const int total = wavReader.getNumSamples();
    double* left = leftChannel.pendingResponse.data();
    double* right = rightChannel.pendingResponse.data();

    if (! autoResample)
    {
        if (! stereo)
        {
            const int n = std::min (total, maxLength);
            std::copy (data, data + n, left);
            return n;
        }
        const int n = std::min (total / 2, maxLength);
        for (int k = 0; k < n; ++k)
        {
            left[k] = data[2 * k];
            right[k] = data[2 * k + 1];
        }
        return n;
    }

    const int source = wavReader.getSampleRate();
    const int destination = destinationRate (sampleRate);
    if (! stereo)
        return resampleInto (data, total, source, destination, maxLength, left);

    // Each channel is converted whole: frames = numSamples / 2 samples per channel.
    const int frames = total / 2;
    std::vector<double> leftInput (static_cast<size_t> (frames));
    std::vector<double> rightInput (static_cast<size_t> (frames));
    for (int k = 0; k < frames; ++k)
    {
        leftInput[static_cast<size_t> (k)] = data[2 * k];
        rightInput[static_cast<size_t> (k)] = data[2 * k + 1];
    }
    const int n = resampleInto (leftInput.data(), frames, source, destination, maxLength, left);
    resampleInto (rightInput.data(), frames, source, destination, n, right);
    return n;
}

void IRLoader2::applyWindow (int n, bool stereo) noexcept
{
    double* left = leftChannel.pendingResponse.data();
    double* right = rightChannel.pendingResponse.data();

    int peak = 0;
    double peakValue = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double magnitude = stereo ? std::max (std::abs (left[k]), std::abs (right[k])) : std::abs (left[k]);
        if (magnitude > peakValue)
        {
            peakValue = magnitude;
            peak = k;
        }
    }

    // With the peak on the last sample the window has no falling half; every sample
    // up to the peak keeps weight 1.
    const int span = 2 * (n - peak) - 2;
    if (span <= 0)
        return;

    constexpr double twoPi = 6.283185307179586;
    for (int k = 0; k < n; ++k)
    {
        const double w = 0.54 - 0.46 * std::cos (twoPi * static_cast<double> (k + n - 2 * peak - 1) / static_cast<double> (span));
        left[k] *= w;
        if (stereo)
            right[k] *= w;
    }
}

void IRLoader2::takeOverIfReady() noexcept
{
    if (handOver.tryBeginTakeOver())
    {
        leftChannel.takeOverFromSilence();
        rightChannel.takeOverFromSilence();
        handOver.finishTakeOver();
    }
}

void IRLoader2::processStereo (float* left, float* right, int numSamples)
{
    takeOverIfReady();
    leftChannel.processFloats (left, numSamples);
    rightChannel.processFloats (right, numSamples);
}

void IRLoader2::processMono (float* samples, int numSamples)
{
    takeOverIfReady();
    leftChannel.processFloats (samples, numSamples);
}
