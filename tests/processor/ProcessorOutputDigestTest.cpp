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

float typeValue (int type) { return static_cast<float> (type) / 2.0f; }

// Plays the guitar signal through one model and returns every output sample: knobs
// and gate set before the start, each knob turned during the run (one per block), the
// gate's settings changed, then a switch to the next model.
std::vector<float> playModel (int type, int channel, bool highQuality)
{
    auto p = makePrepared (rate, blockSize, [&] (Processor& q) {
        setParameter (q, inChannel, 1.0f);
        setParameter (q, inputVol, 0.6f);
        setParameter (q, gateOn, 1.0f);
        setParameter (q, gateThr, 0.3f);
        setParameter (q, gateAtt, 0.2f);
        setParameter (q, gateDec, 0.4f);
        setParameter (q, hiq, highQuality ? 1.0f : 0.0f);
        setParameter (q, ampOn, 1.0f);
        setParameter (q, ampType, typeValue (type));
        setParameter (q, ampChannel, static_cast<float> (channel));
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
    const int next = (type * 2 + channel + 1) % 6;
    setParameter (*p, ampType, typeValue (next / 2));
    setParameter (*p, ampChannel, static_cast<float> (next % 2));
    play (12);
    setParameter (*p, ampOn, 0.0f);
    play (4);
    setParameter (*p, ampOn, 1.0f);
    play (4);

    return output;
}

// The digest of both qualities' output, normal then high, by model: type "A" clean and
// drive, "B" clean and drive, "C" clean and drive.
const char* const modelDigests[6] {
    "af2004fff034c47043339daa3631425a81f4ba9b63f6fc2132fd40357f8b82fb", "334c3b1013a3276395f9f5245957bc8d74ba65d8d78b07ba2da1f0b42405610f",
    "826c96e6dce4af474701c898a6dd7267e81bf56fc817a0e930c41398d80c8941", "5473c3ecbe2449ffec5fcaf53e25dbe25465c305070505c7d097ffe5b103d012",
    "b87872f00e78eb4ed67cf162085070b64c103fb24eb9adb40cf7815a46e19cee", "71c1429c1740edd2e381e36fed85256c83aee86bf1044214a906d51d2ed47a52",
};
} // namespace

TEST (ProcessorOutputDigest, EveryModelSoundsExactlyAsPinned)
{
    for (int model = 0; model < 6; ++model)
    {
        const int type = model / 2, channel = model % 2;
        SCOPED_TRACE ("type " + std::to_string (type) + ", channel " + std::to_string (channel));
        std::vector<float> output;
        for (bool highQuality : { false, true })
        {
            const auto played = playModel (type, channel, highQuality);
            double energy = 0.0;
            for (float x : played)
                energy += static_cast<double> (x) * x;
            EXPECT_GT (energy / static_cast<double> (played.size()), 1.0e-4) << "the chain plays";
            output.insert (output.end(), played.begin(), played.end());
        }
        EXPECT_EQ (testsupport::sha256 (reinterpret_cast<const unsigned char*> (output.data()), output.size() * sizeof (float)),
                   modelDigests[model]);
    }
}
