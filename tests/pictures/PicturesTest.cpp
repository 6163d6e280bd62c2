// Every picture as the generator draws it: its tabled size and frame count, a drawing in
// every frame, and frames that differ from their neighbours.

#include "tests/pictures/PictureTestSupport.h"
#include "tools/pictures/Pictures.h"

#include <gtest/gtest.h>

using namespace picturetest;

namespace
{
class EveryPicture : public ::testing::TestWithParam<PictureId>
{
protected:
    void SetUp() override { loadTypefaces(); }
};

TEST_P (EveryPicture, HasItsTabledSizeAndWholeFrames)
{
    const auto& info = pictureInfo (GetParam());
    const auto image = pictures::draw (info.id);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), info.width);
    EXPECT_EQ (image.getHeight(), info.height);
    EXPECT_TRUE (image.hasAlphaChannel());
    EXPECT_GE (info.frames, 1);
    EXPECT_EQ (info.height % info.frames, 0) << "frames of equal height";
}

TEST_P (EveryPicture, EveryFrameHoldsADrawing)
{
    const auto& info = pictureInfo (GetParam());
    const auto image = pictures::draw (info.id);
    ASSERT_EQ (image.getHeight(), info.height);
    for (int frame = 0; frame < info.frames; ++frame)
        EXPECT_FALSE (isUniform (image, frameArea (info, frame))) << "frame " << frame << " is one colour (or empty)";
}

// Knob turns, lamps, levers, meter steps and pad positions: each frame shows something
// the one before did not.
TEST_P (EveryPicture, ConsecutiveFramesDiffer)
{
    const auto& info = pictureInfo (GetParam());
    const auto image = pictures::draw (info.id);
    ASSERT_EQ (image.getHeight(), info.height);
    for (int frame = 1; frame < info.frames; ++frame)
        EXPECT_GT (differingPixels (image, frameArea (info, frame - 1), frameArea (info, frame)), 0)
            << "frames " << frame - 1 << " and " << frame << " are the same";
}

INSTANTIATE_TEST_SUITE_P (Pictures, EveryPicture, ::testing::ValuesIn (allPictures()), nameOf);

TEST (Pictures, AnIdOutsideTheTableDrawsNothing)
{
    EXPECT_FALSE (pictures::draw (static_cast<PictureId> (pictureCount)).isValid());
}

// A knob's pointer turns through about 300 degrees: the first frame's pointer stands at
// the lower left, the middle frame's at the top, the last at the lower right. Found
// from where the light pointer's pixels lie in each frame.
TEST (KnobStrips, PointerTurnsFromLowerLeftThroughTopToLowerRight)
{
    loadTypefaces();
    for (auto id : { PictureId::gainKnob, PictureId::masterKnob, PictureId::speedKnob, PictureId::smallKnob,
                     PictureId::gateKnob })
    {
        const auto& info = pictureInfo (id);
        const auto image = pictures::draw (id);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        auto pointerCentre = [&] (int frame) {
            const auto area = frameArea (info, frame);
            juce::Point<float> sum;
            int count = 0;
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto c = pixels.getPixelColour (x, area.getY() + y);
                    // The pointer is the only light, warm ink on the knob (the metal insert
                    // is cool, the highlights are neutral).
                    if (c.getAlpha() > 200 && c.getRed() > 190 && c.getRed() >= c.getBlue() + 8)
                    {
                        sum += { static_cast<float> (x) - static_cast<float> (area.getWidth()) * 0.5f,
                                 static_cast<float> (y) - static_cast<float> (area.getHeight()) * 0.5f };
                        ++count;
                    }
                }
            return count > 0 ? sum / static_cast<float> (count) : juce::Point<float>();
        };
        const auto first = pointerCentre (0);
        const auto middle = pointerCentre (info.frames / 2);
        const auto last = pointerCentre (info.frames - 1);
        SCOPED_TRACE (info.name);
        EXPECT_LT (first.x, -1.0f);
        EXPECT_GT (first.y, 0.5f);
        EXPECT_NEAR (middle.x, 0.0f, 1.0f);
        EXPECT_LT (middle.y, -1.0f);
        EXPECT_GT (last.x, 1.0f);
        EXPECT_GT (last.y, 0.5f);
    }
}

// The two-state lamps are visibly brighter lit than dark.
TEST (LampStrips, LitFrameIsBrighterThanDarkFrame)
{
    loadTypefaces();
    for (auto id : { PictureId::clipLight, PictureId::fxOnSwitch, PictureId::syncButton, PictureId::bypassButton,
                     PictureId::ampOnSwitch, PictureId::hiqButton, PictureId::limiterButton })
    {
        const auto& info = pictureInfo (id);
        const auto image = pictures::draw (id);
        auto brightness = [&] (int frame) {
            const auto area = frameArea (info, frame);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            double sum = 0.0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = pixels.getPixelColour (x, y);
                    sum += c.getFloatAlpha() * (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue());
                }
            return sum;
        };
        EXPECT_GT (brightness (1), brightness (0) * 1.05) << info.name;
    }
}

// The meter fills from dark to full: each frame is brighter than the one before.
TEST (InputMeter, EachFrameLightsMore)
{
    loadTypefaces();
    const auto& info = pictureInfo (PictureId::inputMeter);
    const auto image = pictures::draw (info.id);
    double previous = -1.0;
    for (int frame = 0; frame < info.frames; ++frame)
    {
        const auto area = frameArea (info, frame);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += pixels.getPixelColour (x, y).getBrightness();
        EXPECT_GT (sum, previous) << "frame " << frame;
        previous = sum;
    }
}

// The type lever's handle sits at the top in frame 0 (A) and lower in each later
// frame; the channel lever's likewise (Clean above Drive).
TEST (Levers, HandleMovesDownFrameByFrame)
{
    loadTypefaces();
    for (auto id : { PictureId::ampTypeSwitch, PictureId::ampChannelSwitch })
    {
        const auto& info = pictureInfo (id);
        const auto image = pictures::draw (id);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        float previous = -1.0f;
        for (int frame = 0; frame < info.frames; ++frame)
        {
            const auto area = frameArea (info, frame);
            float sum = 0.0f;
            int count = 0;
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    if (pixels.getPixelColour (x, area.getY() + y).getBrightness() > 0.7f)
                    {
                        sum += static_cast<float> (y);
                        ++count;
                    }
            ASSERT_GT (count, 0) << info.name << " frame " << frame;
            const float handleY = sum / static_cast<float> (count);
            EXPECT_GT (handleY, previous + 4.0f) << info.name << " frame " << frame;
            previous = handleY;
        }
    }
}
} // namespace
