// Synthesises the cabinet simulation's built-in impulse responses.
//
//     generate_cabinet_responses table   <output.bin>   the 480 responses
//     generate_cabinet_responses markers <output.bin>   index-coded constants, same layout
//     generate_cabinet_responses plot    <directory>    PNG pictures of the responses
//
// The table is 80 blocks x 6 responses x 8192 little-endian doubles. Block index =
// 16 (cabinet - 1) + 8 family + 2 slot + (angle - 1); family 0 is stored at 88200 Hz,
// family 1 at 96000 Hz; slot 0..3 hold "Condenser 1", "Dynamic 441", "Dynamic 57",
// "Ribbon 1"; response j sits at axis point (j mod 3) / 2 (cap, half, edge) and distance
// point j / 3 (close, far).
//
// Model. Every response is one continuous-frequency description H(f): a cascade of
// analog sections evaluated at s = j 2 pi f (speaker resonance and cabinet high-pass,
// box modes, cone break-up, the cone's roll-off, the microphone's own curve, the
// proximity effect, angle and axis shelves) times (1 + R(f)), where R holds the
// reflections as continuous-time delays: a faint internal reflection, the floor
// reflection and a short diffuse tail of sparse echoes. All analog sections have their
// poles and zeros in the left half plane, so the cascade is minimum phase and starts
// at t = 0; the reflections only add later arrivals. Positions differ in tone and
// reflection level only, never by a delay, so they can be blended sample by sample.
//
// Each family samples the same H on a 16384-point grid at its own rate and takes the
// inverse transform, so the two families are the same continuous response (at either
// Nyquist frequency H lies about 70 dB below the mid band). A fade fixed in time
// (ending at 41 ms, before table sample 4000 at 96 kHz) brings every response to
// exactly zero. Each response is scaled to one loudness per cabinet (a power mean over
// log-spaced frequencies from 200 Hz to 5 kHz), the cabinet's level set for about
// +18.5 dB in the 1 to 3 kHz band and lowered if any sample would exceed 0.98.
//
// Everything is deterministic: a fixed-seed generator of our own for the tail, plain
// IEEE double arithmetic, no library random numbers.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

constexpr int numCabinets = 5;
constexpr int numFamilies = 2;
constexpr int numSlots = 4;
constexpr int numAngles = 2;
constexpr int numPositions = 6;
constexpr int responseLength = 8192;
constexpr int numBlocks = numCabinets * numFamilies * numSlots * numAngles;
constexpr int gridLength = 16384;
constexpr double familyRates[numFamilies] { 88200.0, 96000.0 };

constexpr double fadeStart = 0.026;  // seconds
constexpr double fadeEnd = 0.041;

int blockIndex (int cabinet, int family, int slot, int angle)
{
    return 16 * cabinet + 8 * family + 2 * slot + angle;
}

// ---------------------------------------------------------------- analog sections

// One analog section H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0). Every
// section below has its poles and zeros in the left half plane.
struct Section
{
    double b0, b1, b2, a0, a1, a2;
};

double radians (double hertz) { return 2.0 * pi * hertz; }

Section highPass1 (double corner) { return { 0.0, 1.0, 0.0, radians (corner), 1.0, 0.0 }; }

Section lowPass1 (double corner) { return { radians (corner), 0.0, 0.0, radians (corner), 1.0, 0.0 }; }

Section highPass2 (double corner, double q)
{
    const double w = radians (corner);
    return { 0.0, 0.0, 1.0, w * w, w / q, 1.0 };
}

Section lowPass2 (double corner, double q)
{
    const double w = radians (corner);
    return { w * w, 0.0, 0.0, w * w, w / q, 1.0 };
}

// Peaking section: gainDb at the centre, unity far from it.
Section peak (double centre, double q, double gainDb)
{
    const double w = radians (centre);
    const double a = std::pow (10.0, gainDb / 40.0);
    return { w * w, a * w / q, 1.0, w * w, w / (a * q), 1.0 };
}

// First-order shelves around `centre`: the low shelf has gainDb at DC and 0 dB at high
// frequencies, the high shelf 0 dB at DC and gainDb at high frequencies.
Section lowShelf1 (double centre, double gainDb)
{
    const double w = radians (centre);
    const double root = std::pow (10.0, gainDb / 40.0);
    return { w * root, 1.0, 0.0, w / root, 1.0, 0.0 };
}

Section highShelf1 (double centre, double gainDb)
{
    const double w = radians (centre);
    const double root = std::pow (10.0, gainDb / 40.0);
    return { w * root, root * root, 0.0, w * root, 1.0, 0.0 };
}

