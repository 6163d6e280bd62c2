#include "effects/convolution/PartitionedConvolver.h"

#include <algorithm>
#include <stdexcept>

namespace
{
int checkedBlockSize (int blockSize)
{
    if (blockSize < 2 || blockSize > (1 << 20) || (blockSize & (blockSize - 1)) != 0)
        throw std::invalid_argument ("PartitionedConvolver: the block size must be a power of two of at least 2");
    return blockSize;
}

void zero (std::vector<double>& values) noexcept
{
    std::fill (values.begin(), values.end(), 0.0);
}

// (ar + i ai) (br + i bi), the product both spectrum loops use.
inline void complexProduct (double ar, double ai, double br, double bi, double& re, double& im) noexcept
{
    re = ar * br - ai * bi;
    im = ai * br + ar * bi;
}

// The block's spectrum work in one pass over the bins: the product of the input
// spectrum with partition i is stored in slot written[i - 1], and the accumulator
// receives written[0] + older[0] + ... + older[5] (the slots at read offsets 0, 1, 3,
// 6, 10, 15, 21, summed in that order). Offset 0 is the only slot both written and
// read in one block, so no other slot is written before it is read.
void multiplyIntoSlotsAndSum (const double* __restrict input, const double* const* partitions,
                              double* const* written, const double* const* older,
                              double* __restrict accumulator, int length) noexcept
{
    constexpr int count = PartitionedConvolver::numPartitions;
    const int half = length / 2;

    // Bins 0 and N/2 are real; they sit at elements 0 and N/2.
    for (int k : { 0, half })
    {
        double sum = 0.0;
        for (int p = 0; p < count; ++p)
        {
            written[p][k] = input[k] * partitions[p][k];
            if (p == 0)
                sum = written[0][k];
        }
        for (int d = 0; d < count - 1; ++d)
            sum += older[d][k];
        accumulator[k] = sum;
    }

#pragma GCC ivdep
    for (int k = 1; k < half; ++k)
    {
        const double xr = input[k], xi = input[half + k];
        double sumReal = 0.0, sumImag = 0.0;
        for (int p = 0; p < count; ++p)
        {
            double productReal, productImag;
            complexProduct (xr, xi, partitions[p][k], partitions[p][half + k], productReal, productImag);
            written[p][k] = productReal;
            written[p][half + k] = productImag;
            if (p == 0)
            {
                sumReal = productReal;
                sumImag = productImag;
            }
        }
        for (int d = 0; d < count - 1; ++d)
        {
            sumReal += older[d][k];
            sumImag += older[d][half + k];
        }
        accumulator[k] = sumReal;
        accumulator[half + k] = sumImag;
    }
}
} // namespace

void multiplySpectra (const double* __restrict a, const double* __restrict b, double* __restrict out, int length) noexcept
{
    const int half = length / 2;
    const double* __restrict aImag = a + half;
    const double* __restrict bImag = b + half;
    double* __restrict outImag = out + half;
    for (int k = 1; k < half; ++k)
        complexProduct (a[k], aImag[k], b[k], bImag[k], out[k], outImag[k]);
    out[0] = a[0] * b[0];
    out[half] = a[half] * b[half];
}

PartitionedConvolver::PartitionedConvolver (int blockSize)
    : block (checkedBlockSize (blockSize)),
      length (2 * blockSize),
      // Rows of N doubles would all start at the same offset modulo 4 KiB, so the 21
      // rows the block pass streams through at once would fight over the same few
      // cache sets; three cache lines of padding per row spread them out.
      rowStride (2 * blockSize + 24),
      processFft (2 * blockSize),
      prepareFft (2 * blockSize)
{
    const auto n = static_cast<size_t> (length);
    inputBlock.assign (n, 0.0);
    inputSpectrum.assign (n, 0.0);
    outputRing.assign (n, 0.0);
    accumulator.assign (n, 0.0);
    const auto row = static_cast<size_t> (rowStride);
    partitionSegments.assign (numPartitions * row, 0.0);
    pendingSpectra.assign (numPartitions * row, 0.0);
    activeSpectra.assign (numPartitions * row, 0.0);
    productRing.assign (numSlots * row, 0.0);
}

void PartitionedConvolver::reset() noexcept
{
    clearSignal();
    clearPending();
    zero (activeSpectra);
}

void PartitionedConvolver::clearSignal() noexcept
{
    zero (inputBlock);
    zero (inputSpectrum);
    zero (outputRing);
    zero (accumulator);
    zero (productRing);
}

void PartitionedConvolver::clearPending() noexcept
{
    zero (partitionSegments);
    zero (pendingSpectra);
}

void PartitionedConvolver::preparePartitions (const double* response) noexcept
{
    for (int p = 0; p < numPartitions; ++p)
    {
        const double* taps = response + static_cast<size_t> (block) * static_cast<size_t> (p + 1);
        std::copy (taps, taps + block, segment (p));
        prepareFft.doFft (pendingSpectrum (p), segment (p));
    }
}

void PartitionedConvolver::commitPartitions() noexcept
{
    std::copy (pendingSpectra.begin(), pendingSpectra.end(), activeSpectra.begin());
}

void PartitionedConvolver::processBlock() noexcept
{
    blockCounter %= numSlots;
    const int m = blockCounter;

    processFft.doFft (inputSpectrum.data(), inputBlock.data());

    const double* partitions[numPartitions];
    double* written[numPartitions];
    const double* older[numPartitions - 1];
    for (int i = 1; i <= numPartitions; ++i)
    {
        partitions[i - 1] = activeSpectrum (i - 1);
        written[i - 1] = productSlot ((m + writeOffset (i)) % numSlots);
        if (i > 1)
            older[i - 2] = productSlot ((m + readOffset (i)) % numSlots);
    }
    multiplyIntoSlotsAndSum (inputSpectrum.data(), partitions, written, older, accumulator.data(), length);

    // The block's linear convolution with the seven partitions, 2B samples.
    double* result = inputBlock.data();
    processFft.doIfft (accumulator.data(), result);
    processFft.rescale (result);

    // outputIndex is 0 or B here. The B positions read since the previous block are
    // the ring's other half, [outputIndex + B, outputIndex + 2B) modulo N: clearing
    // them and adding the result's second half there is an assignment.
    double* __restrict ring = outputRing.data();
    const double* __restrict head = result;
    const double* __restrict tail = result + block;
    double* __restrict current = ring + outputIndex;
    double* __restrict other = ring + (outputIndex + block) % length;
    for (int j = 0; j < block; ++j)
    {
        current[j] += head[j];
        other[j] = tail[j];
    }

    zero (inputBlock);
    ++blockCounter;
    inputCount = 0;
}
