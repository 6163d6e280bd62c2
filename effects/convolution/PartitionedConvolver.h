#pragma once

#include "effects/convolution/RealFft.h"

#include <cstddef>
#include <vector>

// Element-wise complex product of two packed real spectra of `length` values (layout
// of RealFft): out[0] = a[0] b[0], out[N/2] = a[N/2] b[N/2], and bins 1 .. N/2 - 1
// multiplied as complex numbers. `out` must not overlap `a` or `b`.
void multiplySpectra (const double* a, const double* b, double* out, int length) noexcept;

// One uniformly partitioned FFT convolution stage of block size B (transform length
// N = 2B) over the taps B .. 8B - 1 of a response: seven partitions of B taps each.
// The stage's own latency of B samples is absorbed by the taps it covers, so its
// output at sample n is exactly sum over k = B .. 8B-1 of response[k] input[n - k].
// The product uses B = 64 and 512 below 68000 Hz and B = 128 and 1024 above;
// together with a direct head of the first B taps of the smaller stage they make a
// convolution without latency (see ZeroLatencyConvolver).
//
// Block work (one call in B): forward transform of the collected block; its product
// with each partition, stored in a 32-slot ring where the block that needs it will
// read it, and the sum of seven slots, row by row in vector loops; the inverse
// transform and an overlap-add into the output ring.
//
// Threads. The construction allocates everything (the stage's allocate step) and the
// destruction frees it (its release step); nothing allocates in between.
//   - Audio thread: processSample, commitPartitions, clearSignal.
//   - Preparing thread (message thread): clearPending, preparePartitions. They
//     touch only partitionSegments, pendingSpectra and their own transform object,
//     which the audio thread reads only inside commitPartitions.
//   The owner must keep commitPartitions from running while a preparation writes the
//   pending set (ResponseHandOver does that).
//   - reset touches both sides: call it only while neither thread uses the stage.
class PartitionedConvolver
{
public:
    static constexpr int numPartitions = 7;
    static constexpr int numSlots = 32;
    // Taps a response passed to preparePartitions must hold, in units of B.
    static constexpr int responseBlocks = numPartitions + 1;

    // blockSize: a power of two of at least 2; anything else throws
    // std::invalid_argument. Every array starts zeroed.
    explicit PartitionedConvolver (int blockSize);

    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    int blockSize() const noexcept { return block; }

    // Zeroes all signal and partition data (pending, segments and active); the
    // counters inputCount, outputIndex and blockCounter keep their values, so the
    // block phase does not move.
    void reset() noexcept;

    // Zeroes the signal state only (input block, spectra, output ring, accumulator,
    // product ring), for the audio thread when it takes a new response over; the
    // partition sets and the counters are untouched.
    void clearSignal() noexcept;

    // Zeroes partitionSegments and pendingSpectra.
    void clearPending() noexcept;

    // Transforms taps B .. 8B - 1 of `response` (8B values at least) into the
    // pending set, partition p holding taps B (p + 1) .. B (p + 2) - 1. Expects
    // clearPending first (the segments' second halves must be zero).
    void preparePartitions (const double* response) noexcept;

    // Copies the pending partition spectra into the active ones.
    void commitPartitions() noexcept;

    // Pushes one input sample and returns one output sample.
    double processSample (double x) noexcept
    {
        if (outputIndex > length - 1)
            outputIndex = 0;
        if (inputCount > block - 1)
            processBlock();
        inputBlock[static_cast<std::size_t> (inputCount)] = x;
        ++inputCount;
        return outputRing[static_cast<std::size_t> (outputIndex++)];
    }

    // The same as `count` calls of processSample, out[i] = processSample (in[i]), done
    // in runs between block boundaries. in and out must not overlap.
    void processRun (const double* in, double* out, int count) noexcept;

    // Rows of the partition sets and the product ring, N values each. Rows are
    // rowStride apart in their vectors (N plus padding): use these views.
    double* segment (int p) noexcept { return partitionSegments.data() + offset (p); }
    double* pendingSpectrum (int p) noexcept { return pendingSpectra.data() + offset (p); }
    double* activeSpectrum (int p) noexcept { return activeSpectra.data() + offset (p); }
    double* productSlot (int s) noexcept { return productRing.data() + offset (s); }

    // Slot offsets from m = blockCounter mod 32: partition i (1..7) writes its product
    // at m + i (i + 1) / 2 - 1; the accumulator reads m + i (i - 1) / 2, the slot the
    // product of partition i with the block i - 1 blocks back was written to.
    static constexpr int writeOffset (int partition) noexcept { return partition * (partition + 1) / 2 - 1; }
    static constexpr int readOffset (int partition) noexcept { return partition * (partition - 1) / 2; }

    // Plain data, N = 2B values per block unless said.
    std::vector<double> inputBlock;         // samples of the block being collected, zeros behind
    std::vector<double> inputSpectrum;      // spectrum of the last complete block
    std::vector<double> outputRing;         // overlap-add output ring
    std::vector<double> accumulator;        // summed spectrum of one block
    std::vector<double> partitionSegments;  // 7 rows: B taps then B zeros each
    std::vector<double> pendingSpectra;     // 7 rows: spectra of a prepared response
    std::vector<double> activeSpectra;      // 7 rows: spectra in use
    std::vector<double> productRing;        // 32 rows: one product per slot
    int inputCount = 0;    // samples collected in inputBlock
    int outputIndex = 0;   // read position in outputRing
    int blockCounter = 0;  // blocks processed, used modulo 32

private:
    std::size_t offset (int index) const noexcept { return static_cast<std::size_t> (index) * static_cast<std::size_t> (rowStride); }
    void processBlock() noexcept;

    int block;
    int length;
    int rowStride;  // N plus a few cache lines, see the constructor
    RealFft processFft;  // audio thread only
    RealFft prepareFft;  // preparing thread only
};