// A cascade of sections, evaluated on the imaginary axis.
class Cascade
{
public:
    void add (const Section& section) { sections.push_back (section); }

    // Second-order shelves as two first-order halves: twice as steep.
    void addLowShelf2 (double centre, double gainDb)
    {
        add (lowShelf1 (centre, 0.5 * gainDb));
        add (lowShelf1 (centre, 0.5 * gainDb));
    }

    void addHighShelf2 (double centre, double gainDb)
    {
        add (highShelf1 (centre, 0.5 * gainDb));
        add (highShelf1 (centre, 0.5 * gainDb));
    }

    Complex at (double f) const
    {
        const double w = radians (f);
        Complex h = 1.0;
        for (const Section& q : sections)
        {
            // One quotient per section keeps the products within range.
            const Complex num (q.b0 - q.b2 * w * w, q.b1 * w);
            const Complex den (q.a0 - q.a2 * w * w, q.a1 * w);
            const double scale = 1.0 / std::norm (den);
            h *= Complex ((num.real() * den.real() + num.imag() * den.imag()) * scale,
                          (num.imag() * den.real() - num.real() * den.imag()) * scale);
        }
        return h;
    }

private:
    std::vector<Section> sections;
};

// ---------------------------------------------------------------- the models

struct Peak
{
    double centre;
    double q;
    double gainDb;
};

struct Reflection
{
    double delay;   // seconds after the direct sound
    double gain;
    double corner;  // first-order lowpass of the reflected sound
};

struct Cabinet
{
    const char* name;
    double resonance;     // speaker's low resonance (second-order high-pass)
    double resonanceQ;
    double openBack;      // corner of the open back's extra first-order high-pass, 0: closed
    std::vector<Peak> boxModes;
    std::vector<Peak> breakUp;
    double rollOff;       // corner of the cone's roll-off
    Reflection internal;  // faint reflection inside the box
    std::uint64_t seed;   // diffuse tail
};

// Cabinet digit order 1..5.
const Cabinet cabinets[numCabinets] {
    // Closed back, two speakers: the deepest, tightest low end, scooped low mids and
    // an aggressive upper-mid hump.
    { "Black Tolex (2 x 12)", 78.0, 1.2, 0.0,
      { { 108.0, 2.5, 2.0 }, { 235.0, 3.0, -2.5 }, { 420.0, 4.0, 1.5 }, { 650.0, 1.0, -3.5 } },
      { { 1250.0, 4.0, 3.0 }, { 2050.0, 5.0, -5.0 }, { 2600.0, 1.0, 5.0 }, { 2950.0, 4.0, 4.0 },
        { 3800.0, 6.0, -6.0 }, { 4500.0, 5.0, 4.0 } },
      5200.0, { 0.00135, 0.08, 900.0 }, 0x5a17c0de0001ULL },
    // Open back 12 inch: balanced and airy, less deep bass.
    { "Red Tolex (1 x 12)", 92.0, 1.0, 110.0,
      { { 160.0, 2.0, 2.0 }, { 340.0, 3.0, -2.0 }, { 550.0, 1.2, -2.0 } },
      { { 1100.0, 3.0, 2.5 }, { 1800.0, 4.0, -4.0 }, { 2400.0, 0.9, 4.0 }, { 2650.0, 3.5, 4.0 },
        { 3400.0, 5.0, -5.0 }, { 4300.0, 4.0, 4.0 } },
      5600.0, { 0.0009, 0.04, 1000.0 }, 0x5a17c0de0002ULL },
    // Open back vintage 10 inch: a round mid-range honk and an early, soft top.
    { "Blonde Vintage (1 x 10)", 105.0, 0.9, 140.0,
      { { 200.0, 2.0, 1.5 } },
      { { 900.0, 1.6, 4.5 }, { 1600.0, 4.0, 2.0 }, { 2300.0, 3.0, 4.0 }, { 3100.0, 5.0, -6.0 },
        { 3900.0, 5.0, 2.0 } },
      4700.0, { 0.0008, 0.04, 1000.0 }, 0x5a17c0de0003ULL },
    // Closed back 10 inch behind a metal grill: boxy low mids, a deep mid scoop and
    // bright, metallic peaks.
    { "Iron Grill (1 x 10)", 125.0, 1.6, 0.0,
      { { 180.0, 3.0, 2.5 }, { 310.0, 4.0, 2.0 }, { 650.0, 1.5, -5.0 } },
      { { 1400.0, 5.0, -3.0 }, { 2200.0, 4.0, 3.0 }, { 3000.0, 0.8, 4.0 }, { 3300.0, 6.0, 6.0 },
        { 4400.0, 7.0, 5.0 } },
      6200.0, { 0.0007, 0.09, 1200.0 }, 0x5a17c0de0004ULL },
    // Open back 8 inch: the narrowest, nasal.
    { "Cloth Grill (1 x 8)", 150.0, 1.1, 190.0,
      { { 260.0, 2.0, 2.0 } },
      { { 1200.0, 1.5, 5.0 }, { 2000.0, 4.0, -4.0 }, { 2800.0, 4.0, 3.0 }, { 3600.0, 5.0, -5.0 } },
      4400.0, { 0.0005, 0.05, 1200.0 }, 0x5a17c0de0005ULL },
};

