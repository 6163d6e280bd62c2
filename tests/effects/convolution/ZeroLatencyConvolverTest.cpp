#include "effects/convolution/ZeroLatencyConvolver.h"

#include "effects/convolution/ResponseHandOver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Vector = std::vector<double>;

Vector randomValues (size_t count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    Vector values (count);
    for (auto& v : values)
        v = value (generator);
    return values;
}

Vector decayingResponse (unsigned seed)
{
    auto response = randomValues (ZeroLatencyConvolver::responseLength, seed);
    for (size_t k = 0; k < response.size(); ++k)
        response[k] *= std::exp (-static_cast<double> (k) / 4000.0);
    return response;
}

// 0.2 x sum over k < taps of h[k] x[n - k].
Vector scaledDirectConvolution (const Vector& x, const Vector& h, size_t taps)
{
    Vector y (x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (size_t k = 0; k < taps && k <= n; ++k)
            sum += h[k] * x[n - k];
        y[n] = 0.2 * sum;
    }
    return y;
}

double maxAbsDifference (const Vector& a, const Vector& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

void install (ZeroLatencyConvolver& convolver, const Vector& response)
{
    std::copy (response.begin(), response.end(), convolver.pendingResponse.begin());
    convolver.prepare();
    convolver.takeOver();
}

Vector run (ZeroLatencyConvolver& convolver, const Vector& input)
{
    Vector output (input.size());
    convolver.process (input.data(), output.data(), static_cast<int> (input.size()));
    return output;
}

struct RateCase
{
    double sampleRate;
    size_t taps;       // taps convolved at that rate
    size_t blockSize;  // the larger stage's block
};

void PrintTo (const RateCase& rate, std::ostream* out)
{
    *out << rate.sampleRate << " Hz, " << rate.taps << " taps";
}

class ZeroLatencyRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (ZeroLatencyRate, EqualsScaledDirectConvolutionWithoutDelay)
{
    // Runs past 32 blocks of the larger stage so that every product slot is reused.
    const auto rate = GetParam();
    ZeroLatencyConvolver convolver;
    convolver.setLowRate (ZeroLatencyConvolver::isLowRate (rate.sampleRate));
    const auto response = decayingResponse (71u);
    install (convolver, response);
    const auto input = randomValues (34 * rate.blockSize, 72u);
    const auto output = run (convolver, input);
    EXPECT_LT (maxAbsDifference (output, scaledDirectConvolution (input, response, rate.taps)), 1.0e-9);
}

TEST_P (ZeroLatencyRate, ImpulseReturnsScaledResponseFromTheFirstSample)
{
    const auto rate = GetParam();
    ZeroLatencyConvolver convolver;
    convolver.setLowRate (ZeroLatencyConvolver::isLowRate (rate.sampleRate));
    const auto response = decayingResponse (73u);
    install (convolver, response);
    Vector input (rate.taps + 2 * rate.blockSize, 0.0);
    input[0] = 1.0;
    const auto output = run (convolver, input);
    for (size_t n = 0; n < rate.taps; ++n)
        ASSERT_NEAR (output[n], 0.2 * response[n], 1.0e-12) << "sample " << n;
    for (size_t n = rate.taps; n < output.size(); ++n)
        ASSERT_NEAR (output[n], 0.0, 1.0e-12) << "sample " << n;
}

TEST_P (ZeroLatencyRate, PendingResponseIsSilentUntilTakenOverWhichClearsTheSignal)
{
    const auto rate = GetParam();
    const bool low = ZeroLatencyConvolver::isLowRate (rate.sampleRate);
    ZeroLatencyConvolver convolver, reference;
    convolver.setLowRate (low);
    reference.setLowRate (low);
    const auto first = decayingResponse (74u), second = decayingResponse (75u);
    install (convolver, first);
    install (reference, first);

    const auto input = randomValues (3 * rate.blockSize, 76u);
    run (convolver, input);
    run (reference, input);

    // A new response prepared while running changes nothing yet.
    std::copy (second.begin(), second.end(), convolver.pendingResponse.begin());
    convolver.prepare();
    const auto more = randomValues (2 * rate.blockSize + 17, 77u);
    EXPECT_EQ (run (convolver, more), run (reference, more));

    // Taking it over from silence: no tail of the old response remains.
    convolver.takeOverFromSilence();
    EXPECT_EQ (convolver.activeResponse, second);
    for (double y : run (convolver, Vector (rate.taps + 2 * rate.blockSize, 0.0)))
        ASSERT_EQ (y, 0.0);

    // And then it convolves with the new response (block phase kept, no delay).
    Vector impulse (rate.taps, 0.0);
    impulse[0] = 1.0;
    const auto output = run (convolver, impulse);
    for (size_t n = 0; n < rate.taps; ++n)
        ASSERT_NEAR (output[n], 0.2 * second[n], 1.0e-12) << "sample " << n;
}

// A response that changes while the signal runs (the microphone moving over the
// speaker) takes over without a gap: handing over the very same response leaves the
// output exactly as it was.
TEST_P (ZeroLatencyRate, TakingOverKeepsTheSignalRunning)
{
    const auto& rate = GetParam();
    ZeroLatencyConvolver convolver, reference;
    const auto response = randomValues (rate.taps, 81u);
    for (auto* c : { &convolver, &reference })
    {
        c->setLowRate (ZeroLatencyConvolver::isLowRate (rate.sampleRate));
        std::copy (response.begin(), response.end(), c->pendingResponse.begin());
        c->prepare();
        c->takeOver();
    }
    const auto input = randomValues (3 * rate.blockSize + 5, 82u);
    EXPECT_EQ (run (convolver, input), run (reference, input));

    convolver.prepare();
    convolver.takeOver();
    const auto more = randomValues (4 * rate.blockSize, 83u);
    EXPECT_EQ (run (convolver, more), run (reference, more));
}

TEST_P (ZeroLatencyRate, FloatBlocksGiveTheSampleLoopsResultBitForBit)
{
    // Host blocks of uneven sizes, shorter and longer than a stage's block, so that the
    // stretches between block boundaries start and end everywhere.
    const auto rate = GetParam();
    ZeroLatencyConvolver bySample, byBlock;
    for (auto* convolver : { &bySample, &byBlock })
    {
        convolver->setLowRate (ZeroLatencyConvolver::isLowRate (rate.sampleRate));
        install (*convolver, decayingResponse (73u));
    }
    const auto values = randomValues (34 * rate.blockSize, 74u);
    std::vector<float> expected (values.begin(), values.end());
    auto actual = expected;
    for (auto& sample : expected)
        sample = static_cast<float> (bySample.processSample (sample));

    const int sizes[] { 1, 37, 64, 65, 200, 1000, 3, 513 };
    const int total = static_cast<int> (actual.size());
    for (int start = 0, which = 0; start < total; ++which)
    {
        const int count = std::min (sizes[which % 8], total - start);
        byBlock.processFloats (actual.data() + start, count);
        start += count;
    }
    EXPECT_EQ (actual, expected);
}

// After NaN went through every part of the signal state (history, input block,
// spectra, products, output ring), clearing the signal leaves the convolution exactly
// as if it had heard silence instead: same response, same block phase.
TEST_P (ZeroLatencyRate, ClearingTheSignalForgetsEverythingHeard)
{
    const auto rate = GetParam();
    ZeroLatencyConvolver convolver, reference;
    for (auto* c : { &convolver, &reference })
    {
        c->setLowRate (ZeroLatencyConvolver::isLowRate (rate.sampleRate));
        install (*c, decayingResponse (84u));
    }
    const size_t heard = 9 * rate.blockSize + 11;
    run (convolver, Vector (heard, std::numeric_limits<double>::quiet_NaN()));
    run (reference, Vector (heard, 0.0));

    convolver.clearSignal();
    const auto input = randomValues (34 * rate.blockSize, 85u);
    EXPECT_EQ (run (convolver, input), run (reference, input));
}

INSTANTIATE_TEST_SUITE_P (HostRates, ZeroLatencyRate,
                          ::testing::Values (RateCase { 44100.0, 4096, 512 }, RateCase { 67999.0, 4096, 512 },
                                             RateCase { 68000.0, 8192, 1024 }, RateCase { 96000.0, 8192, 1024 }),
                          [] (const ::testing::TestParamInfo<RateCase>& caseInfo) {
                              return "at" + std::to_string (static_cast<int> (caseInfo.param.sampleRate)) + "Hz";
                          });

TEST (ZeroLatencyConvolver, ResetSilencesEverything)
{
    ZeroLatencyConvolver convolver;
    install (convolver, decayingResponse (81u));
    run (convolver, randomValues (1000, 82u));
    convolver.reset();
    for (double y : run (convolver, randomValues (9000, 83u)))
        ASSERT_EQ (y, 0.0);
}
TEST (ZeroLatencyConvolver, RebuildsOnAnotherThreadWhileProcessingEndWithTheNewest)
{
    // The owners' arrangement: a message thread prepares response after response while
    // the audio thread processes blocks and takes over whatever is ready at the start
    // of each block. The last response prepared must be the one that ends up running.
    ZeroLatencyConvolver convolver;
    ResponseHandOver handOver;
    constexpr int rebuilds = 12;
    const auto responseFor = [] (int generation) { return decayingResponse (100u + static_cast<unsigned> (generation)); };
    std::atomic<bool> messageDone { false };

    std::thread message ([&] {
        for (int g = 1; g <= rebuilds; ++g)
        {
            const auto response = responseFor (g);
            handOver.beginPreparation();
            std::copy (response.begin(), response.end(), convolver.pendingResponse.begin());
            convolver.prepare();
            handOver.finishPreparation();
        }
        messageDone = true;
    });

    const auto input = randomValues (256, 91u);
    Vector output (input.size());
    for (;;)
    {
        const bool finished = messageDone.load();
        if (handOver.tryBeginTakeOver())
        {
            convolver.takeOver();
            handOver.finishTakeOver();
        }
        convolver.process (input.data(), output.data(), static_cast<int> (input.size()));
        if (finished && ! handOver.isReady())
            break;
    }
    message.join();

    const auto newest = responseFor (rebuilds);
    EXPECT_EQ (convolver.activeResponse, newest);
    // Start from silence so that only the impulse below sounds.
    ASSERT_FALSE (handOver.tryBeginTakeOver());
    handOver.beginPreparation();
    handOver.finishPreparation();
    ASSERT_TRUE (handOver.tryBeginTakeOver());
    convolver.takeOverFromSilence();
    handOver.finishTakeOver();
    Vector impulse (4096, 0.0);
    impulse[0] = 1.0;
    const auto response = run (convolver, impulse);
    for (size_t n = 0; n < impulse.size(); ++n)
        ASSERT_NEAR (response[n], 0.2 * newest[n], 1.0e-12) << "sample " << n;
}
} // namespace
