// The two image buttons: the on/off switch and the momentary button.
#include "editor/controls/Talven2StateButton.h"
#include "editor/controls/Talven2StateKickButton.h"

#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// Counts every buttonClicked callback, so a test can tell a gesture that notifies listeners
// (clicks rises) from a state change made with dontSendNotification (clicks stays).
struct ClickCounter : juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};

// A button with a listener, visible (the framework ignores presses on hidden buttons)
// and larger than its faces, so the faces are stretched.
template <typename ButtonType>
struct ButtonFixture
{
    ButtonType button { "button_" };
    ClickCounter counter;
    // (10, 8) is the centre of the 20 x 16 bounds set below, so every press lands inside the
    // button, at the same pixel frameAtCentre samples (20 / 2, 16 / 2).
    const juce::Point<float> middle { 10.0f, 8.0f };

    ButtonFixture()
    {
        // 20 x 16 is twice the 10 x 8 faces most tests use, so faces are drawn scaled by two each
        // way.
        button.setBounds (0, 0, 20, 16);
        button.setVisible (true);
        button.addListener (&counter);
    }
    // The button is told to drop its pointer to counter before either member is destroyed.
    ~ButtonFixture() { button.removeListener (&counter); }

    // Reads the frame from the red channel of a fresh render, so it means something only for
    // images made by makeStrip.
    int shownFrame() { return frameAtCentre (button); }

    // The frame shown while the mouse is held down on the button; the press is released
    // afterwards.
    int frameWhilePressed()
    {
        // The render between press and release sees the button held down; the release is what
        // counts as the click.
        press (button, middle);
        const int frame = shownFrame();
        release (button, middle);
        return frame;
    }
};
} // namespace

TEST (Talven2StateButton, ClickingTogglesBetweenTheTwoFrames)
{
    ButtonFixture<Talven2StateButton> f;
    // makeStrip (10, 8, 2) is 10 x 16: two 10 x 8 frames stacked, and getStrip splits it into
    // frames of that size.
    f.button.setImage (makeStrip (10, 8, 2));
    EXPECT_EQ (f.button.getStrip().frameHeight, 8);
    EXPECT_EQ (f.button.getStrip().frameWidth, 10);
    EXPECT_EQ (f.shownFrame(), 0);

    click (f.button, f.middle);
    EXPECT_TRUE (f.button.getToggleState());
    EXPECT_EQ (f.counter.clicks, 1);
    // The shown frame follows the toggle state: on shows frame 1, off shows frame 0.
    EXPECT_EQ (f.shownFrame(), 1);

    click (f.button, f.middle);
    EXPECT_FALSE (f.button.getToggleState());
    EXPECT_EQ (f.counter.clicks, 2);
    EXPECT_EQ (f.shownFrame(), 0);

    // The editor's refresh sets the state silently.
    f.button.setToggleState (true, juce::dontSendNotification);
    // A silent state change still repaints to frame 1, but clicks stays at 2.
    EXPECT_EQ (f.shownFrame(), 1);
    EXPECT_EQ (f.counter.clicks, 2);
}

TEST (Talven2StateButton, WithoutTogglingShowsFrameOneOnlyWhileHeldDown)
{
    ButtonFixture<Talven2StateButton> f;
    f.button.setImage (makeStrip (10, 8, 2));
    f.button.setClickingTogglesState (false);
    f.button.setToggleState (true, juce::dontSendNotification);
    // With clicking not toggling, the on state no longer selects frame 1; only being held down
    // does.
    EXPECT_EQ (f.shownFrame(), 0);
    EXPECT_EQ (f.frameWhilePressed(), 1);
    EXPECT_EQ (f.shownFrame(), 0);
}

TEST (Talven2StateButton, WithoutAnImageDrawsNothingButStillToggles)
{
    ButtonFixture<Talven2StateButton> f;
    // With no image every pixel stays transparent, yet the mouse handling and listener still work.
    EXPECT_TRUE (isBlank (render (f.button)));
    click (f.button, f.middle);
    EXPECT_TRUE (f.button.getToggleState());
    EXPECT_EQ (f.counter.clicks, 1);
    EXPECT_TRUE (isBlank (render (f.button)));

    // A strip replaced by a null image draws nothing again.
    f.button.setImage (makeStrip (10, 8, 2));
    // The toggle state from the earlier click is kept, so a strip given later shows frame 1 at
    // once.
    EXPECT_EQ (f.shownFrame(), 1);
    f.button.setImage ({});
    EXPECT_TRUE (isBlank (render (f.button)));
}

