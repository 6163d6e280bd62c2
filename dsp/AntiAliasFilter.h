#pragma once

#include <cstdint>

// Sixth-order Butterworth lowpass with two independent channel histories. It runs
// the amplifier models at twice the host rate (zero-stuffing interpolation and
// decimation) and serves rate conversion elsewhere.
//
// Owners write `sampleRate` and `mode` (1: 10 kHz, 2: 15 kHz, any other: 20 kHz at the
// band's design rate) and then call selectCoefficients(), which only picks a row of a
// precomputed table and so may run on the audio thread.
class AntiAliasFilter
{
public:
    // Input and output history, most recent sample first: of one channel (double), or
    // of both side by side (Pair).
    template <typename V>
    struct HistoryOf
    {
        V x[6] {};  // x1..x6
        V y[6] {};  // y1..y6
    };
    using History = HistoryOf<double>;
    typedef double Pair __attribute__ ((vector_size (2 * sizeof (double))));

    // Starts at 44100 Hz, mode 3, clear histories and the coefficients of that setting,
    // so a filter that is never configured is still a stable unity-gain lowpass.
    AntiAliasFilter() noexcept;

    // Loads feedForward and feedBack for the present sampleRate and mode; histories stay.
    void selectCoefficients() noexcept;

    double processLeft (double x) noexcept { return step (x, stateLeft); }
    double processRight (double x) noexcept { return step (x, stateRight); }
    void processInPlace (double* x) noexcept { *x = processLeft (*x); }

    // Two-times oversampling of a block as the processor drives it, narrowed to float:
    //   interpolate: up[2j] = processLeft (2 x in[j]), up[2j + 1] = processLeft (0);
    //   decimate:    out[j] = processLeft (up[2j]), then processLeft (up[2j + 1]).
    // With a second channel (right and its buffer not null) the right history does the
    // same for it in the same loop, both channels side by side; every value is exactly
    // what the one-channel calls give.
    void interpolate (const float* left, const float* right, float* upLeft, float* upRight, int numSamples) noexcept;
    void decimate (const float* upLeft, const float* upRight, float* left, float* right, int numSamples) noexcept;

    // Clears both histories; coefficients are kept.
    void reset() noexcept;

    void setSampleRate (float rate) noexcept { sampleRate = rate; }

    float sampleRate = 44100.0f;
    std::int32_t mode = 3;
    double feedForward[7] {};  // b0..b6, symmetric: b6 = b0, b5 = b1, b4 = b2
    double feedBack[6] {};     // c1..c6 = -a1..-a6, added in the recursion
    History stateLeft;
    History stateRight;

private:
    // V: double for one channel, Pair for both.
    template <typename V>
    V step (V x, HistoryOf<V>& h) const noexcept
    {
        const double* b = feedForward;
        const double* c = feedBack;
        V y = b[0] * (x + h.x[5]) + b[1] * (h.x[0] + h.x[4]) + b[2] * (h.x[1] + h.x[3]) + b[3] * h.x[2]
            + c[0] * h.y[0] + c[1] * h.y[1] + c[2] * h.y[2] + c[3] * h.y[3] + c[4] * h.y[4] + c[5] * h.y[5];

        // A decaying output below about 1e-36 becomes exactly 0 rather than denormal.
        y = (y + 1.0e-20) - 1.0e-20;

        for (int i = 5; i > 0; --i)
        {
            h.x[i] = h.x[i - 1];
            h.y[i] = h.y[i - 1];
        }
        h.x[0] = x;
        h.y[0] = y;
        return y;
    }

    HistoryOf<Pair> pairedHistories() const noexcept;
    void storePairedHistories (const HistoryOf<Pair>& h) noexcept;
};
