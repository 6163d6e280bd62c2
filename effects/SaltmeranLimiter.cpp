#include "effects/SaltmeranLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int ringMask = SaltmeranLimiter::ringSize - 1;
static_assert ((SaltmeranLimiter::ringSize & ringMask) == 0, "the ring size must be a power of two");

// The offset that keeps the envelope out of denormal numbers during silence, added in
// the precision of the block.
template <typename Sample>
double offsetInput (Sample x) noexcept
{
    return static_cast<double> (x + static_cast<Sample> (1.0e-20f));
}

// Magnitudes above this (and NaN) are no audio level; they are left out of the level
// detection, so that one bad value cannot jam the envelope at infinity or NaN.
constexpr double largestLevel = 1.0e100;

// The larger magnitude of two samples.
double linkedPeak (double a, double b) noexcept
{
    const double h = std::max (std::abs (a), std::abs (b));
    return h <= largestLevel ? h : 0.0;
}

// The `count` ring positions up to `newest`: one run from `start`, and when they wrap,
// a second one from position 0.
struct WindowRuns
{
    int start;
    int count;
    int wrappedCount;
};

inline WindowRuns windowRuns (int newest, int count) noexcept
{
    constexpr int ringSize = SaltmeranLimiter::ringSize;
    const int oldest = (newest - count + 1) & ringMask;
    if (oldest + count <= ringSize)
        return { oldest, count, 0 };
    return { oldest, ringSize - oldest, count - (ringSize - oldest) };
}

// Sum of `count` consecutive values, in four independent partial sums.
double sumOfRun (const double* values, int count) noexcept
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        s0 += values[k];
        s1 += values[k + 1];
        s2 += values[k + 2];
        s3 += values[k + 3];
    }
    for (; k < count; ++k)
        s0 += values[k];
    return (s0 + s1) + (s2 + s3);
}

// Largest of `count` consecutive values that are not below 0.0 (0.0 for none).
double largestOfRun (const double* values, int count) noexcept
{
    double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0;
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        m0 = std::max (m0, values[k]);
        m1 = std::max (m1, values[k + 1]);
        m2 = std::max (m2, values[k + 2]);
        m3 = std::max (m3, values[k + 3]);
    }
    for (; k < count; ++k)
        m0 = std::max (m0, values[k]);
    return std::max (std::max (m0, m1), std::max (m2, m3));
}
} // namespace

SaltmeranLimiter::SaltmeranLimiter() : BypassFadeFx ("Saltmeran Compressor 3")
{
    allocateParameters (1);
    clearState();
    initCoefficients();
}

int SaltmeranLimiter::windowLengthFor (float rate) noexcept
{
    if (rate < 23025.0f)  return 11;
    if (rate < 34050.0f)  return 12;
    if (rate < 46000.0f)  return 22;
    if (rate < 68000.0f)  return 24;
    if (rate < 92000.0f)  return 44;
    if (rate < 136200.0f) return 48;
    if (rate < 184200.0f) return 88;
    return 96;
}

void SaltmeranLimiter::setSampleRate (float rate)
{
    BypassFadeFx::setSampleRate (rate);
    windowLength = windowLengthFor (sampleRate);
    envelopeSum = windowSum ((writeIndex - 1) & ringMask);
    initCoefficients();
}

void SaltmeranLimiter::clearState()
{
    inputLeftRing.fill (0.0);
    inputRightRing.fill (0.0);
    peakRing.fill (0.0);
    envelopeRing.fill (0.0);
    peakAge = 255;
    envelopeMean = 0.0;
    envelopeSum = 0.0;
    writeIndex = 0;
}

bool SaltmeranLimiter::hasFiniteState() const noexcept
{
    return std::isfinite (envelopeMean) && std::isfinite (envelopeSum);
}

void SaltmeranLimiter::initCoefficients()
{
    const int n = windowLength;
    ceiling = static_cast<double> (std::exp (-0.01151292584836483f));

    // The envelope of a step rises to 100/101 of it in n + 1 samples.
    const double c = std::exp (std::log (0.00990099009900991) / static_cast<double> (n + 1));
    attackCoefficient = 1.0 - c;

    // Share of a step that the window mean still lacks once the step has filled the
    // window; the corrected peak makes up for it.
    const double rise = 1.0 - attackCoefficient;
    double sum = 0.0;
    for (int k = n + 1; k >= 2; --k)
        sum += std::pow (rise, static_cast<double> (k));
    meanCorrection = (1.0 / static_cast<double> (n)) * sum;
    peakScale = 1.0 / (1.0 - meanCorrection);
    meanScale = 1.0 / static_cast<double> (n);

    // 100 ms release.
    const float releaseSamples = sampleRate * 0.1f;
    releaseCoefficient = std::exp (-1.0 / static_cast<double> (releaseSamples));
}

