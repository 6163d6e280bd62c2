/*
 * Checks SampleRateBands' mapping from sample rate to a ramp length and to two band indices, and
 * that a filter stage and SmoothVolume take their ramp length from it. The defaults of 44100 Hz
 * and 2048 apply until setSampleRate is called.
 */
#include "dsp/SampleRateBands.h"
#include "dsp/SZBase.h"
#include "dsp/SmoothVolume.h"

#include <gtest/gtest.h>

namespace
{
// One row: a rate and the ramp length and band indices expected at it.
struct BandCase
{
    float rate;
    int rampLength;
    int antiAliasBand;
    int springFilterBand;
};

// Every bound belongs to the band above it; the spring's fourth bound is 136200 Hz.
const BandCase bandCases[] {
    { 8000.0f, 1024, 0, 0 },     { 22050.0f, 1024, 0, 0 },   { 23025.0f, 1024, 1, 1 },
    { 34049.996f, 1024, 1, 1 },  { 34050.0f, 2048, 2, 2 },   { 44100.0f, 2048, 2, 2 },
    { 46000.0f, 2048, 3, 3 },    { 48000.0f, 2048, 3, 3 },   { 67999.99f, 2048, 3, 3 },
    { 68000.0f, 4096, 4, 4 },    { 88200.0f, 4096, 4, 4 },   { 92000.0f, 4096, 5, 5 },
    { 96000.0f, 4096, 5, 5 },    { 136000.0f, 8192, 6, 5 },  { 136199.98f, 8192, 6, 5 },
    { 136200.0f, 8192, 6, 6 },   { 176400.0f, 8192, 6, 6 },  { 184200.0f, 8192, 7, 7 },
    { 192000.0f, 8192, 7, 7 },   { 272400.0f, 8192, 8, 7 },  { 384000.0f, 8192, 8, 7 },
    { 768000.0f, 8192, 8, 7 },
};

TEST (SampleRateBands, BoundsBelongToTheUpperBand)
{
    for (const auto& c : bandCases)
    {
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (SampleRateBands::rampLength (c.rate), c.rampLength);
        EXPECT_EQ (SampleRateBands::antiAliasBand (c.rate), c.antiAliasBand);
        EXPECT_EQ (SampleRateBands::springFilterBand (c.rate), c.springFilterBand);
    }
}

// A minimal concrete stage with a second-order prototype of 1/1, needed only so the base class can
// be constructed.
class PassStage : public SZBase2x
{
public:
    void updateCoefficients() override
    {
        preUpdate();
        const double den[] { 1.0, 0.0, 0.0 };
        const double num[] { 1.0, 0.0, 0.0 };
        setAnalogCoefficients (den, num);
    }
};

TEST (SampleRateBands, ObjectsWithoutARateBehaveAsAt44100WithRamp2048)
{
    PassStage stage;
    SmoothVolume volume;
    // Before setSampleRate, both objects report 44100 Hz and a 2048-sample ramp.
    EXPECT_EQ (stage.sampleRate, 44100.0f);
    EXPECT_EQ (stage.rampLength, 2048);
    EXPECT_EQ (volume.sampleRate, 44100.0f);
    EXPECT_EQ (volume.rampLength, 2048);

    // 34050 Hz is the lowest bound of the 2048 band, 22050 Hz is in the 1024 band and 192000 Hz is
    // in the 8192 band.
    stage.setSampleRate (34050.0f);
    volume.setSampleRate (34050.0f);
    EXPECT_EQ (stage.rampLength, 2048);
    EXPECT_EQ (volume.rampLength, 2048);
    stage.setSampleRate (22050.0f);
    volume.setSampleRate (192000.0f);
    EXPECT_EQ (stage.rampLength, 1024);
    EXPECT_EQ (volume.rampLength, 8192);
}
} // namespace
