/*
 * Tests of IRLoader2 that write small 16-bit WAV files into a temporary folder and load them in
 * the order the fixture's load helper uses: setSampleRate, reset, setAutoResample, setPath, then
 * updateResponse. Each test rebuilds the expected response independently and compares it with the
 * loader's pendingResponse. That rebuild converts the integers to doubles, cuts them to maxLength,
 * weights them with a Hamming window centred on the loudest sample of either channel, and
 * zero-pads them to 8192. Once processing takes the response over, an impulse through the float
 * stereo path must return 0.2 times that response. Further tests cover multichannel files, path
 * limits, failed loads, resampling, reset, clearState and reloads while an audio thread runs.
 */
#include "effects/convolution/IRLoader2.h"
#include "effects/convolution/IrResampler.h"
#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace wavtest;

namespace
{
// 16-bit sample values of a decaying test response with its peak at `peakIndex`.
std::vector<int> decayingInts (int length, int peakIndex, double frequency)
{
    // The sine term is scaled by 12000 and a decay of at most 1, so no generated value exceeds
    // 12000 in magnitude.
    std::vector<int> values (static_cast<size_t> (length));
    for (int k = 0; k < length; ++k)
        values[static_cast<size_t> (k)] = static_cast<int> (std::lround (12000.0 * std::exp (-k / 3000.0) * std::sin (frequency * k + 0.3)));
    // Because 30000 is above every generated value, peakIndex is the single loudest sample unless
    // a caller overwrites another sample with something larger.
    values[static_cast<size_t> (peakIndex)] = 30000;
    return values;
}

// Negative values are divided by 32768 and positive ones by 32767, so -32768 maps to -1.0 and
// 32767 to 1.0. For example, -2000 becomes -2000 / 32768.
double fromInt16 (int s)
{
    return s <= 0 ? s / 32768.0 : s / 32767.0;
}

// Converts each value with fromInt16 and keeps the order, so the result matches the file's samples
// one to one.
std::vector<double> toDoubles (const std::vector<int>& values)
{
    std::vector<double> out;
    for (int v : values)
        out.push_back (fromInt16 (v));
    return out;
}

// The Hamming window centred on the peak, with weight 1 up to a peak on the last sample.
std::vector<double> windowFor (int n, int peak)
{
    // With the peak on the last sample the denominator 2 (n - peak) - 2 would be zero, so all
    // weights stay 1. This also covers a one-sample file.
    std::vector<double> w (static_cast<size_t> (n), 1.0);
    if (n - 1 == peak)
        return w;
    const double pi = 3.14159265358979323846;
    // At k = peak the cosine argument is pi, giving weight 0.54 + 0.46. At k = n - 1 it is 2 pi,
    // giving 0.08. For n = 4096 and peak = 700, the denominator is 6790 and the numerator at the
    // peak is 3395.
    for (int k = 0; k < n; ++k)
        w[static_cast<size_t> (k)] = 0.54 - 0.46 * std::cos (2.0 * pi * (k + n - 2 * peak - 1) / (2.0 * (n - peak) - 2.0));
    return w;
}

// Returns the first index among the first n whose magnitude, taken as the larger of the two
// channels, exceeds all earlier ones. The strict comparison keeps the earliest index on ties, and
// an empty b means a single channel.
int peakOf (const std::vector<double>& a, const std::vector<double>& b, int n)
{
    int peak = 0;
    for (int k = 0; k < n; ++k)
    {
        const double m = std::max (std::abs (a[static_cast<size_t> (k)]), b.empty() ? 0.0 : std::abs (b[static_cast<size_t> (k)]));
        const double best = std::max (std::abs (a[static_cast<size_t> (peak)]), b.empty() ? 0.0 : std::abs (b[static_cast<size_t> (peak)]));
        if (m > best)
            peak = k;
    }
    return peak;
}

// The first n samples of `samples` windowed around `peak`, zero-padded to 8192.
std::vector<double> windowed (const std::vector<double>& samples, int n, int peak)
{
    // Indices from n up to the convolver's responseLength stay 0.0, which is what the loader's
    // unused tail must hold.
    const auto w = windowFor (n, peak);
    std::vector<double> out (ZeroLatencyConvolver::responseLength, 0.0);
    for (int k = 0; k < n; ++k)
        out[static_cast<size_t> (k)] = samples[static_cast<size_t> (k)] * w[static_cast<size_t> (k)];
    return out;
}

// Both vectors must be the same size. The 1e-12 tolerance leaves room only for double rounding
// differences in the window.
void expectResponse (const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_NEAR (actual[k], expected[k], 1e-12) << what << " sample " << k;
}

// Runs `length` samples with a unit impulse at sample 0 into the chosen channels
// through the float stereo path, in blocks of 256.
void impulseThrough (IRLoader2& loader, bool intoLeft, bool intoRight, int length,
                     std::vector<float>& left, std::vector<float>& right)
{
    left.assign (static_cast<size_t> (length), 0.0f);
    right.assign (static_cast<size_t> (length), 0.0f);
    left[0] = intoLeft ? 1.0f : 0.0f;
    right[0] = intoRight ? 1.0f : 0.0f;
    // Blocks of 256 stop at length. For example, 1200 samples run as four full blocks and a last
    // block of 176.
    for (int start = 0; start < length; start += 256)
    {
        const int count = std::min (256, length - start);
        loader.processStereo (left.data() + start, right.data() + start, count);
    }
}

// Output samples past the end of the response must be zero. The 1e-6 tolerance allows for the
// float output path.
void expectScaledResponse (const std::vector<float>& output, const std::vector<double>& response, const char* what)
{
    for (size_t k = 0; k < output.size(); ++k)
    {
        const double expected = k < response.size() ? 0.2 * response[k] : 0.0;
        ASSERT_NEAR (output[k], expected, 1e-6) << what << " sample " << k;
    }
}

bool allZero (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.0f; });
}

