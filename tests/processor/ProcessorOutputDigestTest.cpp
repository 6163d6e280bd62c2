// The whole chain's output, pinned by digest: every amplifier model at both qualities,
// its knobs turned while it plays, the gate's settings changed, and a switch from one
// model to the next. Reworking how the processor hands values to its stages must leave
// every sample exactly as it was; a digest that changes is a change in sound.

#include "ProcessorTestSupport.h"
#include "support/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace proctest;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;

struct DigestCase
{
    int type;         // 0..2
    int channel;      // 0..1
    bool highQuality;
    const char* digest;
};

float typeValue (int type) { return static_cast<float> (type) / 2.0f; }

// Plays the guitar signal through one model and returns every output sample: knobs and gate set before the start, each knob turned during the run (one
// per block), the gate's settings changed, then a switch to the next model.
std::vector<float> playModel (const DigestCase& c)
{
    auto p = makePrepared (rate, blockSize, [&] (Processor& q) {
        setParameter (q, inChannel, 1.0f);
        setParameter (q, inputVol, 0.6f);
        setParameter (q, gateOn, 1.0f);
        setParameter (q, gateThr, 0.3f);
        setParameter (q, gateAtt, 0.2f);
        setParameter (q, gateDec, 0.4f);
        setParameter (q, hiq, c.highQuality ? 1.0f : 0.0f);
        setParameter (q, ampOn, 1.0f);
        setParameter (q, ampType, typeValue (c.type));
        setParameter (q, ampChannel, static_cast<float> (c.channel));
        const float knobs[] { 0.7f, 0.4f, 0.6f, 0.55f, 0.35f, 0.5f };
        for (int i = 0; i < 6; ++i)
            setParameter (q, ampGain + i, knobs[i]);
        setParameter (q, fxOn, 0.0f);
        setParameter (q, cabOn1, 0.0f);
        setParameter (q, cabOn2, 0.0f);
        setParameter (q, limiterOn, 0.0f);
        setParameter (q, outputVol, 0.5f);
    });

    std::vector<float> output;
    long long position = 0;
    auto play = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            fillGuitar (buffer, position, rate);
            process (*p, buffer);
            for (int ch = 0; ch < 2; ++ch)
                output.insert (output.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        }
    };

    play (8);
    const float turned[] { 0.95f, 0.1f, 0.9f, 0.2f, 0.8f, 0.75f };
    for (int i = 0; i < 6; ++i)
    {
        setParameter (*p, ampGain + i, turned[i]);
        play (2);
    }
    setParameter (*p, gateThr, 0.6f);
    setParameter (*p, gateAtt, 0.7f);
    setParameter (*p, gateDec, 0.1f);
    play (4);
    setParameter (*p, gateOn, 0.0f);
    play (4);
    // The next model (type and channel in turn), faded in while it plays.
    const int next = (c.type * 2 + c.channel + 1) % 6;
    setParameter (*p, ampType, typeValue (next / 2));
    setParameter (*p, ampChannel, static_cast<float> (next % 2));
    play (12);
    setParameter (*p, ampOn, 0.0f);
    play (4);
    setParameter (*p, ampOn, 1.0f);
    play (4);

    return output;
}

const DigestCase digestCases[] {
    { 0, 0, false, "904e604f8bb3b5a269d5aba6fcc23c8c78b5f169abb0b31b6e5e6d6cd3b098c3" },
    { 0, 1, false, "cd2d2412f58d464f7d3c0b0627fb9f61a2025aa4c4226c0e33bd54af6236441a" },
    { 1, 0, false, "d5742534e8cde6c282ed4d9c5c09d05ebd11c6d0586fb74dcec5cfd72c6ad9fc" },
    { 1, 1, false, "24953236da0a45c97124df89be6e2c21c9a7d73a612f98ee65a2aa861b809d18" },
    { 2, 0, false, "7e9f4c0c903bd0a1b1fd31c84abaffc2f8ee3927243101b73d4662154614ec3c" },
    { 2, 1, false, "b42b4318202f759f0bff9ac7028caee31c0d101319f6fecab589237614ee35ab" },
    { 0, 0, true, "f36b5e547c6cf59cea2b601c140920eb754662ab0f97288e72ca9969c8377b0d" },
    { 0, 1, true, "c654c881e275db718d40e67e03c88fa995391168a9e558b4485ce720f4df9831" },
    { 1, 0, true, "21ba0e3e469745cd94b700966782f8061f53ef0b6c7ffd7a29f4278a0ab5e49b" },
    { 1, 1, true, "2c5c178177ff260a237d417f3167f9eced5b267aed2a1646a790d92d1d2a4946" },
    { 2, 0, true, "7529e567a8b3ef196f124b3bd7cece61f4c9fd61220b8cae0cf6369572f89d8e" },
    { 2, 1, true, "61a8e494df0aa92aee5639122d2c8d0b232714c5346fbb1712cc497d02f79915" },
};
} // namespace

TEST (ProcessorOutputDigest, EveryModelSoundsExactlyAsPinned)
{
    for (const auto& c : digestCases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + ", channel " + std::to_string (c.channel)
                      + (c.highQuality ? ", high quality" : ""));
        const auto output = playModel (c);
        double energy = 0.0;
        for (float x : output)
            energy += static_cast<double> (x) * x;
        EXPECT_GT (energy / static_cast<double> (output.size()), 1.0e-4) << "the chain plays";
        EXPECT_EQ (testsupport::sha256 (reinterpret_cast<const unsigned char*> (output.data()), output.size() * sizeof (float)),
                   c.digest);
    }
}
