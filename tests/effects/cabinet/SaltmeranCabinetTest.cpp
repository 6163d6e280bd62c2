#include "effects/cabinet/SaltmeranCabinet.h"

#include "CabinetResponseAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

extern "C" const double cabinetMarkerTable[];

namespace
{
namespace cit = CabinetImpulseTable;
using Cab = SaltmeranCabinet;
constexpr int length = Cab::responseLength;

// Channel settings in the processor's terms.
struct Channel
{
    bool on = true;
    float cabType = 0.25f;
    float micType = 0.0f;
    float angle = 0.0f;
    float axis = 0.5f;
    float distance = 0.0f;
    bool phase = false;
    float pan = 0.0f;
    float volume = 1.0f;
};

void apply (Cab& cab, int first, const Channel& c)
{
    // first: the channel's cabOn index; the others follow in table order.
    cab.setParameterValue (first, c.on ? 1.0f : 0.0f);
    cab.setParameterValue (first + 1, c.cabType);
    cab.setParameterValue (first + 2, c.micType);
    cab.setParameterValue (first + 3, c.phase ? 1.0f : 0.0f);
    cab.setParameterValue (first + 4, c.angle);
    cab.setParameterValue (first + 5, c.axis);
    cab.setParameterValue (first + 6, c.distance);
    cab.setParameterValue (first + 7, c.pan);
    cab.setParameterValue (first + 8, c.volume);
}

// Prepares a cabinet as the processor does: rate, parameters, reset, updateResponse.
void prepare (Cab& cab, float rate, bool stereo, const Channel& one, const Channel& two, float ratio = 0.5f,
              const double* table = cabinetImpulseTable)
{
    cab.responseTable = table;
    cab.setSampleRate (rate);
    cab.setParameterValue (Cab::paramStereo, stereo ? 1.0f : 0.0f);
    apply (cab, Cab::paramCabOn1, one);
    apply (cab, Cab::paramCabOn2, two);
    cab.setParameterValue (Cab::paramMicRatio, ratio);
    cab.reset();
    cab.updateResponse();
}

// One channel's response at the table's rate, as the table selection gives it.
std::vector<double> tableResponse (const Channel& c, float rate, const double* table = cabinetImpulseTable)
{
    std::vector<double> out (length);
    cit::selectCabinetIr (out.data(), std::fabs (2.0f * c.axis - 1.0f), c.distance, cit::irCode (c.cabType, c.micType, c.angle),
                          c.phase, rate, table);
    return out;
}

Channel off()
{
    Channel c;
    c.on = false;
    return c;
}

TEST (SaltmeranCabinet, StartsNamedWithTwentyOneZeroParameters)
{
    Cab cab;
    EXPECT_STREQ (cab.getName(), "Saltmeran Cabinet");
    EXPECT_EQ (cab.getNumParameters(), 21);
    EXPECT_EQ (cab.sampleRate, 44100.0f);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (cab.getParameter (i), 0.0f);
    EXPECT_FALSE (cab.isResponsePending());
}

TEST (SaltmeranCabinet, SettersStoreWhereTheyShould)
{
    Cab cab;
    cab.setParameter (Cab::paramMicRatio, 0.3f);  // the array only
    EXPECT_EQ (cab.getParameter (Cab::paramMicRatio), 0.3f);
    EXPECT_EQ (cab.micRatio.load(), 0.0f);
    cab.setParameterValue (Cab::paramMicPan2, 0.7f);  // array and member copy
    EXPECT_EQ (cab.getParameter (Cab::paramMicPan2), 0.7f);
    EXPECT_EQ (cab.micPan2.load(), 0.7f);
    cab.setParameterValue (Cab::paramStereo, 1.0f);
    EXPECT_EQ (cab.stereo.load(), 1.0f);
    cab.setParameterValue (0, 9.0f);  // element 0 has no member copy and no setter
    EXPECT_EQ (cab.getParameter (0), 0.0f);
    cab.setParameter (0, 4.0f);       // but the array holds it
    EXPECT_EQ (cab.getParameter (0), 4.0f);
    for (int bad : { -1, 21, 1000 })
    {
        cab.setParameter (bad, 9.0f);
        cab.setParameterValue (bad, 9.0f);
        EXPECT_EQ (cab.getParameter (bad), 0.0f);
    }
}

struct BandCase
{
    float rate;
    bool lowRate;
    float filterRate;
    int mode;
    int usedLength;
};

void PrintTo (const BandCase& c, std::ostream* out)
{
    *out << c.rate << " Hz";
}

class CabinetRateBands : public ::testing::TestWithParam<BandCase>
{
};

// Filters, head length and the used length of the converted response per band, and
// the conversion itself rebuilt here from two plain filters.
TEST_P (CabinetRateBands, ConvertTheTableResponseByTheBandOfTheHostRate)
{
    const BandCase c = GetParam();
    Cab cab;
    Channel one;
    prepare (cab, c.rate, false, one, off(), 0.5f, cabinetMarkerTable);

    EXPECT_EQ (cab.lowRate, c.lowRate);
    EXPECT_EQ (cab.left.headLength(), c.lowRate ? 64 : 128);
    for (const auto& filter : cab.rateFilters)
    {
        EXPECT_EQ (filter.sampleRate, c.filterRate);
        EXPECT_EQ (filter.mode, c.mode);
    }

    const std::vector<double> input = tableResponse (one, c.rate, cabinetMarkerTable);
    std::vector<double> expected (length, 0.0);
    AntiAliasFilter a, b;
    for (auto* filter : { &a, &b })
    {
        filter->sampleRate = c.filterRate;
        filter->mode = c.mode;
        filter->selectCoefficients();
    }
    if (c.usedLength == length && c.filterRate == c.rate)
        expected = input;
    else if (c.usedLength == length)
        for (int i = 0; i < length; ++i)
            expected[static_cast<std::size_t> (i)] = b.processLeft (a.processLeft (i % 2 == 0 ? input[static_cast<std::size_t> (i / 2)] : 0.0));
    else
    {
        const int factor = length / c.usedLength;
        for (int i = 0; i < length; ++i)
        {
            const double y = b.processLeft (a.processLeft (factor * input[static_cast<std::size_t> (i)]));
            if (i % factor == factor - 1)
                expected[static_cast<std::size_t> (i / factor)] = y;
        }
    }

    // Mono mode with channel 1 alone: half the converted response on both sides.
    for (int k = 0; k < length; ++k)
    {
        ASSERT_EQ (cab.left.pendingResponse[static_cast<std::size_t> (k)], 0.5 * expected[static_cast<std::size_t> (k)]) << k;
        ASSERT_EQ (cab.right.pendingResponse[static_cast<std::size_t> (k)], 0.5 * expected[static_cast<std::size_t> (k)]) << k;
    }
    EXPECT_NE (cab.left.pendingResponse[static_cast<std::size_t> (c.usedLength - 1)], 0.0);
}

// Used length in host samples; the table samples read are 8192, 8192, 8192 and, at
// 176.4 / 192 kHz, the first 4096 (the expected values above read no more).
INSTANTIATE_TEST_SUITE_P (Bands, CabinetRateBands,
                          ::testing::Values (BandCase { 22050.0f, true, 88200.0f, 1, 2048 },
                                             BandCase { 32000.0f, true, 128000.0f, 1, 2048 },
                                             BandCase { 44100.0f, true, 88200.0f, 3, 4096 },
                                             BandCase { 48000.0f, true, 96000.0f, 3, 4096 },
                                             BandCase { 88200.0f, false, 88200.0f, 3, 8192 },
                                             BandCase { 96000.0f, false, 96000.0f, 3, 8192 },
                                             BandCase { 176400.0f, false, 88200.0f, 3, 8192 },
                                             BandCase { 192000.0f, false, 96000.0f, 3, 8192 },
                                             // Either side of each band limit (34050, 68000, 136000 Hz).
                                             BandCase { 34049.0f, true, 136196.0f, 1, 2048 },
                                             BandCase { 34050.0f, true, 68100.0f, 3, 4096 },
                                             BandCase { 67999.0f, true, 135998.0f, 3, 4096 },
                                             BandCase { 68000.0f, false, 68000.0f, 3, 8192 },
                                             BandCase { 135999.0f, false, 135999.0f, 3, 8192 },
                                             BandCase { 136000.0f, false, 68000.0f, 3, 8192 }));

// Converting the real response keeps its tone and level: the converted response at
// the host rate has the table response's magnitude across the guitar band.
TEST (SaltmeranCabinet, ConversionKeepsTheResponseLevelAndTone)
{
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        Cab cab;
        Channel one;
        one.micType = 1.0f;
        one.distance = 0.4f;
        prepare (cab, rate, false, one, off());
        const std::vector<double> input = tableResponse (one, rate);
        const double tableRate = cit::familyFor (rate) == 0 ? 88200.0 : 96000.0;
        for (double f : { 100.0, 400.0, 1000.0, 2500.0, 4000.0 })
        {
            const double original = cabinettest::magnitudeAt (input.data(), length, tableRate, f);
            const double converted = 2.0 * cabinettest::magnitudeAt (cab.left.pendingResponse.data(), length, rate, f);
            EXPECT_NEAR (cabinettest::decibels (converted / original), 0.0, 0.2) << rate << " Hz host, " << f << " Hz";
        }
    }
}

