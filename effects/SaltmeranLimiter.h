#pragma once

#include "effects/BypassFadeFx.h"

#include <array>

// Look-ahead peak limiter with a fixed ceiling of -0.1 dB.
//
// The input is delayed by n - 1 samples (n = windowLength). The linked peak of both
// channels, corrected for the envelope already built up, is held over the newest n
// samples and followed by a fast-attack, slow-release envelope; the gain 1 / (mean
// of the last n envelope values), at most 1, scales the delayed input.
//
// params: 0 on (> 0). updateResponse may be called from any thread: it only records
// the request, and the next block starts the crossfade.
class SaltmeranLimiter : public BypassFadeFx
{
public:
    static constexpr int ringSize = 128;

    SaltmeranLimiter();

    // Stores the rate, sets the window and the crossfade length, recomputes the
    // coefficients. Signal state is kept.
    void setSampleRate (float rate) override;

    // Zeroes the delay line and the level rings. Audio thread, or set-up.
    void clearState() override;
    void initCoefficients() override;
    void updateResponse() override { requestBypassFade(); }

    // False once the level envelope is no longer a number: the gain would then stay at
    // 1.0 for good while the output still looked sound.
    bool hasFiniteState() const noexcept;

    // As setParameter index 0, without storing into params. Any thread.
    void setOnParameter (float value) noexcept { setOnValue (value); }

    void processStereo (double* left, double* right, int numSamples) override;
    void processMono (double* samples, int numSamples) override;
    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    // Look-ahead window n for a host rate.
    static int windowLengthFor (float rate) noexcept;

    std::array<double, ringSize> inputLeftRing {};
    std::array<double, ringSize> inputRightRing {};
    std::array<double, ringSize> peakRing {};      // corrected linked peaks
    std::array<double, ringSize> envelopeRing {};  // smoothed envelope
    int writeIndex = 0;
    int peakAge = 255;  // samples since the held maximum of peakRing was written
    int windowLength = 22;
    double ceiling = 0.0;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double meanCorrection = 0.0;
    double envelopeMean = 0.0;

private:
    template <typename Sample>
    void processStereoBlock (Sample* left, Sample* right, int numSamples);

    template <typename Sample>
    void processMonoBlock (Sample* samples, int numSamples);

    // Steps 3 to 7 for ring position i and linked peak h: returns the gain.
    double advanceEnvelope (int i, double h) noexcept;

    // Held maximum of the newest windowLength entries of peakRing.
    double heldPeak (int i) noexcept;

    // Sum of the newest windowLength entries of envelopeRing.
    double windowSum (int newest) const noexcept;

    double envelopeSum = 0.0;  // running sum of the newest windowLength envelope values
    double peakScale = 1.0;    // 1 / (1 - meanCorrection)
    double meanScale = 1.0;    // 1 / windowLength
};