// Each test gets its own TempFolder, so file names can repeat across tests without clashing.
class IRLoader2Test : public ::testing::Test
{
protected:
    std::string writeMono (const std::string& name, const std::vector<int>& values, std::uint32_t rate = 44100)
    {
        // Writes a WAV header with format tag 1, one channel, the given rate and 16 bits per
        // sample.
        return folder.write (name, wavFile ({ 1, 1, rate, 16 }, int16Samples (values)));
    }

    std::string writeStereo (const std::string& name, const std::vector<int>& left, const std::vector<int>& right,
                             std::uint32_t rate = 44100)
    {
        // Interleaves frame by frame, left first. The right vector must be at least as long as the
        // left.
        std::vector<int> interleaved;
        for (size_t k = 0; k < left.size(); ++k)
        {
            interleaved.push_back (left[k]);
            interleaved.push_back (right[k]);
        }
        return folder.write (name, wavFile ({ 1, 2, rate, 16 }, int16Samples (interleaved)));
    }

    // The ASSERT on setPath returns only from this helper, so a failed setPath skips
    // updateResponse but lets the calling test go on.
    static void load (IRLoader2& loader, const std::string& path, float hostRate, bool resample = false)
    {
        loader.setSampleRate (hostRate);
        loader.reset();
        loader.setAutoResample (resample);
        ASSERT_TRUE (loader.setPath (path.c_str()));
        loader.updateResponse();
    }

    TempFolder folder;
};
} // namespace

TEST_F (IRLoader2Test, ConstructionGivesASilentMonoLoader)
{
    IRLoader2 loader;
    EXPECT_STREQ (loader.getName(), "Saltmeran IRLoader 2");
    EXPECT_EQ (loader.getNumParameters(), 1);
    EXPECT_EQ (loader.getParameter (0), 0.0f);
    EXPECT_EQ (loader.getNumChannels(), 1);
    EXPECT_FALSE (loader.autoResample);
    EXPECT_STREQ (loader.irPath, "");
    EXPECT_EQ (loader.maxLength, 4096);

    // Index 1 is out of range, so that write must not reach element 0.
    loader.setParameter (0, 0.75f);
    loader.setParameter (1, 0.5f);  // no such element
    EXPECT_EQ (loader.getParameter (0), 0.75f);

    std::vector<float> left, right;
    // No file was ever loaded, so an impulse comes back as silence on both sides.
    impulseThrough (loader, true, true, 1024, left, right);
    EXPECT_TRUE (allZero (left));
    EXPECT_TRUE (allZero (right));
}