TEST (SaltmeranCabinet, StereoModePansAndScalesEachChannel)
{
    Cab cab;
    Channel one, two;
    one.pan = 0.0f;
    one.volume = 0.5f;
    two.on = false;
    two.cabType = 1.0f;
    prepare (cab, 96000.0f, true, one, two);
    const auto r1 = tableResponse (one, 96000.0f);
    for (int k = 0; k < length; ++k)
    {
        ASSERT_EQ (cab.left.pendingResponse[static_cast<std::size_t> (k)], 0.5 * r1[static_cast<std::size_t> (k)]);
        ASSERT_EQ (cab.right.pendingResponse[static_cast<std::size_t> (k)], 0.0);
    }

    // Both on, both panned part way: gains (1 - pan) x volume and pan x volume.
    one.pan = 0.25f;
    one.volume = 0.8f;
    two.on = true;
    two.pan = 0.9f;
    two.volume = 0.6f;
    prepare (cab, 96000.0f, true, one, two);
    const auto r2 = tableResponse (two, 96000.0f);
    const double l1 = (1.0f - 0.25f) * 0.8f, r1g = 0.25f * 0.8f, l2 = (1.0f - 0.9f) * 0.6f, r2g = 0.9f * 0.6f;
    for (int k = 0; k < length; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        ASSERT_DOUBLE_EQ (cab.left.pendingResponse[i], l1 * r1[i] + l2 * r2[i]);
        ASSERT_DOUBLE_EQ (cab.right.pendingResponse[i], r1g * r1[i] + r2g * r2[i]);
    }
}

