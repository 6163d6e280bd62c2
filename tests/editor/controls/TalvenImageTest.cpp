// The meter picture: frame from a value, and no repaint while the frame stays.
#include "editor/controls/TalvenImage.h"

#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ControlTest;

namespace
{
// Stands in for the component's cached image and counts the repaints asked of it.
struct RepaintCounter : juce::CachedComponentImage
{
    int& repaints;
    explicit RepaintCounter (int& counter) : repaints (counter) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++repaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return true; }
    void releaseResources() override {}
};
} // namespace

TEST (TalvenImage, FrameFromValueUsesCeilAndStaysWithinTheStrip)
{
    TalvenImage meter ("inputMeter_");
    meter.setImage (makeStrip (46, 16, 10), 10);
    meter.setBounds (0, 0, 43, 12); // stretched into the meter's bounds

    struct Case
    {
        float value;
        int frame;
    };
    const Case cases[] = {
        { 0.001f, 1 }, { 0.0f, 0 },  { 0.05f, 1 },  { 1.0f, 9 }, { 0.5f, 5 }, { 0.12f, 2 },
        { 1.7f, 9 },   { -0.2f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 9 },
    };
    for (const auto& c : cases)
    {
        meter.setFrameFromValue (c.value);
        EXPECT_EQ (meter.getCurrentFrame(), c.frame) << "value " << c.value;
        EXPECT_EQ (frameAtCentre (meter), c.frame) << "value " << c.value;
    }
}

TEST (TalvenImage, RepaintsOnlyWhenTheFrameChanges)
{
    TalvenImage meter ("inputMeter_");
    meter.setImage (makeStrip (46, 16, 10), 10);
    meter.setBounds (0, 0, 43, 12);
    meter.setVisible (true);
    int repaints = 0;
    meter.setCachedComponentImage (new RepaintCounter (repaints));
    repaints = 0; // (installing it repainted)

    meter.setFrameFromValue (0.001f); // frame 1 (ceil of 0.009)
    EXPECT_EQ (repaints, 1);
    meter.setFrameFromValue (0.1f); // ceil of 0.9: still frame 1
    meter.setFrameFromValue (0.05f);
    EXPECT_EQ (repaints, 1);
    meter.setFrameFromValue (0.2f); // frame 2
    EXPECT_EQ (repaints, 2);
    meter.setFrameFromValue (std::numeric_limits<float>::quiet_NaN()); // frame 0
    meter.setFrameFromValue (0.0f);
    EXPECT_EQ (repaints, 3);
    meter.setCachedComponentImage (nullptr);
}

TEST (TalvenImage, ANewStripKeepsTheFrameAndNoStripDrawsNothing)
{
    TalvenImage light ("outputClipLed_");
    light.setBounds (0, 0, 12, 12);
    light.setFrameFromValue (1.0f); // no strip yet: frame 0
    EXPECT_EQ (light.getCurrentFrame(), 0);
    EXPECT_TRUE (isBlank (render (light)));

    light.setImage (makeStrip (13, 13, 2), 2);
    light.setFrameFromValue (0.3f);
    EXPECT_EQ (frameAtCentre (light), 1);
    light.setImage (makeStrip (13, 13, 2), 2);
    EXPECT_EQ (light.getCurrentFrame(), 1);
    EXPECT_EQ (frameAtCentre (light), 1);

    // A strip with fewer frames than the one shown draws its last frame.
    light.setImage (makeStrip (13, 13, 1), 1);
    EXPECT_EQ (frameAtCentre (light), 0);
    light.setImage ({}, 2);
    EXPECT_TRUE (isBlank (render (light)));
}