struct Microphone
{
    const char* name;
    double lowCut;        // first-order high-pass
    double lowShelfCut;   // bass cut below about 150 Hz, dB (the 57's low roll-off)
    Peak presence;
    double highCut;       // first-order lowpass
    double darkShelfDb;   // high shelf around 5 kHz (the ribbon's darkness)
    double proximityDb;   // bass boost at the close position
};

// Table slot order 0..3: microphone digits 3, 2, 1, 4.
const Microphone microphones[numSlots] {
    { "Condenser 1", 25.0, 0.0, { 10500.0, 1.0, 2.0 }, 22000.0, 0.0, 1.5 },
    { "Dynamic 441", 45.0, 0.0, { 3600.0, 0.7, 3.0 }, 16000.0, 0.0, 4.0 },
    { "Dynamic 57", 40.0, -6.0, { 5300.0, 1.3, 7.0 }, 13000.0, 0.0, 5.0 },
    { "Ribbon 1", 20.0, 0.0, { 160.0, 0.7, 1.5 }, 8000.0, -8.0, 8.0 },
};

// Position and angle of one response.
struct Placement
{
    int slot;
    bool angled;
    double axis;      // 0 cap, 0.5 half, 1 edge
    double distance;  // 0 close, 1 far
};

constexpr double floorDelay = 0.0029;  // floor reflection, seconds after the direct sound

Cascade direct (const Cabinet& cab, const Placement& place)
{
    const Microphone& mic = microphones[place.slot];
    Cascade h;

    h.add (highPass2 (cab.resonance, cab.resonanceQ));
    h.add (highPass1 (30.0));
    if (cab.openBack > 0.0)
        h.add (highPass1 (cab.openBack));
    for (const Peak& p : cab.boxModes)
        h.add (peak (p.centre, p.q, p.gainDb));

    // The cap picks up the cone's break-up most, the angled microphone a little less.
    const double breakUpScale = (1.5 - 0.5 * place.axis) * (place.angled ? 0.8 : 1.0);
    for (const Peak& p : cab.breakUp)
        h.add (peak (p.centre, p.q, p.gainDb * breakUpScale));
    // The cone's roll-off: third order, deepened by two cancellation dips above it
    // (dips rather than more poles keep the onset sharp).
    h.add (lowPass2 (cab.rollOff, 0.9));
    h.add (lowPass1 (1.2 * cab.rollOff));
    h.add (peak (1.8 * cab.rollOff, 1.4, -18.0));
    h.add (peak (2.6 * cab.rollOff, 1.2, -24.0));

    // The microphone's own curve.
    h.add (highPass1 (mic.lowCut));
    if (mic.lowShelfCut != 0.0)
        h.addLowShelf2 (150.0, mic.lowShelfCut);
    h.add (peak (mic.presence.centre, mic.presence.q, mic.presence.gainDb * (place.angled ? 0.5 : 1.0)));
    h.add (lowPass1 (mic.highCut));
    if (mic.darkShelfDb != 0.0)
        h.addHighShelf2 (5000.0, mic.darkShelfDb);

    // Proximity effect close up; less bass and less air far away.
    h.addLowShelf2 (180.0, mic.proximityDb * (1.0 - place.distance));
    h.add (lowShelf1 (120.0, -3.0 * place.distance));
    h.add (highShelf1 (7000.0, -2.5 * place.distance));

    // Off axis: the high end falls from the cap to the edge, and with the angle. The
    // shelves sit high, where a cut costs the least delay of the onset.
    h.addHighShelf2 (4200.0, -9.0 * place.axis);
    if (place.angled)
        h.addHighShelf2 (4500.0, -5.0);
    return h;
}

// ---------------------------------------------------------------- deterministic noise