TEST (SaltmeranCabinet, MonoModeBlendsByTheRatioAndIgnoresVolumeAndPan)
{
    Cab cab;
    Channel one, two;
    one.pan = 0.9f;
    one.volume = 0.1f;
    two.cabType = 0.75f;
    two.micType = 1.0f;
    two.angle = 1.0f;
    two.pan = 0.2f;
    two.volume = 0.3f;
    prepare (cab, 96000.0f, false, one, two, 0.5f);
    const auto r1 = tableResponse (one, 96000.0f);
    const auto r2 = tableResponse (two, 96000.0f);
    for (int k = 0; k < length; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        ASSERT_DOUBLE_EQ (cab.left.pendingResponse[i], 0.25 * (r1[i] + r2[i]));
        ASSERT_DOUBLE_EQ (cab.right.pendingResponse[i], 0.25 * (r1[i] + r2[i]));
    }

    prepare (cab, 96000.0f, false, one, two, 0.2f);
    for (int k = 0; k < length; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        ASSERT_DOUBLE_EQ (cab.left.pendingResponse[i], 0.5 * (static_cast<double> (1.0f - 0.2f) * r1[i] + static_cast<double> (0.2f) * r2[i]));
    }

    // One channel alone is taken as it is, whatever the ratio.
    prepare (cab, 96000.0f, false, off(), two, 0.2f);
    for (int k = 0; k < length; ++k)
        ASSERT_EQ (cab.right.pendingResponse[static_cast<std::size_t> (k)], 0.5 * r2[static_cast<std::size_t> (k)]);
}

