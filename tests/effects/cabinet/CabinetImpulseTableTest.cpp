#include "effects/cabinet/CabinetImpulseTable.h"

#include "CabinetResponseAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The index-coded table of the same layout, built only for these tests: sample k of
// response j of block b holds b x 100000 + j x 10000 + k.
extern "C" const double cabinetMarkerTable[];
extern "C" const unsigned char cabinetMarkerTableEnd[];

namespace
{
namespace cit = CabinetImpulseTable;
using namespace cabinettest;

constexpr int length = cit::responseLength;
constexpr double familyRates[2] { 88200.0, 96000.0 };

double marker (int block, int j, int k) { return block * 100000.0 + j * 10000.0 + k; }

const double* response (const double* table, int block, int j)
{
    return table + (static_cast<std::size_t> (block) * cit::responsesPerBlock + static_cast<std::size_t> (j)) * length;
}

// ------------------------------------------------------------------ embedding

TEST (CabinetImpulseTable, BothTablesAreEmbeddedWhole)
{
    EXPECT_EQ (static_cast<std::size_t> (cabinetImpulseTableEnd - reinterpret_cast<const unsigned char*> (cabinetImpulseTable)),
               std::size_t { 31457280 });
    EXPECT_EQ (static_cast<std::size_t> (cabinetMarkerTableEnd - reinterpret_cast<const unsigned char*> (cabinetMarkerTable)),
               cit::numBytes);
    EXPECT_EQ (cit::numValues, std::size_t { 3932160 });
}

TEST (CabinetImpulseTable, Sha256MatchesTheStandardVectors)
{
    EXPECT_EQ (sha256 (""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ (sha256 ("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ (sha256 ("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string million (1000000, 'a');
    EXPECT_EQ (sha256 (million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The generator is deterministic: any change to the model or to its arithmetic shows
// here, and the new digest must then be pinned deliberately.
TEST (CabinetImpulseTable, ContentIsPinnedBySha256)
{
    EXPECT_EQ (sha256 (reinterpret_cast<const unsigned char*> (cabinetImpulseTable), cit::numBytes),
               "a4283785e7e4bac63eb52dac73d45deb2be74f4f91d5178a29dcb7cd0cf32b60");
}

// ------------------------------------------------------------------ codes and layout

TEST (CabinetImpulseTable, ChoiceValuesGiveTheirDigits)
{
    for (int c = 0; c < 5; ++c)
        for (int m = 0; m < 4; ++m)
            for (int a = 0; a < 2; ++a)
            {
                const float cabType = static_cast<float> (c) / 4.0f;
                const float micType = static_cast<float> (m) / 3.0f;
                EXPECT_EQ (cit::irCode (cabType, micType, static_cast<float> (a)), (c + 1) * 100 + (m + 1) * 10 + a + 1)
                    << c << ' ' << m << ' ' << a;
            }
}

// Computed in double, 3 x (float) (2/3) + 1 lies just above 3 and its ceiling gives
// microphone 4; in single precision the product rounds to exactly 2.
TEST (CabinetImpulseTable, MicrophoneDigitIsDecodedInSinglePrecision)
{
    const float twoThirds = static_cast<float> (2.0 / 3.0);
    const float oneThird = static_cast<float> (1.0 / 3.0);
    ASSERT_EQ (std::ceil (3.0 * static_cast<double> (twoThirds) + 1.0), 4.0);  // the trap
    ASSERT_EQ (std::ceil (3.0 * static_cast<double> (oneThird) + 1.0), 3.0);
    EXPECT_EQ (cit::irCode (0.25f, twoThirds, 0.0f), 231);
    EXPECT_EQ (cit::irCode (0.25f, oneThird, 0.0f), 221);
}

TEST (CabinetImpulseTable, DefaultsGiveCode211AndItsBlocks)
{
    const int code = cit::irCode (0.25f, 0.0f, 0.0f);
    EXPECT_EQ (code, 211);
    EXPECT_EQ (cit::blockIndex (code, cit::familyFor (44100.0f)), 20);
    EXPECT_EQ (cit::blockIndex (code, cit::familyFor (48000.0f)), 28);
}

TEST (CabinetImpulseTable, InvalidCodesSelectCabinet1Microphone1Straight)
{
    for (int code : { 0, 111, 110, 113, 101, 151, 611, 1211, -211, 99, 543, 999 })
        for (int family : { 0, 1 })
            EXPECT_EQ (cit::blockIndex (code, family), 8 * family + 2 * 2) << code;
    EXPECT_EQ (cit::irCode (std::nanf (""), 0.0f, 0.0f), 0);
    EXPECT_EQ (cit::irCode (0.0f, INFINITY, 0.0f), 0);
    EXPECT_EQ (cit::irCode (0.0f, 0.0f, -1e30f), 0);
    EXPECT_FALSE (cit::isValidCode (cit::irCode (2.0f, 0.0f, 0.0f)));
}

struct FamilyCase
{
    float rate;
    int family;
};

TEST (CabinetImpulseTable, FamilyFollowsTheMidpointsBetweenCommonRates)
{
    const FamilyCase cases[] {
        { 8000.0f, 0 },   { 22050.0f, 0 },  { 23024.0f, 0 },  { 23025.0f, 1 },  { 24000.0f, 1 },  { 32000.0f, 1 },
        { 34049.0f, 1 },  { 34050.0f, 0 },  { 44100.0f, 0 },  { 46049.0f, 0 },  { 46050.0f, 1 },  { 48000.0f, 1 },
        { 68000.0f, 1 },  { 68050.0f, 1 },  { 68100.0f, 0 },  { 88200.0f, 0 },  { 92099.0f, 0 },  { 92100.0f, 1 },
        { 96000.0f, 1 },  { 136000.0f, 1 }, { 136200.0f, 0 }, { 176400.0f, 0 }, { 184199.0f, 0 }, { 184200.0f, 1 },
        { 192000.0f, 1 }, { 384000.0f, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cit::familyFor (c.rate), c.family) << c.rate;
}

// Every valid code at both families, read back from the marker table: the layout
// is rebuilt here from the names, not from the selection code.
TEST (CabinetImpulseTable, EveryCodeLandsOnItsBlockInTheMarkerTable)
{
    const std::string choiceOrder[4] { "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" };
    const std::string slotOrder[4] { "Condenser 1", "Dynamic 441", "Dynamic 57", "Ribbon 1" };
    std::vector<double> out (length);

    for (int cabinet = 1; cabinet <= 5; ++cabinet)
        for (int mic = 1; mic <= 4; ++mic)
            for (int angle = 1; angle <= 2; ++angle)
                for (float rate : { 44100.0f, 48000.0f })
                {
                    const int family = rate == 44100.0f ? 0 : 1;
                    const int slot = static_cast<int> (std::find (slotOrder, slotOrder + 4, choiceOrder[mic - 1]) - slotOrder);
                    const int block = 16 * (cabinet - 1) + 8 * family + 2 * slot + (angle - 1);
                    const int code = cabinet * 100 + mic * 10 + angle;
                    cit::selectCabinetIr (out.data(), 0.0f, 0.0f, code, false, rate, cabinetMarkerTable);
                    for (int k : { 0, 1, 4095, 8191 })
                        ASSERT_EQ (out[static_cast<std::size_t> (k)], marker (block, 0, k)) << code << ' ' << rate;
                }
}

struct PositionCase
{
    float axisControl;  // the owner folds it: axis = |2 x control - 1|
    float distance;
    double expectedJ;   // weighted mean of the response indices
};

TEST (CabinetImpulseTable, PositionsBlendTheGridByAxisAndDistance)
{
    const PositionCase cases[] {
        { 0.5f, 0.0f, 0.0 },     // middle of the control, close: response 0 unchanged
        { 0.0f, 1.0f, 5.0 },     // either end, far: response 5
        { 1.0f, 1.0f, 5.0 },
        { 0.0f, 0.0f, 2.0 },
        { 0.5f, 1.0f, 3.0 },
        { 0.25f, 0.0f, 1.0 },    // folded axis exactly 0.5: the middle column
        { 0.75f, 0.0f, 1.0 },
        { 0.25f, 1.0f, 4.0 },
        { 0.375f, 0.5f, 2.0 },   // axis 0.25: mean of responses 0, 1, 3, 4
        { 0.875f, 0.25f, 2.25 }, // axis 0.75: 0.75 x (1 + 2) / 2 + 0.25 x (4 + 5) / 2
    };
    std::vector<double> out (length);
    constexpr int block = 20;
    for (const auto& c : cases)
    {
        const float axis = std::fabs (2.0f * c.axisControl - 1.0f);
        cit::selectCabinetIr (out.data(), axis, c.distance, 211, false, 44100.0f, cabinetMarkerTable);
        for (int k : { 0, 7, 4000, 8191 })
            EXPECT_DOUBLE_EQ (out[static_cast<std::size_t> (k)], block * 100000.0 + c.expectedJ * 10000.0 + k)
                << c.axisControl << ' ' << c.distance;
    }
}

TEST (CabinetImpulseTable, ExactGridPointsReturnTheStoredResponseUnchanged)
{
    std::vector<double> out (length);
    cit::selectCabinetIr (out.data(), 0.0f, 0.0f, 211, false, 48000.0f, cabinetImpulseTable);
    EXPECT_EQ (std::memcmp (out.data(), response (cabinetImpulseTable, 28, 0), length * sizeof (double)), 0);
    cit::selectCabinetIr (out.data(), 1.0f, 1.0f, 542, false, 44100.0f, cabinetImpulseTable);
    EXPECT_EQ (std::memcmp (out.data(), response (cabinetImpulseTable, 64 + 6 + 1, 5), length * sizeof (double)), 0);
}

TEST (CabinetImpulseTable, InversionNegatesEverySampleAndNothingElse)
{
    std::vector<double> plain (length), inverted (length);
    for (const double* table : { cabinetMarkerTable, cabinetImpulseTable })
    {
        cit::selectCabinetIr (plain.data(), 0.3f, 0.7f, 342, false, 96000.0f, table);
        cit::selectCabinetIr (inverted.data(), 0.3f, 0.7f, 342, true, 96000.0f, table);
        for (int k = 0; k < length; ++k)
            ASSERT_EQ (inverted[static_cast<std::size_t> (k)], -plain[static_cast<std::size_t> (k)]) << k;
    }
}

// ------------------------------------------------------------------ the responses

// Measurements of every response of the built-in table, made once.
struct Measured
{
    int cabinet, family, slot, angle, position;
    double peak = 0.0;
    int firstArrival = -1;      // onset: first sample within 20 dB of the peak (as ISO 3382-1)
    double dcSum = 0.0;
    double lateMax = 0.0;       // largest |h| from sample 3500 to 3999
    bool silentFrom4000 = true;
    bool finite = true;
    double midBandDb = 0.0;     // 1 to 3 kHz
    double highBandDb = 0.0;    // 4 to 8 kHz
    double bassDb = 0.0;        // 100 to 200 Hz
    double loudnessDb = 0.0;    // 100 Hz to 6 kHz
    double aboveTwelveMaxDb = 0.0;  // largest |H| from 12 kHz to the family's Nyquist
};

const std::vector<Measured>& measurements()
{
    static const std::vector<Measured> all = [] {
        std::vector<Measured> result;
        const auto mid = logSpaced (1000.0, 3000.0, 24);
        const auto high = logSpaced (4000.0, 8000.0, 24);
        const auto bass = logSpaced (100.0, 200.0, 12);
        const auto loud = logSpaced (100.0, 6000.0, 48);
        for (int block = 0; block < cit::numBlocks; ++block)
            for (int j = 0; j < cit::responsesPerBlock; ++j)
            {
                Measured m { block / 16, (block / 8) % 2, (block / 2) % 4, block % 2, j };
                const double* h = response (cabinetImpulseTable, block, j);
                const double rate = familyRates[m.family];
                for (int n = 0; n < length; ++n)
                {
                    m.finite = m.finite && std::isfinite (h[n]);
                    m.peak = std::max (m.peak, std::fabs (h[n]));
                    m.dcSum += h[n];
                    if (n >= 3500 && n < 4000)
                        m.lateMax = std::max (m.lateMax, std::fabs (h[n]));
                    if (n >= 4000 && h[n] != 0.0)
                        m.silentFrom4000 = false;
                }
                for (int n = 0; n < length && m.firstArrival < 0; ++n)
                    if (std::fabs (h[n]) >= 0.1 * m.peak)
                        m.firstArrival = n;
                m.midBandDb = bandLevelDb (h, 4096, rate, mid);
                m.highBandDb = bandLevelDb (h, 4096, rate, high);
                m.bassDb = bandLevelDb (h, 4096, rate, bass);
                m.loudnessDb = bandLevelDb (h, 4096, rate, loud);
                double largest = 0.0;
                for (double f = 12000.0; f <= 0.5 * rate; f += 125.0)
                    largest = std::max (largest, magnitudeAt (h, 4096, rate, f));
                m.aboveTwelveMaxDb = decibels (largest);
                result.push_back (m);
            }
        return result;
    }();
    return all;
}

std::string describe (const Measured& m)
{
    return "cabinet " + std::to_string (m.cabinet + 1) + " family " + std::to_string (m.family) + " slot "
         + std::to_string (m.slot) + " angle " + std::to_string (m.angle + 1) + " position " + std::to_string (m.position);
}

const Measured& find (int cabinet, int family, int slot, int angle, int position)
{
    return measurements()[static_cast<std::size_t> (((16 * cabinet + 8 * family + 2 * slot + angle) * 6) + position)];
}

TEST (CabinetImpulseResponses, AreFiniteBoundedAndStartAtOnce)
{
    for (const auto& m : measurements())
    {
        EXPECT_TRUE (m.finite) << describe (m);
        EXPECT_LE (m.peak, 1.0) << describe (m);
        EXPECT_GE (m.peak, 0.3) << describe (m);
        EXPECT_GE (m.firstArrival, 0) << describe (m);
        EXPECT_LT (m.firstArrival, 8) << describe (m);
    }
}

// At 176.4 and 192 kHz only the first 4096 samples are used.
TEST (CabinetImpulseResponses, DecayBelowMinus60DbAndEndInSilenceBeforeSample4000)
{
    for (const auto& m : measurements())
    {
        EXPECT_LT (m.lateMax, 1e-3 * m.peak) << describe (m);
        EXPECT_TRUE (m.silentFrom4000) << describe (m);
    }
}

TEST (CabinetImpulseResponses, HaveGuitarCabinetLevelsAndNoDc)
{
    for (int cabinet = 0; cabinet < 5; ++cabinet)
    {
        // The straight "Dynamic 57" at half axis, close: the level the chain expects.
        const double reference = find (cabinet, 0, 2, 0, 1).midBandDb;
        EXPECT_GE (reference, 17.0) << cabinet + 1;
        EXPECT_LE (reference, 20.0) << cabinet + 1;
    }
    for (const auto& m : measurements())
    {
        EXPECT_GT (m.midBandDb, 14.0) << describe (m);
        EXPECT_LT (m.midBandDb, 22.0) << describe (m);
        // DC gain at least 40 dB below the mid band.
        EXPECT_LT (decibels (std::fabs (m.dcSum) + 1e-300), m.midBandDb - 40.0) << describe (m);
        // Little above 12 kHz, so rate conversion has nothing audible to alias.
        EXPECT_LT (m.aboveTwelveMaxDb, m.midBandDb - 40.0) << describe (m);
    }
}

TEST (CabinetImpulseResponses, LoudnessOfOneCabinetStaysWithinAbout3Db)
{
    for (int cabinet = 0; cabinet < 5; ++cabinet)
    {
        double low = 1e9, high = -1e9;
        for (const auto& m : measurements())
            if (m.cabinet == cabinet)
            {
                low = std::min (low, m.loudnessDb);
                high = std::max (high, m.loudnessDb);
            }
        EXPECT_LE (high - low, 6.0) << "cabinet " << cabinet + 1 << ": " << low << " .. " << high;
        std::printf ("cabinet %d: loudness %.2f .. %.2f dB\n", cabinet + 1, low, high);
    }
}

// Switching the host between 44.1 and 48 kHz keeps the tone.
TEST (CabinetImpulseResponses, BothFamiliesHaveTheSameTone)
{
    const auto frequencies = logSpaced (50.0, 12000.0, 80);
    for (int cabinet = 0; cabinet < 5; ++cabinet)
        for (int slot = 0; slot < 4; ++slot)
            for (int angle = 0; angle < 2; ++angle)
                for (int j = 0; j < 6; ++j)
                {
                    const double* a = response (cabinetImpulseTable, 16 * cabinet + 2 * slot + angle, j);
                    const double* b = response (cabinetImpulseTable, 16 * cabinet + 8 + 2 * slot + angle, j);
                    double worst = 0.0;
                    for (double f : frequencies)
                        worst = std::max (worst, std::fabs (decibels (magnitudeAt (a, 4096, familyRates[0], f))
                                                            - decibels (magnitudeAt (b, 4096, familyRates[1], f))));
                    EXPECT_LT (worst, 0.5) << cabinet << ' ' << slot << ' ' << angle << ' ' << j;
                }
}

TEST (CabinetImpulseResponses, HighsFallFromCapToEdgeAndWithTheAngle)
{
    for (const auto& m : measurements())
    {
        const int column = m.position % 3;
        if (column < 2)
        {
            EXPECT_GT (m.highBandDb, find (m.cabinet, m.family, m.slot, m.angle, m.position + 1).highBandDb + 1.0)
                << describe (m);
        }
        if (m.angle == 0)
        {
            EXPECT_GT (m.highBandDb, find (m.cabinet, m.family, m.slot, 1, m.position).highBandDb + 1.0) << describe (m);
        }
    }
}

TEST (CabinetImpulseResponses, DirectionalMicrophonesAreBassierClose)
{
    for (const auto& m : measurements())
        if (m.position < 3 && m.slot != 0)  // not the condenser
        {
            EXPECT_GT (m.bassDb, find (m.cabinet, m.family, m.slot, m.angle, m.position + 3).bassDb + 1.0) << describe (m);
        }
}

// Distance brings the room: the far positions carry a floor reflection and a short
// diffuse tail, so more of their energy above the bass (measured on the first
// difference of the response) arrives from 2 ms on than close up; and every response
// has died away, 50 dB below its whole energy, after 32 ms.
TEST (CabinetImpulseResponses, FarPositionsCarryTheRoomAndEveryTailEndsEarly)
{
    auto energyDb = [] (const double* h, int from, int to, bool difference) {
        double sum = 1e-300;
        for (int n = std::max (from, 1); n < to; ++n)
        {
            const double x = difference ? h[n] - h[n - 1] : h[n];
            sum += x * x;
        }
        return 10.0 * std::log10 (sum);
    };
    for (int block = 0; block < cit::numBlocks; ++block)
    {
        const double rate = familyRates[(block / 8) % 2];
        const int twoMs = static_cast<int> (0.002 * rate);
        const int late = static_cast<int> (0.032 * rate);
        for (int j = 0; j < 6; ++j)
        {
            const double* h = response (cabinetImpulseTable, block, j);
            EXPECT_LT (energyDb (h, late, length, false), energyDb (h, 0, length, false) - 50.0) << block << ' ' << j;
            if (j < 3)
            {
                const double* far = response (cabinetImpulseTable, block, j + 3);
                const double closeRoom = energyDb (h, twoMs, length, true) - energyDb (h, 0, length, true);
                const double farRoom = energyDb (far, twoMs, length, true) - energyDb (far, 0, length, true);
                EXPECT_GT (farRoom, closeRoom + 6.0) << block << ' ' << j << ": " << closeRoom << " / " << farRoom;
            }
        }
    }
}

// The positions are blended sample by sample and the two cabinet channels mixed, so
// the responses of a cabinet must line up: no delay between them (a delay carves comb
// notches into a blend, down to silence) and the same polarity. Checked on the blend
// itself: the half-and-half sum of two responses keeps, at every frequency from 80 Hz
// to 8 kHz, all but 2 dB of the mean of their magnitudes for two positions of one
// block (a phase difference below 75 degrees), and all but 8 dB for any two responses
// of a cabinet (below 130 degrees: the phase that different tone brings with it in
// minimum-phase responses, never a notch).
TEST (CabinetImpulseResponses, BlendWithoutCombNotchesOrPolarityFlips)
{
    const auto frequencies = logSpaced (80.0, 8000.0, 90);
    for (int cabinet = 0; cabinet < 5; ++cabinet)
        for (int family = 0; family < 2; ++family)
        {
            const double rate = familyRates[family];
            // Complex spectra of the 48 responses of this cabinet and family.
            std::vector<std::vector<std::complex<double>>> spectra;
            for (int slotAngle = 0; slotAngle < 8; ++slotAngle)
                for (int j = 0; j < 6; ++j)
                {
                    const double* h = response (cabinetImpulseTable, 16 * cabinet + 8 * family + slotAngle, j);
                    std::vector<std::complex<double>> spectrum;
                    for (double f : frequencies)
                        spectrum.push_back (spectrumAt (h, 4096, rate, f));
                    spectra.push_back (spectrum);
                }
            double worstDb = 0.0, worstWithinBlockDb = 0.0;
            for (std::size_t a = 0; a < spectra.size(); ++a)
                for (std::size_t b = a + 1; b < spectra.size(); ++b)
                    for (std::size_t i = 0; i < frequencies.size(); ++i)
                    {
                        const double mean = 0.5 * (std::abs (spectra[a][i]) + std::abs (spectra[b][i]));
                        const double blend = std::abs (0.5 * (spectra[a][i] + spectra[b][i]));
                        const double lossDb = decibels (blend / mean);
                        worstDb = std::min (worstDb, lossDb);
                        const bool sameBlock = a / 6 == b / 6;
                        ASSERT_GT (lossDb, sameBlock ? -2.0 : -8.0)
                            << "cabinet " << cabinet + 1 << " family " << family << " responses " << a << ", " << b
                            << " at " << frequencies[i] << " Hz";
                        if (sameBlock)
                            worstWithinBlockDb = std::min (worstWithinBlockDb, lossDb);
                    }
            std::printf ("cabinet %d family %d: deepest blend loss %.2f dB, within a block %.2f dB\n", cabinet + 1,
                         family, worstDb, worstWithinBlockDb);
        }
}

// The cabinets sound different from one another; the two 1 x 10 ones too.
TEST (CabinetImpulseResponses, CabinetsAreDistinct)
{
    const auto frequencies = logSpaced (80.0, 6000.0, 60);
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
        {
            const double* ha = response (cabinetImpulseTable, 16 * a + 2 * 2, 1);
            const double* hb = response (cabinetImpulseTable, 16 * b + 2 * 2, 1);
            double sum = 0.0;
            for (double f : frequencies)
            {
                const double d = decibels (magnitudeAt (ha, 4096, familyRates[0], f)) - decibels (magnitudeAt (hb, 4096, familyRates[0], f));
                sum += d * d;
            }
            EXPECT_GT (std::sqrt (sum / static_cast<double> (frequencies.size())), 2.0) << a + 1 << " vs " << b + 1;
        }
}
} // namespace