class SplitMix
{
public:
    explicit SplitMix (std::uint64_t seed) : state (seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in (0, 1).
    double uniform() { return (static_cast<double> (next() >> 11) + 0.5) * (1.0 / 9007199254740992.0); }

    double gaussian()
    {
        const double u1 = uniform();
        const double u2 = uniform();
        return std::sqrt (-2.0 * std::log (u1)) * std::cos (2.0 * pi * u2);
    }

private:
    std::uint64_t state;
};

// The diffuse tail: sparse echoes at continuous times, decaying exponentially, their
// energies summing to 1. One set per cabinet, shared by every microphone, angle and
// position, so that positions blend without combing and both families hear the same.
struct Echo
{
    double time;
    double gain;
};

std::vector<Echo> diffuseTail (std::uint64_t seed)
{
    constexpr int count = 260;
    constexpr double first = 0.0035;
    constexpr double span = 0.024;
    constexpr double decay = 0.0055;
    SplitMix random (seed);
    std::vector<Echo> echoes;
    double energy = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = first + span * random.uniform();
        const double g = random.gaussian() * std::exp (-(t - first) / decay);
        echoes.push_back ({ t, g });
        energy += g * g;
    }
    const double scale = 1.0 / std::sqrt (energy);
    for (Echo& e : echoes)
        e.gain *= scale;
    return echoes;
}

// Sum of the tail's echoes at frequency f (without their common colour).
Complex tailSpectrum (const std::vector<Echo>& echoes, double f)
{
    Complex sum = 0.0;
    for (const Echo& e : echoes)
        sum += e.gain * std::polar (1.0, -2.0 * pi * f * e.time);
    return sum;
}

// A reflection: delayed and darkened by a first-order lowpass.
Complex delayed (const Reflection& r, double f)
{
    const Complex darkened = Complex (1.0, 0.0) / Complex (1.0, f / r.corner);
    return r.gain * darkened * std::polar (1.0, -2.0 * pi * f * r.delay);
}

// 1 + R(f) for one position; `tail` is tailSpectrum at f.
Complex reflections (const Cabinet& cab, const Placement& place, double f, Complex tail)
{
    const Reflection floorReflection { floorDelay, 0.05 + 0.23 * place.distance, 4000.0 };
    const double tailLevel = 0.05 + 0.17 * place.distance;
    const Complex tailColour = Complex (1.0, 0.0) / Complex (1.0, f / 2500.0);
    return 1.0 + delayed (cab.internal, f) + delayed (floorReflection, f) + tailLevel * tailColour * tail;
}

// ---------------------------------------------------------------- loudness

std::vector<double> logFrequencies (double low, double high, int count)
{
    std::vector<double> f (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        f[static_cast<size_t> (i)] = low * std::pow (high / low, i / (count - 1.0));
    return f;
}

// Power mean of |H|^2 over log-spaced frequencies of the continuous description.
double loudness (const Cabinet& cab, const std::vector<Echo>& tail, const Placement& place)
{
    static const std::vector<double> points = logFrequencies (200.0, 5000.0, 96);
    const Cascade h = direct (cab, place);
    double sum = 0.0;
    for (double f : points)
        sum += std::norm (h.at (f) * reflections (cab, place, f, tailSpectrum (tail, f)));
    return sum / static_cast<double> (points.size());
}

// Mean level in dB of |H| from 1 to 3 kHz.
double midBandDb (const Cabinet& cab, const std::vector<Echo>& tail, const Placement& place)
{
    static const std::vector<double> points = logFrequencies (1000.0, 3000.0, 48);
    const Cascade h = direct (cab, place);
    double sum = 0.0;
    for (double f : points)
        sum += 20.0 * std::log10 (std::abs (h.at (f) * reflections (cab, place, f, tailSpectrum (tail, f))));
    return sum / static_cast<double> (points.size());
}

// ---------------------------------------------------------------- transform

// In-place radix-2 complex FFT of power-of-two length; sign -1 forward, +1 inverse
// (unscaled).
void fft (std::vector<Complex>& data, int sign)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    std::vector<Complex> twiddles (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        twiddles[k] = std::polar (1.0, sign * 2.0 * pi * static_cast<double> (k) / static_cast<double> (n));
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const size_t stride = n / length;
        for (size_t start = 0; start < n; start += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const Complex w = twiddles[k * stride];
                const Complex a = data[start + k];
                const Complex b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
            }
    }
}

double fade (double t)
{
    if (t <= fadeStart)
        return 1.0;
    if (t >= fadeEnd)
        return 0.0;
    return 0.5 + 0.5 * std::cos (pi * (t - fadeStart) / (fadeEnd - fadeStart));
}