// The defaults of channel 1 select code 211: block 28 of the table at 96 kHz, the
// middle of the axis control and distance 0 its response 0.
TEST (SaltmeranCabinet, DefaultChannelReadsBlock28Response0At96k)
{
    Cab cab;
    prepare (cab, 96000.0f, false, Channel {}, off(), 0.5f, cabinetMarkerTable);
    for (int k : { 0, 100, 8191 })
        EXPECT_EQ (cab.left.pendingResponse[static_cast<std::size_t> (k)], 0.5 * (28 * 100000.0 + k));
}

// The microphone value (float) (2/3) is microphone 3 ("Condenser 1", slot 0), and
// (float) (1/3) microphone 2 ("Dynamic 441", slot 1): decoded in single precision.
TEST (SaltmeranCabinet, MicrophoneChoiceIsDecodedInSinglePrecision)
{
    Cab cab;
    Channel one;
    one.micType = static_cast<float> (2.0 / 3.0);
    prepare (cab, 96000.0f, false, one, off(), 0.5f, cabinetMarkerTable);
    EXPECT_EQ (cab.left.pendingResponse[0], 0.5 * ((16 + 8 + 2 * 0) * 100000.0));
    one.micType = static_cast<float> (1.0 / 3.0);
    prepare (cab, 96000.0f, false, one, off(), 0.5f, cabinetMarkerTable);
    EXPECT_EQ (cab.left.pendingResponse[0], 0.5 * ((16 + 8 + 2 * 1) * 100000.0));
}

std::vector<float> impulse (int count)
{
    std::vector<float> x (static_cast<std::size_t> (count), 0.0f);
    x[0] = 1.0f;
    return x;
}

TEST (SaltmeranCabinet, ImpulseReturnsAFifthOfTheActiveResponseFromItsFirstSample)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        Cab cab;
        Channel one, two;
        one.pan = 0.0f;
        two.cabType = 0.5f;
        two.micType = 1.0f;
        two.pan = 1.0f;
        prepare (cab, rate, true, one, two);
        EXPECT_TRUE (cab.isResponsePending());
        const int count = rate < 68000.0f ? 4096 : 8192;
        auto l = impulse (count);
        auto r = impulse (count);
        cab.processStereo (l.data(), r.data(), count);
        EXPECT_FALSE (cab.isResponsePending());
        double peak = 0.0;
        for (int n = 0; n < count; ++n)
        {
            const auto i = static_cast<std::size_t> (n);
            peak = std::max (peak, std::fabs (cab.left.activeResponse[i]));
            ASSERT_NEAR (l[i], 0.2 * cab.left.activeResponse[i], 1e-6) << rate << ' ' << n;
            ASSERT_NEAR (r[i], 0.2 * cab.right.activeResponse[i], 1e-6) << rate << ' ' << n;
        }
        EXPECT_GT (peak, 0.1);  // a real response, not silence
    }
}

TEST (SaltmeranCabinet, ResetWithoutUpdateIsSilent)
{
    Cab cab;
    prepare (cab, 48000.0f, true, Channel {}, Channel {});
    std::vector<float> l (2048, 0.5f), r (2048, -0.5f);
    cab.processStereo (l.data(), r.data(), 2048);  // takes the response over
    cab.reset();
    for (int n = 0; n < 2048; ++n)
    {
        l[static_cast<std::size_t> (n)] = std::sin (0.01f * static_cast<float> (n));
        r[static_cast<std::size_t> (n)] = 1.0f;
    }
    cab.processStereo (l.data(), r.data(), 2048);
    cab.processMono (l.data(), 2048);
    for (int n = 0; n < 2048; ++n)
    {
        ASSERT_EQ (l[static_cast<std::size_t> (n)], 0.0f);
        ASSERT_EQ (r[static_cast<std::size_t> (n)], 0.0f);
    }
}