// Below 68000 Hz the loader uses 4096 samples with a head of 64 taps, from 68000 Hz
// on 8192 samples with a head of 128.
TEST_F (IRLoader2Test, HostRateChoosesTheUsedLength)
{
    // The rates sit on either side of the 68000 Hz limit and at the ends of the usual range.
    const struct
    {
        float rate;
        int maxLength;
    } cases[] = { { 22050.0f, 4096 }, { 67999.0f, 4096 }, { 68000.0f, 8192 }, { 192000.0f, 8192 } };
    for (const auto& c : cases)
    {
        IRLoader2 loader;
        loader.setSampleRate (c.rate);
        EXPECT_EQ (loader.maxLength, c.maxLength) << c.rate;
        EXPECT_EQ (loader.lowRate, c.maxLength == 4096) << c.rate;
        EXPECT_EQ (loader.leftChannel.headLength(), c.maxLength == 4096 ? 64 : 128) << c.rate;
        EXPECT_EQ (loader.rightChannel.headLength(), c.maxLength == 4096 ? 64 : 128) << c.rate;
    }
}

TEST_F (IRLoader2Test, MonoFileIsCutWindowedAndCopiedToBothChannels)
{
    // With 10000 samples at 44100 Hz, only the first 4096 are kept.
    const auto ints = decayingInts (10000, 700, 0.05);
    const auto samples = toDoubles (ints);
    const auto path = writeMono ("mono.wav", ints);

    IRLoader2 loader;
    load (loader, path, 44100.0f);
    EXPECT_EQ (loader.getNumChannels(), 1);
    EXPECT_EQ (loader.maxLength, 4096);

    const auto expected = windowed (samples, 4096, 700);
    expectResponse (loader.leftChannel.pendingResponse, expected, "left");
    expectResponse (loader.rightChannel.pendingResponse, expected, "right");
    // The window is 1 at the peak and 0.08 on the last used sample.
    EXPECT_EQ (loader.leftChannel.pendingResponse[700], samples[700]);
    EXPECT_NEAR (loader.leftChannel.pendingResponse[4095], 0.08 * samples[4095], 1e-15);
    // Index 4096 lies beyond the used length, so it stays zero.
    EXPECT_EQ (loader.leftChannel.pendingResponse[4096], 0.0);

    // The file's samples were handed back once they were copied.
    EXPECT_EQ (loader.wavReader.getData(), nullptr);

    std::vector<float> left, right;
    // The extra 512 samples after the response check that the output tail stays silent.
    impulseThrough (loader, true, true, 4096 + 512, left, right);
    expectResponse (loader.leftChannel.activeResponse, expected, "active left");
    expectScaledResponse (left, expected, "left output");
    expectScaledResponse (right, expected, "right output");
}

TEST_F (IRLoader2Test, HighHostRateUsesEightThousandSamplesAsTheyAre)
{
    // At 96000 Hz the used length is 8192, so 8192 of the 10000 samples are kept, with the peak on
    // sample 0.
    const auto ints = decayingInts (10000, 0, 0.05);
    const auto samples = toDoubles (ints);
    const auto path = writeMono ("mono96.wav", ints);

    IRLoader2 loader;
    load (loader, path, 96000.0f);
    EXPECT_EQ (loader.maxLength, 8192);
    // Peak on the first sample: the falling half of the window.
    const auto expected = windowed (samples, 8192, 0);
    expectResponse (loader.leftChannel.pendingResponse, expected, "left");
    EXPECT_EQ (loader.leftChannel.pendingResponse[0], samples[0]);
    EXPECT_NEAR (loader.leftChannel.pendingResponse[8191], 0.08 * samples[8191], 1e-15);

    std::vector<float> left, right;
    // Only the left input carries the impulse. Even though the mono file fills both channels, the
    // right output must stay silent.
    impulseThrough (loader, true, false, 8192 + 256, left, right);
    expectScaledResponse (left, expected, "left output");
    EXPECT_TRUE (allZero (right));
}