TEST (Talven2StateKickButton, StripModeShowsFrameOneOnlyWhilePressed)
{
    ButtonFixture<Talven2StateKickButton> f;
    f.button.setImage (makeStrip (10, 8, 2));
    // A single strip leaves the button in strip mode, and its face size is one 10 x 8 frame, not
    // the whole 10 x 16 image.
    EXPECT_FALSE (f.button.hasSeparateFaces());
    EXPECT_EQ (f.button.getFaceSize(), juce::Rectangle<int> (10, 8));
    EXPECT_EQ (f.shownFrame(), 0);
    EXPECT_EQ (f.frameWhilePressed(), 1);
    EXPECT_EQ (f.shownFrame(), 0);
    EXPECT_FALSE (f.button.getToggleState()); // momentary: no state
    EXPECT_EQ (f.counter.clicks, 1);
}

TEST (Talven2StateKickButton, TwoFacesShowTheDownFaceWhilePressed)
{
    ButtonFixture<Talven2StateKickButton> f;
    const auto up = juce::Colours::darkgreen, down = juce::Colours::orange;
    // Two plain colours, so the centre pixel alone tells which face is drawn.
    f.button.setImages (makeFace (10, 8, up), makeFace (10, 8, down));
    EXPECT_TRUE (f.button.hasSeparateFaces());
    // Renders anew on each call, so the colour reflects the current press state.
    const auto centreColour = [&f] { return render (f.button).getPixelAt (10, 8); };
    EXPECT_EQ (centreColour(), up);
    press (f.button, f.middle);
    EXPECT_EQ (centreColour(), down);
    release (f.button, f.middle);
    EXPECT_EQ (centreColour(), up);
    EXPECT_EQ (f.counter.clicks, 1);
}

TEST (Talven2StateKickButton, TwoFacesWithANullDownFaceDrawNothing)
{
    ButtonFixture<Talven2StateKickButton> f;
    f.button.setImages (makeFace (10, 8, juce::Colours::darkgreen), {});
    // Blank before and during the press: with one null face, neither face is drawn.
    EXPECT_TRUE (isBlank (render (f.button)));
    press (f.button, f.middle);
    EXPECT_TRUE (isBlank (render (f.button)));
    release (f.button, f.middle);
    EXPECT_EQ (f.counter.clicks, 1); // it still clicks
}

TEST (Talven2StateKickButton, AStripAfterTwoFacesUsesTheStripAndKeepsNoFaceSizeOfItsOwn)
{
    ButtonFixture<Talven2StateKickButton> f;
    f.button.setImages (makeFace (30, 30, juce::Colours::red), makeFace (30, 30, juce::Colours::blue));
    // A strip set after two faces switches back to strip mode, and the face size comes from the
    // strip's 10 x 8 frame, not the 30 x 30 faces.
    f.button.setImage (makeStrip (10, 8, 2));
    EXPECT_EQ (f.button.getFaceSize(), juce::Rectangle<int> (10, 8));
    EXPECT_EQ (f.frameWhilePressed(), 1);

    // A null strip draws nothing and keeps the last face size.
    f.button.setImage ({});
    EXPECT_EQ (f.button.getFaceSize(), juce::Rectangle<int> (10, 8));
    EXPECT_TRUE (isBlank (render (f.button)));
}

TEST (Talven2StateKickButton, DownFaceSmallerThanTheUpFaceDrawsOnlyWhatItHas)
{
    ButtonFixture<Talven2StateKickButton> f;
    // The 5 x 4 down face is drawn at the up face's scale of two, so it covers only the top-left
    // 10 x 8 of the 20 x 16 button.
    f.button.setImages (makeFace (10, 8, juce::Colours::red), makeFace (5, 4, juce::Colours::blue));
    press (f.button, f.middle);
    const auto image = render (f.button);
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::blue); // the face's own quarter
    EXPECT_EQ (image.getPixelAt (15, 12).getAlpha(), 0);       // nothing past it
    release (f.button, f.middle);
}