TEST (SaltmeranCabinet, MicPhaseFlipsThatChannelsContribution)
{
    // Stereo, channel 1 fully left and channel 2 fully right.
    Channel one, two;
    two.cabType = 1.0f;
    two.pan = 1.0f;
    std::vector<float> plainLeft, plainRight;
    for (bool phase : { false, true })
    {
        Cab cab;
        one.phase = phase;
        prepare (cab, 48000.0f, true, one, two);
        std::vector<float> l (3000), r (3000);
        for (int n = 0; n < 3000; ++n)
            l[static_cast<std::size_t> (n)] = r[static_cast<std::size_t> (n)] = std::sin (0.05f * static_cast<float> (n));
        cab.processStereo (l.data(), r.data(), 3000);
        if (! phase)
        {
            plainLeft = l;
            plainRight = r;
            continue;
        }
        for (int n = 0; n < 3000; ++n)
        {
            ASSERT_EQ (l[static_cast<std::size_t> (n)], -plainLeft[static_cast<std::size_t> (n)]) << n;
            ASSERT_EQ (r[static_cast<std::size_t> (n)], plainRight[static_cast<std::size_t> (n)]) << n;
        }
    }

    // Mono with both on: channel 1 inverted leaves 0.5 x (ratio part of 2 - part of 1).
    Cab plain, flipped;
    one.phase = false;
    prepare (plain, 96000.0f, false, one, two, 0.5f);
    one.phase = true;
    prepare (flipped, 96000.0f, false, one, two, 0.5f);
    const auto r1 = tableResponse (Channel {}, 96000.0f);
    for (int k = 0; k < length; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        ASSERT_NEAR (plain.left.pendingResponse[i] - flipped.left.pendingResponse[i], 0.5 * r1[i], 1e-15);
    }
}

// A response built while an earlier one still waits replaces it; the audio thread
// takes over the newest.
TEST (SaltmeranCabinet, NewestResponseWinsWhenTwoWait)
{
    Cab cab;
    prepare (cab, 96000.0f, false, Channel {}, off(), 0.5f, cabinetMarkerTable);
    cab.setParameterValue (Cab::paramCabType1, 1.0f);  // cabinet 5
    cab.updateResponse();
    std::vector<float> x (64, 0.0f);
    cab.processMono (x.data(), 64);
    EXPECT_EQ (cab.left.activeResponse[0], 0.5 * ((64 + 8 + 4) * 100000.0));
}

// The message thread rebuilds again and again while the audio thread processes:
// the last response built is the one in use afterwards, never lost.
TEST (SaltmeranCabinet, RebuildsDuringProcessingNeverLoseTheNewestResponse)
{
    Cab cab;
    prepare (cab, 96000.0f, false, Channel {}, off(), 0.5f, cabinetMarkerTable);
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        std::vector<float> block (128, 0.1f);
        while (running.load())
            cab.processMono (block.data(), 128);
    });
    for (int round = 0; round < 200; ++round)
    {
        cab.setParameterValue (Cab::paramCabType1, static_cast<float> (round % 5) / 4.0f);
        cab.setParameterValue (Cab::paramMicDistance1, static_cast<float> (round % 2));
        cab.updateResponse();
    }
    // The last round: cabinet 5 (199 mod 5 = 4), distance 1.
    running = false;
    audio.join();
    std::vector<float> block (128, 0.0f);
    cab.processMono (block.data(), 128);
    const int block5 = 64 + 8 + 4;  // cabinet 5, 48 kHz family, microphone 1 straight
    for (int k : { 0, 4095, 8191 })
        EXPECT_EQ (cab.left.activeResponse[static_cast<std::size_t> (k)], 0.5 * (block5 * 100000.0 + 3 * 10000.0 + k));
}