double SaltmeranLimiter::heldPeak (int i) noexcept
{
    const int n = windowLength;
    const auto at = [] (int index) { return static_cast<size_t> (index & ringMask); };
    double m;
    if (peakAge >= n)
    {
        // The held maximum has left the window: find the new one, and of equal values
        // hold the oldest, which stays in the window longest.
        const WindowRuns runs = windowRuns (i, n);
        m = std::max (largestOfRun (peakRing.data() + runs.start, runs.count),
                      largestOfRun (peakRing.data(), runs.wrappedCount));
        peakAge = n - 1;
        while (peakAge > 0 && peakRing[at (i - peakAge)] != m)
            --peakAge;
    }
    else
    {
        m = peakRing[at (i - peakAge)];
        if (peakRing[at (i)] >= m)
        {
            m = peakRing[at (i)];
            peakAge = 0;
        }
    }
    ++peakAge;
    return m;
}

double SaltmeranLimiter::windowSum (int newest) const noexcept
{
    const WindowRuns runs = windowRuns (newest, windowLength);
    return sumOfRun (envelopeRing.data() + runs.start, runs.count) + sumOfRun (envelopeRing.data(), runs.wrappedCount);
}

double SaltmeranLimiter::advanceEnvelope (int i, double h) noexcept
{
    const auto at = [] (int index) { return static_cast<size_t> (index & ringMask); };

    peakRing[at (i)] = std::max (h, (h - meanCorrection * envelopeMean) * peakScale);

    const double m = heldPeak (i);
    const double u = m > envelopeMean ? attackCoefficient : releaseCoefficient;
    const double envelope = u * envelopeRing[at (i - 1)] + (1.0 - u) * m;
    envelopeRing[at (i)] = envelope;

    // The window sum is carried along, the value leaving the window taken off, and
    // summed afresh once per turn of the ring so that rounding cannot pile up.
    if (i == 0)
        envelopeSum = windowSum (i);
    else
        envelopeSum += envelope - envelopeRing[at (i - windowLength)];

    envelopeMean = envelopeSum * meanScale;
    return envelopeMean > 1.0 ? 1.0 / envelopeMean : 1.0;
}

template <typename Sample>
void SaltmeranLimiter::processStereoBlock (Sample* left, Sample* right, int numSamples)
{
    if (! beginBlock (left != nullptr && right != nullptr, numSamples))
        return;

    runStereo (left, right, numSamples, [this] (Sample l, Sample r) {
        const int i = writeIndex & ringMask;
        const auto now = static_cast<size_t> (i);
        inputLeftRing[now] = offsetInput (l);
        inputRightRing[now] = offsetInput (r);

        const double gain = advanceEnvelope (i, linkedPeak (inputLeftRing[now], inputRightRing[now]));

        const auto delayed = static_cast<size_t> ((i - windowLength + 1) & ringMask);
        writeIndex = i + 1;
        return StereoFrame { gain * inputLeftRing[delayed] * ceiling, gain * inputRightRing[delayed] * ceiling };
    });
}

template <typename Sample>
void SaltmeranLimiter::processMonoBlock (Sample* samples, int numSamples)
{
    if (! beginBlock (samples != nullptr, numSamples))
        return;

    runMono (samples, numSamples, [this] (Sample x) {
        const int i = writeIndex & ringMask;
        const auto now = static_cast<size_t> (i);
        inputLeftRing[now] = offsetInput (x);

        const double gain = advanceEnvelope (i, linkedPeak (inputLeftRing[now], 0.0));

        const auto delayed = static_cast<size_t> ((i - windowLength + 1) & ringMask);
        writeIndex = i + 1;
        return gain * inputLeftRing[delayed] * ceiling;
    });
}

void SaltmeranLimiter::processStereo (double* left, double* right, int numSamples) { processStereoBlock (left, right, numSamples); }
void SaltmeranLimiter::processMono (double* samples, int numSamples) { processMonoBlock (samples, numSamples); }
void SaltmeranLimiter::processStereo (float* left, float* right, int numSamples) { processStereoBlock (left, right, numSamples); }
void SaltmeranLimiter::processMono (float* samples, int numSamples) { processMonoBlock (samples, numSamples); }
