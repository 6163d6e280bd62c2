// The microphone-position pad: where the microphone is drawn and which frame, the
// positions from outside, and the mouse with its delayed notifications.
#include "editor/controls/TalvenMicSlider.h"

#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ControlTest;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Counts delivered notifications and records the positions the listener reads, as the
// editor's listener does.
struct PadListener : juce::Slider::Listener
{
    int deliveries = 0;
    float x = -1.0f, y = -1.0f;
    void sliderValueChanged (juce::Slider* s) override
    {
        auto& pad = dynamic_cast<TalvenMicSlider&> (*s);
        ++deliveries;
        x = pad.padX;
        y = pad.padY;
    }
};

// A pad as the editor sets it up: strip, bounds, knob size, default area. The synthetic
// strip is 291 wide with short frames (the frame height plays no part in placement).
struct PadFixture
{
    static constexpr int frameHeight = 10;
    TalvenMicSlider pad { "micSlider1_" };
    PadListener listener;

    PadFixture (bool alignRight, int hitWidth, int hitHeight = 140, int stripWidth = 291)
    {
        pad.setImage (makeStrip (stripWidth, frameHeight, TalvenMicSlider::frameCount), alignRight);
        pad.setBounds (0, 0, 330, 230);
        pad.setKnobSize (hitWidth, hitHeight);
        pad.setDefaultArea();
        pad.setVisible (true);
        pad.addListener (&listener);
    }
    ~PadFixture() { pad.removeListener (&listener); }

    // Where the frame was drawn (its left edge, from the strip column the first drawn
    // pixel shows) and which frame; paint also places the hit box.
    struct Drawn
    {
        int x = -1000;
        int frame = -1;
    };
    Drawn drawn()
    {
        const auto image = render (pad);
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = pixelAt (image, x, frameHeight / 2); p.frame >= 0)
                return { x - p.column, p.frame };
        return {};
    }

    void setPosition (float x, float y)
    {
        pad.setX (x);
        pad.setY (y);
        render (pad); // paint moves the hit box to the knob
    }
};
} // namespace

TEST (TalvenMicSlider, PlacesTheFrameByPadXForBothPads)
{
    struct Case
    {
        bool alignRight;
        int hitWidth;
        float padX;
        int x;
    };
    const Case cases[] = {
        { true, 93, 0.0f, -198 },  { true, 93, 1.0f, 12 },  { true, 93, 0.5f, 105 - 198 },
        { true, 93, 0.123456f, 26 - 198 }, // padX 0.12346: ceil (210 x 0.12346) = 26
        { false, 81, 0.0f, 0 },    { false, 81, 1.0f, 210 }, { false, 81, 0.5f, 105 },
        { false, 81, 0.001f, 1 },
    };
    for (const auto& c : cases)
    {
        PadFixture f (c.alignRight, c.hitWidth);
        f.pad.setX (c.padX);
        const auto drawn = f.drawn();
        EXPECT_EQ (drawn.x, c.x) << "alignRight " << c.alignRight << ", padX " << c.padX;
        EXPECT_EQ (f.pad.getFramePosition().x, c.x);
        EXPECT_EQ (drawn.frame, 0);
    }
}

TEST (TalvenMicSlider, ChoosesTheFrameByPadYWithCeil)
{
    struct Case
    {
        float padY;
        int frame;
    };
    const Case cases[] = {
        { 0.5f, 16 },     { 0.51f, 17 },  { 1.0f, 32 },   { 0.0f, 0 },
        { 0.00001f, 1 },  { 0.03125f, 1 }, { 0.0313f, 2 }, { 0.97f, 32 },
    };
    for (const bool alignRight : { true, false })
    {
        PadFixture f (alignRight, alignRight ? 93 : 81);
        for (const auto& c : cases)
        {
            f.pad.setY (c.padY);
            const auto drawn = f.drawn();
            EXPECT_EQ (drawn.frame, c.frame) << "padY " << c.padY;
            EXPECT_EQ (drawn.x, alignRight ? -198 : 0) << "padY " << c.padY; // the picture stays at the top
        }
    }
}