TEST (SaltmeranCabinet, DoublePrecisionBlocksAreLeftAlone)
{
    Cab cab;
    prepare (cab, 48000.0f, true, Channel {}, Channel {});
    std::vector<double> l (256, 0.25), r (256, -0.25);
    cab.processStereo (l.data(), r.data(), 256);
    cab.processMono (l.data(), 256);
    for (int n = 0; n < 256; ++n)
    {
        EXPECT_EQ (l[static_cast<std::size_t> (n)], 0.25);
        EXPECT_EQ (r[static_cast<std::size_t> (n)], -0.25);
    }
    EXPECT_TRUE (cab.isResponsePending());
}
} // namespace

namespace
{
// A plucked string (Karplus-Strong from a fixed pseudo-random burst, re-plucked every
// 0.4 s) built from plain arithmetic, so the signal is the same on every machine.
std::vector<float> pluckedString (int count, float rate)
{
    std::vector<float> out (static_cast<std::size_t> (count));
    const int period = static_cast<int> (rate / 110.0f);
    std::vector<float> line (static_cast<std::size_t> (period));
    std::uint32_t seed = 12345u;
    int position = 0;
    for (int n = 0; n < count; ++n)
    {
        if (n % static_cast<int> (0.4f * rate) == 0)
            for (auto& v : line)
            {
                seed = seed * 1664525u + 1013904223u;
                v = 0.3f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
            }
        const auto i = static_cast<std::size_t> (position);
        const auto next = static_cast<std::size_t> ((position + 1) % period);
        out[static_cast<std::size_t> (n)] = line[i];
        line[i] = 0.498f * (line[i] + line[next]);
        position = static_cast<int> (next);
    }
    return out;
}

std::string digest (const std::vector<float>& samples)
{
    return testsupport::sha256 (reinterpret_cast<const unsigned char*> (samples.data()), samples.size() * sizeof (float));
}
} // namespace

TEST (SaltmeranCabinet, OutputOfTheDefaultChannelsIsPinnedBitForBit)
{
    // The convolution's loops may be vectorised or reordered across independent bins
    // and samples, never within one value's own sum: the output stays bit for bit what
    // the straightforward loops gave. Both head lengths, mono and stereo, host blocks of
    // 256 over more than 32 blocks of the larger stage.
    struct Case { float rate; bool stereo; const char* left; const char* right; };
    const Case cases[] {
        { 48000.0f, false, "3c8489eba8814c98febd5563f36d446764e89573ef0ace7a4fd7e003778f38bc", "" },
        { 48000.0f, true, "1c001683b1a9165230d5d3e5c0d396d7df0d2f159a4ac2f9b4a1fdd599c1e283",
          "3586ba28b41f641f5586cf13e9f75495a314992137bdd8c6dac4d9548abd6225" },
        { 96000.0f, true, "9338e4cd947043413fb411c92f394caecbd1d5c6bbc32d6384dc510c78cb3504",
          "911f9a4e8e7c5b18958b07e8a7ad35a568c0c164b173bfbeb48becb8bae250e5" },
    };
    for (const auto& c : cases)
    {
        Cab cab;
        Channel one, two;
        two.cabType = 0.5f;
        two.micType = 1.0f;
        two.angle = 1.0f;
        two.axis = 0.3f;
        two.pan = 1.0f;
        prepare (cab, c.rate, c.stereo, one, two);
        const int count = 48 * 1024;
        auto l = pluckedString (count, c.rate);
        auto r = l;
        for (int start = 0; start < count; start += 256)
        {
            if (c.stereo)
                cab.processStereo (l.data() + start, r.data() + start, 256);
            else
                cab.processMono (l.data() + start, 256);
        }
        EXPECT_GT (*std::max_element (l.begin(), l.end()), 0.01f);  // sound, not silence
        EXPECT_EQ (digest (l), c.left) << c.rate << ' ' << c.stereo;
        if (c.stereo)
        {
            EXPECT_EQ (digest (r), c.right) << c.rate;
        }
    }
}