TEST_F (IRLoader2Test, StereoChannelsStayApartAtEveryRate)
{
    const auto leftInts = decayingInts (6000, 300, 0.05);
    auto rightInts = decayingInts (6000, 10, 0.11);
    // -32768 maps to 1.0, which is louder than the left's 30000 / 32767 at index 300, so peakOf
    // picks index 10.
    rightInts[10] = -32768;  // the louder peak decides the window of both channels
    const auto path = writeStereo ("stereo.wav", leftInts, rightInts);

    for (float rate : { 44100.0f, 96000.0f })
    {
        SCOPED_TRACE (rate);
        IRLoader2 loader;
        load (loader, path, rate);
        EXPECT_EQ (loader.getNumChannels(), 2);

        // The used length is 4096 at 44100 Hz and the whole 6000 at 96000 Hz.
        const int n = std::min (6000, loader.maxLength);
        const auto leftSamples = toDoubles (leftInts);
        const auto rightSamples = toDoubles (rightInts);
        ASSERT_EQ (peakOf (leftSamples, rightSamples, n), 10);
        const auto expectedLeft = windowed (leftSamples, n, 10);
        const auto expectedRight = windowed (rightSamples, n, 10);
        expectResponse (loader.leftChannel.pendingResponse, expectedLeft, "left");
        expectResponse (loader.rightChannel.pendingResponse, expectedRight, "right");

        std::vector<float> left, right;
        impulseThrough (loader, true, false, n + 256, left, right);
        expectScaledResponse (left, expectedLeft, "left from left");
        EXPECT_TRUE (allZero (right));

        loader.clearState();  // drops the rounding residue the left stages still hold
        impulseThrough (loader, false, true, n + 256, left, right);
        EXPECT_TRUE (allZero (left));
        expectScaledResponse (right, expectedRight, "right from right");
    }
}

// A file of more than two channels is read as if it had two: the interleaved samples
// are taken in pairs, sample 2k to the left and 2k + 1 to the right, for
// min (numSamples / 2, maxLength) pairs.
TEST_F (IRLoader2Test, MoreThanTwoChannelsAreReadAsTwo)
{
    const struct
    {
        int channels;
        int frames;
        int peakIndex;  // in the interleaved samples; odd puts it on the right
        float hostRate;
    } cases[] = {
        { 3, 1000, 301, 44100.0f },
        { 4, 900, 120, 48000.0f },
        { 3, 3001, 77, 44100.0f },  // 4501 pairs, cut to 4096
        { 6, 3000, 9, 96000.0f },   // 9000 pairs, cut to 8192
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        // For example, 3 channels of 3001 frames give 9003 samples, which form 4501 pairs before
        // the cut to 4096.
        const int total = c.channels * c.frames;
        const auto interleaved = decayingInts (total, c.peakIndex, 0.05);
        // The file rate is always 44100 and autoResample is off, so the host rate changes only the
        // used length.
        const auto path = folder.write ("multi" + std::to_string (c.channels) + ".wav",
                                        wavFile ({ 1, c.channels, 44100, 16 }, int16Samples (interleaved)));
        IRLoader2 loader;
        load (loader, path, c.hostRate);
        EXPECT_EQ (loader.getNumChannels(), 2);

        const auto samples = toDoubles (interleaved);
        std::vector<double> evens, odds;
        // The condition k + 1 < total drops a trailing unpaired sample, such as the last of 9003.
        for (int k = 0; k + 1 < total; k += 2)
        {
            evens.push_back (samples[static_cast<size_t> (k)]);
            odds.push_back (samples[static_cast<size_t> (k + 1)]);
        }
        const int n = std::min (total / 2, loader.maxLength);
        const int peak = peakOf (evens, odds, n);
        // An odd peakIndex lands in odds, and its pair index is peakIndex / 2. For example, 301
        // becomes pair 150 on the right.
        ASSERT_EQ (peak, c.peakIndex / 2);
        expectResponse (loader.leftChannel.pendingResponse, windowed (evens, n, peak), "left");
        expectResponse (loader.rightChannel.pendingResponse, windowed (odds, n, peak), "right");
    }
}

