#include "effects/convolution/PartitionedConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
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

// A response with some structure: random taps under a slow exponential decay.
Vector randomResponse (size_t count, unsigned seed)
{
    auto response = randomValues (count, seed);
    for (size_t k = 0; k < count; ++k)
        response[k] *= std::exp (-static_cast<double> (k) / 3000.0);
    return response;
}

// y[n] = sum over k in [first, last) of h[k] x[n - k].
Vector directConvolution (const Vector& x, const Vector& h, size_t first, size_t last)
{
    Vector y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (size_t k = first; k < last && k <= n; ++k)
            sum += h[k] * x[n - k];
        y[n] = sum;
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

void loadResponse (PartitionedConvolver& stage, const Vector& response)
{
    stage.clearPending();
    stage.preparePartitions (response.data());
    stage.commitPartitions();
}

Vector run (PartitionedConvolver& stage, const Vector& input)
{
    Vector output (input.size());
    for (size_t n = 0; n < input.size(); ++n)
        output[n] = stage.processSample (input[n]);
    return output;
}

TEST (MultiplySpectra, ProductOfSpectraIsTheLinearConvolution)
{
    // Two zero-padded sequences of N/2: the inverse of the product of their spectra
    // is their full linear convolution (convolution theorem), which checks the
    // product against the packed layout at every bin.
    for (int n : { 128, 256, 1024, 2048 })
    {
        RealFft fft (n);
        const auto half = static_cast<size_t> (n / 2);
        Vector a (static_cast<size_t> (n), 0.0), b (static_cast<size_t> (n), 0.0);
        const auto ra = randomValues (half, 11u), rb = randomValues (half, 12u);
        std::copy (ra.begin(), ra.end(), a.begin());
        std::copy (rb.begin(), rb.end(), b.begin());

        Vector sa (static_cast<size_t> (n)), sb (static_cast<size_t> (n)), product (static_cast<size_t> (n));
        fft.doFft (sa.data(), a.data());
        fft.doFft (sb.data(), b.data());
        multiplySpectra (sa.data(), sb.data(), product.data(), n);
        Vector result (static_cast<size_t> (n));
        fft.doIfft (product.data(), result.data());
        fft.rescale (result.data());

        const auto expected = directConvolution (b, a, 0, half);
        EXPECT_LT (maxAbsDifference (result, expected), 1.0e-12) << "N = " << n;
    }
}

TEST (PartitionedConvolver, SlotOffsetsFollowTheTriangularSchedule)
{
    // Writes at m + 0, 2, 5, 9, 14, 20, 27; reads at m + 0, 1, 3, 6, 10, 15, 21.
    const int writes[] { 0, 2, 5, 9, 14, 20, 27 };
    const int reads[] { 0, 1, 3, 6, 10, 15, 21 };
    for (int i = 1; i <= PartitionedConvolver::numPartitions; ++i)
    {
        EXPECT_EQ (PartitionedConvolver::writeOffset (i), writes[i - 1]);
        EXPECT_EQ (PartitionedConvolver::readOffset (i), reads[i - 1]);
        // Partition i's product is read i - 1 blocks after it was written.
        EXPECT_EQ (PartitionedConvolver::writeOffset (i) - PartitionedConvolver::readOffset (i), i - 1);
    }
}

TEST (PartitionedConvolver, RefusesBadBlockSizes)
{
    for (int bad : { -64, 0, 1, 3, 96, 1000 })
        EXPECT_THROW (PartitionedConvolver { bad }, std::invalid_argument) << bad;
}

class StageSize : public ::testing::TestWithParam<int>
{
};

TEST_P (StageSize, ImpulseReturnsTheCoveredTapsAfterBZeros)
{
    // Taps B .. 8B - 1 are 1, 2, 3, ...; the taps below B must be ignored.
    const int b = GetParam();
    const auto blockSize = static_cast<size_t> (b);
    Vector response (8 * blockSize, 0.0);
    for (size_t k = 0; k < blockSize; ++k)
        response[k] = 1000.0;
    for (size_t k = blockSize; k < 8 * blockSize; ++k)
        response[k] = static_cast<double> (k - blockSize + 1);

    PartitionedConvolver stage (b);
    loadResponse (stage, response);
    Vector input (10 * blockSize, 0.0);
    input[0] = 1.0;
    const auto output = run (stage, input);

    for (size_t n = 0; n < blockSize; ++n)
        ASSERT_EQ (output[n], 0.0) << "sample " << n;
    for (size_t n = blockSize; n < 8 * blockSize; ++n)
        ASSERT_NEAR (output[n], response[n], 1.0e-12 * 8.0 * static_cast<double> (blockSize)) << "sample " << n;
    for (size_t n = 8 * blockSize; n < output.size(); ++n)
        ASSERT_NEAR (output[n], 0.0, 1.0e-12 * 8.0 * static_cast<double> (blockSize)) << "sample " << n;
}

TEST_P (StageSize, ZeroPartitionsGiveExactSilence)
{
    const int b = GetParam();
    PartitionedConvolver stage (b);
    const auto input = randomValues (static_cast<size_t> (5 * b), 21u);
    for (double y : run (stage, input))
        ASSERT_EQ (y, 0.0);
}

TEST_P (StageSize, MatchesDirectConvolutionOverItsTapsPastTheSlotRing)
{
    // Long enough for the 32-slot ring to wrap (40 blocks).
    const int b = GetParam();
    const auto blockSize = static_cast<size_t> (b);
    const auto response = randomResponse (8 * blockSize, 31u);
    const auto input = randomValues (40 * blockSize, 32u);

    PartitionedConvolver stage (b);
    loadResponse (stage, response);
    const auto output = run (stage, input);
    EXPECT_LT (maxAbsDifference (output, directConvolution (input, response, blockSize, 8 * blockSize)), 1.0e-9);
}

TEST_P (StageSize, EveryBlockWritesItsSevenProductsAndSumsTheScheduledSlots)
{
    // Checked independently of the ring, at every block over more than 32 blocks:
    // after block c the product of partition i with block c sits in slot
    // (c + writeOffset (i)) mod 32, and the accumulator is the sum over partitions i of
    // (spectrum of block c - i + 1) x (partition i).
    const int b = GetParam();
    const auto blockSize = static_cast<size_t> (b);
    const int n = 2 * b;
    PartitionedConvolver stage (b);
    loadResponse (stage, randomResponse (8 * blockSize, 41u));
    const int blocks = 44;
    const auto input = randomValues (static_cast<size_t> (blocks) * blockSize, 42u);

    RealFft fft (n);
    std::vector<Vector> blockSpectra;
    Vector padded (static_cast<size_t> (n)), product (static_cast<size_t> (n));
    for (int c = 0; c < blocks; ++c)
    {
        const auto first = input.begin() + static_cast<long> (static_cast<size_t> (c) * blockSize);
        std::fill (padded.begin(), padded.end(), 0.0);
        std::copy_n (first, blockSize, padded.begin());
        blockSpectra.emplace_back (static_cast<size_t> (n));
        fft.doFft (blockSpectra.back().data(), padded.data());

        // Block c - 1 is processed by the call that takes block c's first sample.
        for (size_t j = 0; j < blockSize; ++j)
            stage.processSample (first[static_cast<long> (j)]);
        if (c == 0)
            continue;
        const int done = c - 1;
        ASSERT_EQ (stage.blockCounter, done % 32 + 1);

        Vector expected (static_cast<size_t> (n), 0.0);
        for (int i = 1; i <= PartitionedConvolver::numPartitions && done - (i - 1) >= 0; ++i)
        {
            multiplySpectra (blockSpectra[static_cast<size_t> (done - (i - 1))].data(), stage.activeSpectrum (i - 1),
                             product.data(), n);
            for (size_t j = 0; j < expected.size(); ++j)
                expected[j] += product[j];
        }
        // The same products summed in the same order (partition 1 first): bit for bit.
        EXPECT_EQ (stage.accumulator, expected) << "block " << done;

        for (int i = 1; i <= PartitionedConvolver::numPartitions; ++i)
        {
            multiplySpectra (blockSpectra[static_cast<size_t> (done)].data(), stage.activeSpectrum (i - 1), product.data(), n);
            const double* slot = stage.productSlot ((done + PartitionedConvolver::writeOffset (i)) % 32);
            EXPECT_EQ (Vector (slot, slot + n), product) << "block " << done << " partition " << i;
        }
    }
}

TEST_P (StageSize, RunsGiveTheSampleLoopsResultBitForBit)
{
    // Runs of uneven lengths, shorter and longer than a block, over more than 32 blocks.
    const int b = GetParam();
    const auto blockSize = static_cast<size_t> (b);
    PartitionedConvolver bySample (b), byRun (b);
    for (auto* stage : { &bySample, &byRun })
        loadResponse (*stage, randomResponse (8 * blockSize, 45u));
    const auto input = randomValues (34 * blockSize, 46u);
    const auto expected = run (bySample, input);

    Vector actual (input.size());
    const int lengths[] { 1, 37, 64, 65, 200, 1000, 3, 513 };
    const int total = static_cast<int> (input.size());
    for (int start = 0, which = 0; start < total; ++which)
    {
        const int count = std::min (lengths[which % 8], total - start);
        byRun.processRun (input.data() + start, actual.data() + start, count);
        start += count;
    }
    EXPECT_EQ (actual, expected);
}

TEST_P (StageSize, ResetKeepsTheBlockPhase)
{
    const int b = GetParam();
    const auto blockSize = static_cast<size_t> (b);
    PartitionedConvolver stage (b);
    loadResponse (stage, randomResponse (8 * blockSize, 51u));
    const auto input = randomValues (3 * blockSize, 52u);
    const size_t offsetInBlock = 37 % blockSize;
    size_t fed = 0;
    while (fed < blockSize + offsetInBlock)
        stage.processSample (input[fed++]);
    ASSERT_EQ (stage.blockCounter, 1);

    stage.reset();
    EXPECT_EQ (stage.inputCount, static_cast<int> (offsetInBlock));
    EXPECT_EQ (stage.outputIndex, static_cast<int> (blockSize + offsetInBlock));
    EXPECT_EQ (stage.blockCounter, 1);

    // The next block completes after the same number of samples as without the reset,
    // and the stage is silent: the partitions are gone too.
    while (fed < 2 * blockSize)
    {
        ASSERT_EQ (stage.processSample (input[fed++]), 0.0);
        ASSERT_EQ (stage.blockCounter, 1);
    }
    ASSERT_EQ (stage.processSample (input[fed++]), 0.0);
    EXPECT_EQ (stage.blockCounter, 2);
}

TEST_P (StageSize, PendingResponseDoesNotSoundBeforeItIsCommitted)
{
    const int b = GetParam();
    const auto blockSize = static_cast<size_t> (b);
    PartitionedConvolver stage (b);
    stage.clearPending();
    stage.preparePartitions (randomResponse (8 * blockSize, 61u).data());
    const auto input = randomValues (4 * blockSize, 62u);
    for (double y : run (stage, input))
        ASSERT_EQ (y, 0.0);
    stage.commitPartitions();
    double energy = 0.0;
    for (double y : run (stage, input))
        energy += y * y;
    EXPECT_GT (energy, 0.0);
}

INSTANTIATE_TEST_SUITE_P (ProductBlockSizes, StageSize, ::testing::Values (64, 128, 512, 1024));
} // namespace