// Samples H at the family's rate and returns the first 8192 samples of the faded
// impulse response.
std::vector<double> synthesise (const Cabinet& cab, const std::vector<Complex>& tailAtBins,
                                const Placement& place, double rate, double gain)
{
    const Cascade cascade = direct (cab, place);
    std::vector<Complex> spectrum (gridLength);
    for (int k = 0; k <= gridLength / 2; ++k)
    {
        const double f = rate * k / gridLength;
        Complex h = gain * cascade.at (f) * reflections (cab, place, f, tailAtBins[static_cast<size_t> (k)]);
        if (k == gridLength / 2)
            h = h.real();
        spectrum[static_cast<size_t> (k)] = h;
        if (k > 0 && k < gridLength / 2)
            spectrum[static_cast<size_t> (gridLength - k)] = std::conj (h);
    }
    fft (spectrum, +1);
    std::vector<double> response (responseLength);
    for (int n = 0; n < responseLength; ++n)
    {
        const double value = spectrum[static_cast<size_t> (n)].real() / gridLength * fade (n / rate);
        response[static_cast<size_t> (n)] = value == 0.0 ? 0.0 : value;  // no negative zeros
    }
    return response;
}

Placement placementOf (int slot, int angle, int position)
{
    return { slot, angle == 1, 0.5 * (position % 3), static_cast<double> (position / 3) };
}

using Table = std::vector<double>;

double& at (Table& table, int block, int position, int sample)
{
    return table[(static_cast<size_t> (block) * numPositions + static_cast<size_t> (position)) * responseLength
                 + static_cast<size_t> (sample)];
}

Table buildTable()
{
    Table table (static_cast<size_t> (numBlocks) * numPositions * responseLength, 0.0);
    constexpr double targetMidBandDb = 18.5;
    constexpr double peakLimit = 0.98;

    for (int c = 0; c < numCabinets; ++c)
    {
        const Cabinet& cab = cabinets[c];
        const std::vector<Echo> tail = diffuseTail (cab.seed);

        // One loudness for the whole cabinet, set by the mid band of its half-axis,
        // close, straight "Dynamic 57" position.
        const Placement reference { 2, false, 0.5, 0.0 };
        const double referenceLoudness = loudness (cab, tail, reference);
        const double cabinetGainDb = targetMidBandDb - midBandDb (cab, tail, reference);
        double cabinetGain = std::pow (10.0, cabinetGainDb / 20.0);

        for (int pass = 0; pass < 2; ++pass)
        {
            double largest = 0.0;
            for (int family = 0; family < numFamilies; ++family)
            {
                const double rate = familyRates[family];
                std::vector<Complex> tailAtBins (gridLength / 2 + 1);
                for (int k = 0; k <= gridLength / 2; ++k)
                    tailAtBins[static_cast<size_t> (k)] = tailSpectrum (tail, rate * k / gridLength);

                for (int slot = 0; slot < numSlots; ++slot)
                    for (int angle = 0; angle < numAngles; ++angle)
                        for (int position = 0; position < numPositions; ++position)
                        {
                            const Placement place = placementOf (slot, angle, position);
                            const double gain = cabinetGain * std::sqrt (referenceLoudness / loudness (cab, tail, place));
                            const std::vector<double> response = synthesise (cab, tailAtBins, place, rate, gain);
                            const int block = blockIndex (c, family, slot, angle);
                            for (int n = 0; n < responseLength; ++n)
                            {
                                at (table, block, position, n) = response[static_cast<size_t> (n)];
                                largest = std::max (largest, std::abs (response[static_cast<size_t> (n)]));
                            }
                        }
            }
            if (largest <= peakLimit)
                break;
            // One common gain per cabinet: lower it for both families together.
            cabinetGain *= peakLimit / largest;
        }
    }
    return table;
}

// Marker mode: sample k of response j of block b holds b x 100000 + j x 10000 + k,
// exactly representable, so a test can read back where a selected sample came from.
Table buildMarkers()
{
    Table table (static_cast<size_t> (numBlocks) * numPositions * responseLength);
    for (int b = 0; b < numBlocks; ++b)
        for (int j = 0; j < numPositions; ++j)
            for (int k = 0; k < responseLength; ++k)
                at (table, b, j, k) = b * 100000.0 + j * 10000.0 + k;
    return table;
}

bool writeTable (const Table& table, const std::string& path)
{
    std::vector<unsigned char> bytes (table.size() * 8);
    for (size_t i = 0; i < table.size(); ++i)
    {
        std::uint64_t bits = 0;
        static_assert (sizeof (bits) == sizeof (double), "IEEE double expected");
        std::memcpy (&bits, &table[i], sizeof bits);
        for (int b = 0; b < 8; ++b)
            bytes[i * 8 + static_cast<size_t> (b)] = static_cast<unsigned char> (bits >> (8 * b));
    }
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    return static_cast<bool> (out);
}