TEST_F (IRLoader2Test, MonoProcessingRunsTheLeftChainOnly)
{
    const auto ints = decayingInts (3000, 40, 0.07);
    IRLoader2 loader;
    // The right channel is all zeros. Mono processing must still give the left response, scaled by
    // 0.2.
    load (loader, writeStereo ("lr.wav", ints, std::vector<int> (3000, 0)), 48000.0f);
    const auto expected = windowed (toDoubles (ints), 3000, 40);

    std::vector<float> samples (3300, 0.0f);
    samples[0] = 1.0f;
    // The 3300 samples run as eleven blocks of 300, covering the 3000-sample response plus 300
    // samples of silent tail.
    for (size_t start = 0; start < samples.size(); start += 300)
        loader.processMono (samples.data() + start, 300);
    expectScaledResponse (samples, expected, "mono output");

    // The double-precision operations leave their samples alone.
    std::vector<double> a { 1.0, 2.0 }, b { 3.0, 4.0 };
    loader.processStereo (a.data(), b.data(), 2);
    loader.processMono (a.data(), 2);
    EXPECT_EQ (a, (std::vector<double> { 1.0, 2.0 }));
    EXPECT_EQ (b, (std::vector<double> { 3.0, 4.0 }));
}

TEST_F (IRLoader2Test, OneSampleFileGivesAFiniteScaledImpulse)
{
    IRLoader2 loader;
    // 32767 maps to exactly 1.0. With one sample the peak is the last sample, so the weight stays
    // 1.
    load (loader, writeMono ("unit.wav", { 32767 }), 44100.0f);
    EXPECT_EQ (loader.leftChannel.pendingResponse[0], 1.0);
    EXPECT_EQ (loader.rightChannel.pendingResponse[0], 1.0);

    std::vector<float> left, right;
    impulseThrough (loader, true, true, 1024, left, right);
    for (size_t k = 0; k < left.size(); ++k)
    {
        ASSERT_TRUE (std::isfinite (left[k]) && std::isfinite (right[k])) << k;
        // The 1e-7 tolerance checks both that the impulse comes back as exactly 0.2 and that
        // nothing follows it.
        ASSERT_NEAR (left[k], k == 0 ? 0.2 : 0.0, 1e-7) << k;
        ASSERT_NEAR (right[k], k == 0 ? 0.2 : 0.0, 1e-7) << k;
    }

    // A peak on the last of several samples keeps every weight at 1.
    load (loader, writeMono ("rising.wav", { 1000, -2000, 3000 }), 44100.0f);
    // With all weights at 1, each value is just the integer divided per sign: 32767 for positives
    // and 32768 for negatives.
    EXPECT_EQ (loader.leftChannel.pendingResponse[0], 1000.0 / 32767.0);
    EXPECT_EQ (loader.leftChannel.pendingResponse[1], -2000.0 / 32768.0);
    EXPECT_EQ (loader.leftChannel.pendingResponse[2], 3000.0 / 32767.0);
}

