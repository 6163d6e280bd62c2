// The thumb slider: where the thumb is drawn.
#include "editor/controls/TalvenHorizontalSlider.h"

#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ControlTest;

namespace
{
// The left edge of the thumb as drawn: the first drawn column, less the thumb column it
// shows. -1000 when nothing is drawn.
int drawnThumbX (TalvenHorizontalSlider& slider)
{
    const auto image = render (slider);
    for (int x = 0; x < image.getWidth(); ++x)
        if (const auto p = pixelAt (image, x, 2); p.frame >= 0)
            return x - p.column;
    return -1000;
}
} // namespace

TEST (TalvenHorizontalSlider, DrawsTheThumbAtCeilOfTheTravel)
{
    TalvenHorizontalSlider slider ("monoPanning_");
    slider.setImage (makeStrip (20, 8, 1));
    slider.setBounds (0, 0, 100, 12);

    struct Case
    {
        double value;
        int x;
    };
    const Case cases[] = {
        { 0.0, 0 },   { 0.5, 40 },  { 1.0, 80 }, { 0.501, 41 }, { 0.00001, 1 },
        { -0.2, 0 },  { 1.7, 80 },  { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (drawnThumbX (slider), c.x) << "value " << c.value;
        EXPECT_EQ (slider.getThumbX(), c.x) << "value " << c.value;
    }
}

TEST (TalvenHorizontalSlider, DrawsTheThumbAtItsOwnSize)
{
    TalvenHorizontalSlider slider ("micVol1_");
    slider.setImage (makeStrip (10, 8, 1));
    slider.setBounds (0, 0, 116, 20);
    slider.setValue (0.25, juce::dontSendNotification); // x = ceil (106 x 0.25) = 27
    const auto image = render (slider);
    EXPECT_EQ (pixelAt (image, 27, 0).column, 0);
    EXPECT_EQ (pixelAt (image, 36, 7).column, 9);
    EXPECT_EQ (pixelAt (image, 37, 4).frame, -1); // not stretched sideways
    EXPECT_EQ (pixelAt (image, 30, 8).frame, -1); // nor downwards
    EXPECT_EQ (pixelAt (image, 26, 4).frame, -1);
}

TEST (TalvenHorizontalSlider, WithoutAThumbDrawsNothingButStillSlides)
{
    TalvenHorizontalSlider slider ("micPan1_");
    slider.setBounds (0, 0, 116, 9);
    slider.setVisible (true);
    EXPECT_TRUE (isBlank (render (slider)));
    click (slider, { 58.0f, 4.0f });
    EXPECT_GT (slider.getValue(), 0.0); // the framework's click moved it

    // A null picture after a thumb draws nothing.
    slider.setImage (makeStrip (10, 8, 1));
    EXPECT_FALSE (isBlank (render (slider)));
    slider.setImage ({});
    EXPECT_TRUE (isBlank (render (slider)));
}