TEST (TalvenMicSlider, PositionsFromOutsideAreRoundedUpAndKeptWithinTheArea)
{
    struct Case
    {
        float value;
        float stored;
        int x;     // drawn x, alignRight with a 93 hit box
        int frame; // drawn frame
    };
    const Case cases[] = {
        { 0.123456f, 0.12346f, 26 - 198, 4 }, // ceil (32 x 0.12346) = 4
        { 1.7f, 1.0f, 12, 32 },  { -0.2f, 0.0f, -198, 0 }, { notANumber, 0.0f, -198, 0 },
        { inf, 1.0f, 12, 32 },   { -inf, 0.0f, -198, 0 },  { 1.0f, 1.0f, 12, 32 },
    };
    for (const auto& c : cases)
    {
        PadFixture f (true, 93);
        f.pad.setX (c.value);
        f.pad.setY (c.value);
        EXPECT_FLOAT_EQ (f.pad.padX, c.stored) << "value " << c.value;
        EXPECT_FLOAT_EQ (f.pad.padY, c.stored) << "value " << c.value;
        const auto drawn = f.drawn();
        EXPECT_EQ (drawn.x, c.x) << "value " << c.value;
        EXPECT_EQ (drawn.frame, c.frame) << "value " << c.value;
        EXPECT_TRUE (f.pad.getArea().contains (f.pad.getKnobPosition())
                     || f.pad.getKnobPosition() == f.pad.getArea().getBottomRight())
            << "value " << c.value;
        deliverMessages (0);
        EXPECT_EQ (f.listener.deliveries, 0); // set from outside: no notification
    }
}

TEST (TalvenMicSlider, DraggingTheKnobMovesItWithinTheArea)
{
    PadFixture f (false, 81);
    f.setPosition (0.0f, 0.0f);
    const juce::Point<float> grip { 10.0f, 10.0f }; // on the knob at (0, 0)
    press (f.pad, grip);

    struct Step
    {
        juce::Point<float> to;
        float x, y;
    };
    const Step steps[] = {
        { { 115.0f, 70.0f }, 0.5f, 0.5f },   // half the 210 x 120 area
        { { 31.0f, 22.0f }, 0.1f, 0.1f },
        { { 310.0f, 10.0f }, 1.0f, 0.0f },   // 300 pixels to the right: exactly 1
        { { 115.0f, -50.0f }, 0.5f, 0.0f },  // above the area: 0
        { { -400.0f, 400.0f }, 0.0f, 1.0f },
    };
    for (const auto& s : steps)
    {
        drag (f.pad, grip, s.to);
        EXPECT_FLOAT_EQ (f.pad.padX, s.x) << "to " << s.to.x << ", " << s.to.y;
        EXPECT_FLOAT_EQ (f.pad.padY, s.y) << "to " << s.to.x << ", " << s.to.y;
    }
    release (f.pad, { -400.0f, 400.0f });
    EXPECT_EQ (f.drawn().frame, 32);
    EXPECT_EQ (f.drawn().x, 0);
}

TEST (TalvenMicSlider, TheFirstMouseDownNotifiesNobodyLaterEventsNotifyOnceDelivered)
{
    PadFixture f (false, 81);
    f.setPosition (0.0f, 0.0f);
    const juce::Point<float> grip { 10.0f, 10.0f };

    press (f.pad, grip);
    deliverMessages();
    EXPECT_EQ (f.listener.deliveries, 0);

    drag (f.pad, grip, { 115.0f, 70.0f });
    EXPECT_EQ (f.listener.deliveries, 0); // not before the message loop runs
    deliverMessages();
    EXPECT_EQ (f.listener.deliveries, 1);
    EXPECT_FLOAT_EQ (f.listener.x, 0.5f);
    EXPECT_FLOAT_EQ (f.listener.y, 0.5f);

    // Events before a delivery share it; the listener reads the positions as they are then.
    drag (f.pad, grip, { 31.0f, 22.0f });
    drag (f.pad, grip, { 52.0f, 34.0f });
    deliverMessages();
    EXPECT_EQ (f.listener.deliveries, 2);
    EXPECT_FLOAT_EQ (f.listener.x, 0.2f);
    EXPECT_FLOAT_EQ (f.listener.y, 0.2f);

    // The release is the framework's and notifies nothing.
    release (f.pad, { 52.0f, 34.0f });
    deliverMessages();
    EXPECT_EQ (f.listener.deliveries, 2);
}