TEST_F (IRLoader2Test, EmptyPathOrFailedLoadGivesSilence)
{
    // missing.wav is named but never written. corrupt.wav is a 12-byte RIFF/WAVE header with no
    // chunks.
    const auto path = writeStereo ("loud.wav", decayingInts (2000, 5, 0.05), decayingInts (2000, 9, 0.09));
    const auto missing = folder.file ("missing.wav");
    const auto corrupt = folder.write ("corrupt.wav", Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' });

    // All three paths fit the length limit, so setPath accepts them and the failure only shows up
    // in updateResponse.
    for (const auto& next : { std::string(), missing, corrupt })
    {
        SCOPED_TRACE (next);
        IRLoader2 loader;
        load (loader, path, 44100.0f);
        EXPECT_TRUE (loader.hasLoadedResponse());
        std::vector<float> left, right;
        impulseThrough (loader, true, true, 512, left, right);
        ASSERT_FALSE (allZero (left));
        ASSERT_EQ (loader.getNumChannels(), 2);

        // A new path without reset: the old response goes, numChannels stays.
        ASSERT_TRUE (loader.setPath (next.c_str()));
        loader.updateResponse();
        EXPECT_FALSE (loader.hasLoadedResponse());
        EXPECT_EQ (loader.getNumChannels(), 2);
        // Running 4096 + 256 samples covers the whole used length at 44100 Hz, so no tail of the
        // old response can remain.
        impulseThrough (loader, true, true, 4096 + 256, left, right);
        EXPECT_TRUE (allZero (left));
        EXPECT_TRUE (allZero (right));
    }
}

TEST_F (IRLoader2Test, TooLongPathIsRefusedNotCut)
{
    const auto path = writeStereo ("s.wav", decayingInts (500, 5, 0.05), decayingInts (500, 9, 0.09));
    IRLoader2 loader;
    load (loader, path, 44100.0f);
    ASSERT_EQ (loader.getNumChannels(), 2);

    // A 260-byte path whose first 259 bytes name the file that exists.
    std::string longPath = path;
    // Padding with '/' keeps the existing file name as the leading part of the path while the
    // length reaches maxPathBytes exactly.
    longPath += std::string (static_cast<size_t> (IRLoader2::maxPathBytes) - longPath.size(), '/');
    ASSERT_EQ (longPath.size(), static_cast<size_t> (IRLoader2::maxPathBytes));
    EXPECT_TRUE (loader.setPath (longPath.c_str()));
    EXPECT_STREQ (loader.irPath, longPath.c_str());

    longPath += "x";
    // One byte past the limit is refused, and irPath is left empty rather than holding a shortened
    // path.
    EXPECT_FALSE (loader.setPath (longPath.c_str()));
    EXPECT_STREQ (loader.irPath, "");
    // Loading with the emptied path drops the old response but keeps the channel count, as with a
    // failed load.
    loader.updateResponse();
    EXPECT_EQ (loader.getNumChannels(), 2);
    std::vector<float> left, right;
    impulseThrough (loader, true, true, 4096 + 256, left, right);
    EXPECT_TRUE (allZero (left));
    EXPECT_TRUE (allZero (right));
}

TEST_F (IRLoader2Test, AutoResampleConvertsEachChannelWhole)
{
    const auto leftInts = decayingInts (5000, 200, 0.05);
    const auto rightInts = decayingInts (5000, 120, 0.13);
    const auto stereoPath = writeStereo ("s96.wav", leftInts, rightInts, 96000);
    const auto monoPath = writeMono ("m96.wav", leftInts, 96000);

    // Builds the expected conversion with the same resampler, from the file rate of 96000 Hz to
    // the host rate of 44100 Hz. The output is copied before release.
    auto converted = [] (const std::vector<int>& ints) {
        const auto samples = toDoubles (ints);
        IrResampler resampler (samples.data(), static_cast<int> (samples.size()), 96000, 44100);
        const double* out = resampler.process();
        std::vector<double> result (out, out + resampler.getOutputLength());
        resampler.release();
        return result;
    };
    const auto leftConverted = converted (leftInts);
    const auto rightConverted = converted (rightInts);
    ASSERT_EQ (leftConverted.size(), 2296u);  // floor (5000 x 44100 / 96000)

    IRLoader2 loader;
    load (loader, stereoPath, 44100.0f, true);
    EXPECT_EQ (loader.getNumChannels(), 2);
    // At 2296 samples the converted response is below the 4096 used length, so nothing is cut
    // before windowing.
    const int n = 2296;
    const int peak = peakOf (leftConverted, rightConverted, n);
    expectResponse (loader.leftChannel.pendingResponse, windowed (leftConverted, n, peak), "stereo left");
    expectResponse (loader.rightChannel.pendingResponse, windowed (rightConverted, n, peak), "stereo right");

    load (loader, monoPath, 44100.0f, true);
    EXPECT_EQ (loader.getNumChannels(), 1);
    const auto expectedMono = windowed (leftConverted, n, peakOf (leftConverted, {}, n));
    expectResponse (loader.leftChannel.pendingResponse, expectedMono, "mono left");
    expectResponse (loader.rightChannel.pendingResponse, expectedMono, "mono right");

    // Up-conversion is cut to the length the convolution uses.
    load (loader, writeMono ("m8k.wav", leftInts, 8000), 44100.0f, true);
    EXPECT_NE (loader.leftChannel.pendingResponse[4095], 0.0);
    EXPECT_EQ (loader.leftChannel.pendingResponse[4096], 0.0);
}

TEST_F (IRLoader2Test, ResetSilencesAndHandsOverAsMono)
{
    IRLoader2 loader;
    load (loader, writeStereo ("s.wav", decayingInts (800, 3, 0.05), decayingInts (800, 4, 0.09)), 44100.0f);
    std::vector<float> left, right;
    impulseThrough (loader, true, true, 256, left, right);
    ASSERT_EQ (loader.getNumChannels(), 2);

    // A reset without a new load leaves a mono loader, even though a stereo file was loaded
    // before.
    loader.reset();
    EXPECT_EQ (loader.getNumChannels(), 1);
    // The take-over also clears the histories: the earlier impulse leaves no tail.
    std::vector<float> silence (1024, 0.0f), silenceRight (1024, 0.0f);
    loader.processStereo (silence.data(), silenceRight.data(), 1024);
    EXPECT_TRUE (allZero (silence));
    EXPECT_TRUE (allZero (silenceRight));
}

TEST_F (IRLoader2Test, ClearStateDropsTheTailButKeepsTheResponse)
{
    const auto ints = decayingInts (3000, 2, 0.05);
    IRLoader2 loader;
    load (loader, writeMono ("m.wav", ints), 44100.0f);
    std::vector<float> left, right;
    impulseThrough (loader, true, true, 256, left, right);
    // clearState empties the histories, so the 1024 zeros that follow come back as zeros.
    loader.clearState();
    std::vector<float> tail (1024, 0.0f);
    loader.processMono (tail.data(), 1024);
    EXPECT_TRUE (allZero (tail));
    // The response survives clearState: a fresh impulse again gives 0.2 times the windowed
    // response.
    impulseThrough (loader, true, true, 3000, left, right);
    expectScaledResponse (left, windowed (toDoubles (ints), 3000, 2), "after clear");
}

// The message thread reloads while the audio thread processes: no response is ever
// lost, and the last one published is the one that ends up running.
TEST_F (IRLoader2Test, ReloadsWhileProcessingEndWithTheNewestResponse)
{
    const auto first = writeMono ("first.wav", decayingInts (600, 0, 0.05));
    const auto second = writeStereo ("second.wav", decayingInts (900, 1, 0.08), decayingInts (900, 2, 0.03));
    IRLoader2 loader;
    load (loader, first, 48000.0f);

    std::atomic<bool> done { false };
    // The audio thread feeds constant blocks and aborts the process on any non-finite sample. This
    // failure shows even though it happens off the test thread.
    std::thread audio ([&loader, &done] {
        std::vector<float> left (128), right (128);
        while (! done.load())
        {
            std::fill (left.begin(), left.end(), 0.25f);
            std::fill (right.begin(), right.end(), -0.25f);
            loader.processStereo (left.data(), right.data(), 128);
            for (size_t i = 0; i < left.size(); ++i)
                if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                    std::abort();
        }
    });

    // Even rounds load the mono file and odd rounds the stereo one. Auto-resample is on when round
    // % 3 == 1, and every fifth round also clears the state.
    for (int round = 0; round < 40; ++round)
    {
        loader.reset();
        loader.setAutoResample (round % 3 == 1);
        loader.setPath ((round % 2 == 0 ? first : second).c_str());
        loader.updateResponse();
        if (round % 5 == 0)
            loader.clearState();
    }
    done = true;
    audio.join();

    // Round 39 loaded the stereo file at its own rate. The audio thread's constant
    // input is still in the histories unless a take-over is due: clear them.
    EXPECT_EQ (loader.getNumChannels(), 2);
    loader.clearState();
    std::vector<float> left, right;
    // Running 1200 samples covers the 900-sample response and checks 300 samples of silent tail.
    impulseThrough (loader, true, true, 1200, left, right);
    const auto l = toDoubles (decayingInts (900, 1, 0.08));
    const auto r = toDoubles (decayingInts (900, 2, 0.03));
    // The expected window comes from the loudest sample across both channels of the 900 kept,
    // since 900 is below the used length at 48000 Hz.
    const int peak = peakOf (l, r, 900);
    expectScaledResponse (left, windowed (l, 900, peak), "left");
    expectScaledResponse (right, windowed (r, 900, peak), "right");
}
