#include "effects/convolution/PartitionedConvolver.h"
#include "dsp/RuntimeDispatch.h"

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

// The block's spectrum work: the product of the input spectrum with partition i is
// stored in slot written[i - 1], and the accumulator receives written[0] + older[0] +
// ... + older[5] (the slots at read offsets 0, 1, 3, 6, 10, 15, 21, summed in that
// order). Offset 0 is the only slot both written and read in one block, and it is
// read only through written[0], so no other slot is written before it is read.
//
// Each row is one streaming loop over all N values (bins 0 and N/2 are real: their
// imaginary partners are absent, so they are multiplied apart), which the compiler
// turns into full-width vector code; every value still gets its own products and sums
// in the order above. The helpers are always inlined, so processBlock's AVX2 clone
// carries them too.
__attribute__ ((always_inline)) inline void multiplyIntoSlot (const double* __restrict input, const double* __restrict partition,
                              double* __restrict slot, int half) noexcept
{
    const double* __restrict inputImag = input + half;
    const double* __restrict partitionImag = partition + half;
    double* __restrict slotImag = slot + half;
    for (int k = 1; k < half; ++k)
        complexProduct (input[k], inputImag[k], partition[k], partitionImag[k], slot[k], slotImag[k]);
    slot[0] = input[0] * partition[0];
    slot[half] = input[half] * partition[half];
}

__attribute__ ((always_inline)) inline void add (const double* __restrict a, const double* __restrict b,
                                                 double* __restrict sum, int length) noexcept
{
    for (int k = 0; k < length; ++k)
        sum[k] = a[k] + b[k];
}

__attribute__ ((always_inline)) inline void addInto (double* __restrict sum, const double* __restrict values, int length) noexcept
{
    for (int k = 0; k < length; ++k)
        sum[k] += values[k];
}

__attribute__ ((always_inline)) inline void multiplyIntoSlotsAndSum (const double* __restrict input, const double* const* partitions,
                              double* const* written, const double* const* older,
                              double* __restrict accumulator, int length) noexcept
{
    constexpr int count = PartitionedConvolver::numPartitions;
    const int half = length / 2;
    for (int p = 0; p < count; ++p)
        multiplyIntoSlot (input, partitions[p], written[p], half);
    add (written[0], older[0], accumulator, length);
    for (int d = 1; d < count - 1; ++d)
        addInto (accumulator, older[d], length);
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

void PartitionedConvolver::processRun (const double* in, double* out, int count) noexcept
{
    while (count > 0)
    {
        // Only the run's first sample can meet the end of the ring or a full block.
        if (outputIndex > length - 1)
            outputIndex = 0;
        if (inputCount > block - 1)
            processBlock();
        const int run = std::min ({ count, block - inputCount, length - outputIndex });
        std::copy (in, in + run, inputBlock.data() + inputCount);
        std::copy (outputRing.data() + outputIndex, outputRing.data() + outputIndex + run, out);
        inputCount += run;
        outputIndex += run;
        in += run;
        out += run;
        count -= run;
    }
}

HOLLOWMERE_AVX2_CLONES void PartitionedConvolver::processBlock() noexcept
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

    // The next block's samples overwrite the first half; the second half must be zero.
    std::fill (inputBlock.begin() + block, inputBlock.end(), 0.0);
    ++blockCounter;
    inputCount = 0;
}