TEST (TalvenMicSlider, PressingBesideTheKnobThenDraggingMovesNothingButNotifies)
{
    PadFixture f (false, 81);
    f.setPosition (0.5f, 0.25f); // knob at (105, 30), hit box 81 x 140
    press (f.pad, { 110.0f, 40.0f });
    deliverMessages(); // the first event notifies nobody

    const juce::Point<float> beside { 187.0f, 40.0f }; // one pixel right of the hit box
    ASSERT_FALSE (f.pad.hitKnob (187, 40));
    ASSERT_TRUE (f.pad.hitKnob (186, 40)); // the edges belong to it
    ASSERT_TRUE (f.pad.hitKnob (105, 170));
    press (f.pad, beside);
    drag (f.pad, beside, { 200.0f, 100.0f });
    deliverMessages();
    EXPECT_FLOAT_EQ (f.pad.padX, 0.5f);
    EXPECT_FLOAT_EQ (f.pad.padY, 0.25f);
    EXPECT_EQ (f.listener.deliveries, 1);
    EXPECT_FLOAT_EQ (f.listener.x, 0.5f); // the unchanged positions are sent again
    EXPECT_FLOAT_EQ (f.listener.y, 0.25f);
    drag (f.pad, beside, { 10.0f, 10.0f });
    deliverMessages();
    EXPECT_EQ (f.listener.deliveries, 2);
    EXPECT_FLOAT_EQ (f.pad.padX, 0.5f);
}

TEST (TalvenMicSlider, DoubleClickOnTheKnobReturnsItElsewhereNothing)
{
    PadFixture f (true, 93, 120);
    f.setPosition (0.2f, 0.7f); // knob at (42, 84)
    press (f.pad, { 0.0f, 0.0f }); // the first event, notifying nobody
    deliverMessages();

    doubleClick (f.pad, { 10.0f, 10.0f }); // beside the knob
    deliverMessages();
    EXPECT_FLOAT_EQ (f.pad.padX, 0.2f);
    EXPECT_FLOAT_EQ (f.pad.padY, 0.7f);
    EXPECT_EQ (f.listener.deliveries, 0);

    doubleClick (f.pad, { 50.0f, 90.0f });
    EXPECT_FLOAT_EQ (f.pad.padX, 0.5f);
    EXPECT_FLOAT_EQ (f.pad.padY, 0.0f);
    deliverMessages();
    EXPECT_EQ (f.listener.deliveries, 1);
    EXPECT_FLOAT_EQ (f.listener.x, 0.5f);
    EXPECT_FLOAT_EQ (f.listener.y, 0.0f);
    const auto drawn = f.drawn();
    EXPECT_EQ (drawn.x, 105 + 93 - 291);
    EXPECT_EQ (drawn.frame, 0);
}

TEST (TalvenMicSlider, WithoutAStripDrawsNothingAndKeepsItsHitBox)
{
    PadFixture f (false, 81);
    f.setPosition (0.5f, 0.5f); // knob at (105, 60)
    f.pad.setImage ({}, false);
    f.pad.setX (0.0f);
    f.pad.setY (0.0f);
    EXPECT_TRUE (isBlank (render (f.pad)));
    EXPECT_EQ (f.pad.getHitBox(), juce::Rectangle<int> (105, 60, 81, 140));
    EXPECT_TRUE (f.pad.hitKnob (110, 70));
    EXPECT_FALSE (f.pad.hitKnob (10, 10));
}

// Before the editor has given the pad its area, a drag must not divide by the empty area.
TEST (TalvenMicSlider, DragWithoutAnAreaStaysAtZero)
{
    TalvenMicSlider pad ("micSlider2_");
    pad.setImage (makeStrip (20, 4, TalvenMicSlider::frameCount), false);
    pad.setBounds (0, 0, 100, 100);
    pad.setKnobSize (20, 20);
    render (pad);
    press (pad, { 5.0f, 5.0f });
    drag (pad, { 5.0f, 5.0f }, { 60.0f, 60.0f });
    EXPECT_EQ (pad.padX, 0.0f);
    EXPECT_EQ (pad.padY, 0.0f);
}