// ---------------------------------------------------------------- pictures

// Minimal PNG writer: 8-bit RGB, no filtering, the image data in stored (uncompressed)
// deflate blocks inside a zlib stream.
class PngWriter
{
public:
    static bool write (const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
    {
        std::vector<unsigned char> raw;
        raw.reserve (static_cast<size_t> (height) * (static_cast<size_t> (width) * 3 + 1));
        for (int y = 0; y < height; ++y)
        {
            raw.push_back (0);  // filter type: none
            const auto row = rgb.begin() + static_cast<std::ptrdiff_t> (y) * width * 3;
            raw.insert (raw.end(), row, row + width * 3);
        }

        std::vector<unsigned char> zlib { 0x78, 0x01 };
        constexpr size_t maxStored = 65535;
        for (size_t offset = 0; offset < raw.size() || offset == 0; offset += maxStored)
        {
            const size_t length = std::min (maxStored, raw.size() - offset);
            const bool last = offset + length >= raw.size();
            zlib.push_back (last ? 1 : 0);
            zlib.push_back (static_cast<unsigned char> (length & 0xff));
            zlib.push_back (static_cast<unsigned char> (length >> 8));
            zlib.push_back (static_cast<unsigned char> (~length & 0xff));
            zlib.push_back (static_cast<unsigned char> ((~length >> 8) & 0xff));
            zlib.insert (zlib.end(), raw.begin() + static_cast<std::ptrdiff_t> (offset),
                         raw.begin() + static_cast<std::ptrdiff_t> (offset + length));
            if (last)
                break;
        }
        appendBigEndian (zlib, adler32 (raw));

        std::vector<unsigned char> header;
        appendBigEndian (header, static_cast<std::uint32_t> (width));
        appendBigEndian (header, static_cast<std::uint32_t> (height));
        header.insert (header.end(), { 8, 2, 0, 0, 0 });  // 8 bits, RGB, deflate, no filter, no interlace

        std::vector<unsigned char> file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        appendChunk (file, "IHDR", header);
        appendChunk (file, "IDAT", zlib);
        appendChunk (file, "IEND", {});
        std::ofstream out (path, std::ios::binary);
        out.write (reinterpret_cast<const char*> (file.data()), static_cast<std::streamsize> (file.size()));
        return static_cast<bool> (out);
    }

private:
    static void appendBigEndian (std::vector<unsigned char>& out, std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back (static_cast<unsigned char> (value >> shift));
    }

    static std::uint32_t adler32 (const std::vector<unsigned char>& data)
    {
        std::uint32_t a = 1, b = 0;
        for (unsigned char byte : data)
        {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        return (b << 16) | a;
    }

    static std::uint32_t crc32 (const unsigned char* data, size_t length, std::uint32_t crc)
    {
        for (size_t i = 0; i < length; ++i)
        {
            crc ^= data[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return crc;
    }

    static void appendChunk (std::vector<unsigned char>& file, const char* type, const std::vector<unsigned char>& data)
    {
        appendBigEndian (file, static_cast<std::uint32_t> (data.size()));
        const size_t start = file.size();
        file.insert (file.end(), type, type + 4);
        file.insert (file.end(), data.begin(), data.end());
        const std::uint32_t crc = crc32 (file.data() + start, file.size() - start, 0xffffffffu) ^ 0xffffffffu;
        appendBigEndian (file, crc);
    }
};

struct Colour
{
    unsigned char r, g, b;
};

const Colour palette[] { { 220, 50, 47 }, { 38, 139, 210 }, { 133, 153, 0 }, { 211, 54, 130 },
                         { 181, 137, 0 }, { 42, 161, 152 }, { 108, 113, 196 }, { 0, 0, 0 } };

// A plot with a logarithmic or linear horizontal axis and a dB vertical axis.
class Plot
{
public:
    Plot (double xLow, double xHigh, bool logX, double dbLow, double dbHigh)
        : x0 (xLow), x1 (xHigh), logarithmic (logX), y0 (dbLow), y1 (dbHigh),
          pixels (static_cast<size_t> (width * height * 3), 255)
    {
    }

    static constexpr int width = 1200;
    static constexpr int height = 700;
    static constexpr int margin = 40;

    int px (double x) const
    {
        const double u = logarithmic ? std::log (x / x0) / std::log (x1 / x0) : (x - x0) / (x1 - x0);
        return margin + static_cast<int> (std::lround (u * (width - 2 * margin)));
    }

    int py (double db) const
    {
        const double v = (std::clamp (db, y0, y1) - y0) / (y1 - y0);
        return height - margin - static_cast<int> (std::lround (v * (height - 2 * margin)));
    }

    void verticalLine (double x, Colour c)
    {
        for (int y = margin; y <= height - margin; ++y)
            set (px (x), y, c);
    }

    void horizontalLine (double db, Colour c)
    {
        for (int x = margin; x <= width - margin; ++x)
            set (x, py (db), c);
    }

    void line (int xa, int ya, int xb, int yb, Colour c)
    {
        const int steps = std::max (std::abs (xb - xa), std::abs (yb - ya));
        for (int i = 0; i <= steps; ++i)
        {
            const double t = steps == 0 ? 0.0 : static_cast<double> (i) / steps;
            const int x = static_cast<int> (std::lround (xa + t * (xb - xa)));
            const int y = static_cast<int> (std::lround (ya + t * (yb - ya)));
            set (x, y, c);
            set (x, y + 1, c);
        }
    }

    // A trace through (x, dB) points in order.
    void trace (const std::vector<double>& xs, const std::vector<double>& dbs, Colour c)
    {
        for (size_t i = 1; i < xs.size(); ++i)
            if (xs[i - 1] >= x0 && xs[i] <= x1)
                line (px (xs[i - 1]), py (dbs[i - 1]), px (xs[i]), py (dbs[i]), c);
    }

    bool save (const std::string& path) const { return PngWriter::write (path, width, height, pixels); }

private:
    void set (int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        const size_t i = (static_cast<size_t> (y) * width + static_cast<size_t> (x)) * 3;
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
    }

    double x0, x1;
    bool logarithmic;
    double y0, y1;
    std::vector<unsigned char> pixels;
};

// Frequency plot from 20 Hz to 40 kHz, -60 to +30 dB: grid every 10 dB and at 1-2-5
// steps of frequency, darker at 100 Hz, 1 kHz and 10 kHz, the 0 dB line and 12 kHz
// marked in blue.
Plot frequencyPlot()
{
    Plot plot (20.0, 40000.0, true, -60.0, 30.0);
    const Colour light { 225, 225, 225 }, dark { 150, 150, 150 }, mark { 120, 160, 255 };
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
        for (double m : { 1.0, 2.0, 5.0 })
            if (decade * m >= 20.0 && decade * m <= 40000.0)
                plot.verticalLine (decade * m, m == 1.0 ? dark : light);
    for (int db = -60; db <= 30; db += 10)
        plot.horizontalLine (db, db == 0 ? dark : light);
    plot.verticalLine (12000.0, mark);
    return plot;
}

// Magnitude in dB of a response at the bins of a 16384-point transform.
void addSpectrum (Plot& plot, const double* response, double rate, Colour c)
{
    std::vector<Complex> data (gridLength);
    for (int n = 0; n < responseLength; ++n)
        data[static_cast<size_t> (n)] = response[n];
    fft (data, -1);
    std::vector<double> xs, dbs;
    for (int k = 1; k <= gridLength / 2; ++k)
    {
        xs.push_back (rate * k / gridLength);
        dbs.push_back (20.0 * std::log10 (std::abs (data[static_cast<size_t> (k)]) + 1e-12));
    }
    plot.trace (xs, dbs, c);
}

const double* responseAt (const Table& table, int block, int position)
{
    return &table[(static_cast<size_t> (block) * numPositions + static_cast<size_t> (position)) * responseLength];
}

struct Trace
{
    int block;
    int position;
    std::string label;
};

bool writeSpectrumPlot (const Table& table, const std::string& directory, const std::string& name,
                        const std::vector<Trace>& traces)
{
    Plot plot = frequencyPlot();
    std::ofstream legend (directory + "/" + name + ".txt");
    legend << name << ".png: magnitude in dB (-60 to +30, grid 10 dB) from 20 Hz to 40 kHz; blue line at 12 kHz\n";
    for (size_t i = 0; i < traces.size(); ++i)
    {
        const Colour c = palette[i % (sizeof (palette) / sizeof (palette[0]))];
        const int family = (traces[i].block / 8) % 2;
        addSpectrum (plot, responseAt (table, traces[i].block, traces[i].position), familyRates[family], c);
        legend << "  rgb(" << int (c.r) << "," << int (c.g) << "," << int (c.b) << "): " << traces[i].label << '\n';
    }
    return plot.save (directory + "/" + name + ".png");
}

// Envelope in dB relative to the peak over the first 45 ms.
bool writeDecayPlot (const Table& table, const std::string& directory, const std::vector<Trace>& traces)
{
    Plot plot (0.0, 45.0, false, -100.0, 0.0);
    const Colour light { 225, 225, 225 };
    for (int ms = 5; ms <= 45; ms += 5)
        plot.verticalLine (ms, light);
    for (int db = -100; db <= 0; db += 10)
        plot.horizontalLine (db, light);
    std::ofstream legend (directory + "/decay.txt");
    legend << "decay.png: |h| in dB of its peak (-100 to 0, grid 10 dB) over 0 to 45 ms (grid 5 ms), 96 kHz family\n";
    for (size_t i = 0; i < traces.size(); ++i)
    {
        const Colour c = palette[i % (sizeof (palette) / sizeof (palette[0]))];
        const double* h = responseAt (table, traces[i].block, traces[i].position);
        double largest = 0.0;
        for (int n = 0; n < responseLength; ++n)
            largest = std::max (largest, std::abs (h[n]));
        std::vector<double> xs, dbs;
        for (int n = 0; n < 4320; ++n)
        {
            xs.push_back (1000.0 * n / familyRates[1]);
            dbs.push_back (20.0 * std::log10 (std::abs (h[n]) / largest + 1e-12));
        }
        plot.trace (xs, dbs, c);
        legend << "  rgb(" << int (c.r) << "," << int (c.g) << "," << int (c.b) << "): " << traces[i].label << '\n';
    }
    return plot.save (directory + "/decay.png");
}

const char* positionNames[numPositions] { "cap close", "half close", "edge close", "cap far", "half far", "edge far" };

bool writePlots (const Table& table, const std::string& directory)
{
    constexpr int dynamic57 = 2;
    constexpr int halfClose = 1;
    bool ok = true;

    std::vector<Trace> traces;
    for (int c = 0; c < numCabinets; ++c)
        traces.push_back ({ blockIndex (c, 0, dynamic57, 0), halfClose, cabinets[c].name });
    ok &= writeSpectrumPlot (table, directory, "cabinets", traces);

    for (int c = 0; c < numCabinets; ++c)
    {
        traces.clear();
        for (int slot = 0; slot < numSlots; ++slot)
            traces.push_back ({ blockIndex (c, 0, slot, 0), halfClose, std::string (microphones[slot].name) + ", straight" });
        for (int slot = 0; slot < numSlots; ++slot)
            traces.push_back ({ blockIndex (c, 0, slot, 1), halfClose, std::string (microphones[slot].name) + ", angled" });
        ok &= writeSpectrumPlot (table, directory, "microphones-cabinet" + std::to_string (c + 1), traces);

        traces.clear();
        for (int position = 0; position < numPositions; ++position)
            traces.push_back ({ blockIndex (c, 0, dynamic57, 0), position, std::string ("Dynamic 57 straight, ") + positionNames[position] });
        ok &= writeSpectrumPlot (table, directory, "positions-cabinet" + std::to_string (c + 1), traces);
    }

    traces.clear();
    for (int c = 0; c < numCabinets; ++c)
        for (int family = 0; family < numFamilies; ++family)
            traces.push_back ({ blockIndex (c, family, 3, 1), 4,
                                std::string (cabinets[c].name) + ", Ribbon 1 angled, half far, " + (family == 0 ? "88.2 kHz" : "96 kHz") });
    ok &= writeSpectrumPlot (table, directory, "families", traces);

    traces.clear();
    for (int c = 0; c < numCabinets; c += 2)
        for (int position : { 1, 4 })
            traces.push_back ({ blockIndex (c, 1, dynamic57, 0), position, std::string (cabinets[c].name) + ", " + positionNames[position] });
    ok &= writeDecayPlot (table, directory, traces);
    return ok;
}

int usage()
{
    std::cerr << "usage: generate_cabinet_responses table|markers <output.bin>\n"
                 "       generate_cabinet_responses plot <directory>\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return usage();
    const std::string mode = argv[1];
    const std::string target = argv[2];

    if (mode == "table" || mode == "markers")
    {
        const Table table = mode == "table" ? buildTable() : buildMarkers();
        if (! writeTable (table, target))
        {
            std::cerr << "generate_cabinet_responses: cannot write " << target << '\n';
            return 1;
        }
        return 0;
    }
    if (mode == "plot")
    {
        std::error_code error;
        std::filesystem::create_directories (target, error);
        if (! writePlots (buildTable(), target))
        {
            std::cerr << "generate_cabinet_responses: cannot write the pictures into " << target << '\n';
            return 1;
        }
        std::cout << "pictures and their legends written to " << target << '\n';
        return 0;
    }
    return usage();
}
