// The about box: its picture, close button and version line, and its modal state.
#include "editor/dialogs/TalvenSplashScreen.h"

#include "editor/controls/ControlTestSupport.h"
#include "processor/BuiltInPictures.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// Expected version-label area within the about box, shared by the layout check and the
// text-position checks.
const juce::Rectangle<int> labelBounds { 90, 105, 350, 16 };
// Close button area; the picture check skips it because the button's face is drawn over the
// picture there.
const juce::Rectangle<int> closeBounds { 438, 7, 15, 15 };

// The editor's stand-in: a visible parent with the about box as a hidden child and one
// control of its own.
struct AboutFixture
{
    juce::Component editor;
    // The box is built hidden and only becomes visible and modal through show().
    TalvenSplashScreen about { "aboutContainer_" };
    juce::TextButton control { "control" };

    AboutFixture()
    {
        editor.setBounds (0, 0, 650, 500);
        editor.setVisible (true);
        editor.addChildComponent (about);
        // The box is placed inside the 650x500 parent; the control beside it shows whether the box
        // blocks the parent's other children.
        about.setTopLeftPosition (95, 60);
        editor.addAndMakeVisible (control);
        control.setBounds (10, 10, 40, 20);
    }

    // Hiding the box and delivering messages ends any modal state still pending before the
    // components are destroyed.
    ~AboutFixture()
    {
        about.hide();
        deliverMessages();
    }
};

// This counts modal components across the whole application, so the tests compare against a count
// taken first rather than against zero.
int modalCount()
{
    return juce::Component::getNumCurrentlyModalComponents();
}

// The pixels where two renderings differ.
juce::RectangleList<int> differences (const juce::Image& a, const juce::Image& b)
{
    // Each differing pixel is added as its own 1x1 rectangle, so getBounds later gives the box
    // that encloses every change; both images are assumed to be the same size.
    juce::RectangleList<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area.addWithoutMerging ({ x, y, 1, 1 });
    return area;
}

// Counts only pixels whose colour matches exactly, including alpha, inside the given area.
int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;
    return n;
}
} // namespace

TEST (TalvenSplashScreen, IsBuiltHiddenWithItsPictureButtonAndLabel)
{
    TalvenSplashScreen about ("aboutContainer_");
    EXPECT_FALSE (about.isVisible());
    // The box starts at 460x381 at the origin.
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 460, 381));

    auto& close = about.getCloseButton();
    EXPECT_EQ (close.getName(), "closeButton_");
    EXPECT_EQ (close.getBounds(), closeBounds);
    EXPECT_TRUE (close.isVisible());
    EXPECT_TRUE (close.hasSeparateFaces());
    EXPECT_EQ (close.getFaceSize(), juce::Rectangle<int> (15, 15));

    auto& label = about.getVersionLabel();
    EXPECT_EQ (label.getName(), "versionLabel_");
    EXPECT_EQ (label.getBounds(), labelBounds);
    EXPECT_TRUE (label.isVisible());
    EXPECT_TRUE (label.getText().isEmpty());
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::bottomLeft));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff323232));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);
    EXPECT_FALSE (label.isEditable());
}

TEST (TalvenSplashScreen, DrawsThePictureOneToOneWithTheCloseFace)
{
    TalvenSplashScreen about ("aboutContainer_");
    const auto picture = BuiltInPictures::decode (PictureId::aboutBox);
    const auto face = BuiltInPictures::decode (PictureId::aboutClose);
    ASSERT_TRUE (picture.isValid());
    const auto image = render (about);
    keepRendering (image, "aboutBox");

    // The test samples every 5th column of every 7th row and compares with the built-in picture
    // pixel for pixel, which shows it is drawn unscaled.
    for (int y = 0; y < picture.getHeight(); y += 7)
        for (int x = 0; x < picture.getWidth(); x += 5)
        {
            if (! closeBounds.contains (x, y))
            {
                ASSERT_EQ (image.getPixelAt (x, y), picture.getPixelAt (x, y)) << x << ", " << y;
            }
        }

    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
        {
            // Transparent face pixels let the picture show through, so only opaque ones must
            // match; 438 and 7 are the close button's origin.
            if (face.getPixelAt (x, y).isOpaque())
            {
                ASSERT_EQ (image.getPixelAt (438 + x, 7 + y), face.getPixelAt (x, y)) << x << ", " << y;
            }
        }
}

TEST (TalvenSplashScreen, VersionLineIsDarkGreyAtTheBottomLeftOfItsArea)
{
    TalvenSplashScreen about ("aboutContainer_");
    const auto blank = render (about);

    struct LabelListener : juce::Label::Listener
    {
        int changes = 0;
        void labelTextChanged (juce::Label*) override { ++changes; }
    } listener;
    about.getVersionLabel().addListener (&listener);
    about.setVersionText ("1.1.3 (64bit)");
    EXPECT_EQ (about.getVersionLabel().getText(), "1.1.3 (64bit)");
    // setVersionText changes the text without notifying label listeners.
    EXPECT_EQ (listener.changes, 0);
    about.getVersionLabel().removeListener (&listener);

    const auto written = render (about);
    keepRendering (written, "aboutBoxWithVersion");
    // The box around every changed pixel is the drawn text.
    const auto text = differences (blank, written).getBounds();
    ASSERT_FALSE (text.isEmpty());
    EXPECT_TRUE (labelBounds.contains (text)) << text.toString();
    // Allows up to 8 pixels of inset from the label's left edge.
    EXPECT_LE (text.getX(), labelBounds.getX() + 8);          // left-aligned (after the label's inset)
    EXPECT_GE (text.getBottom(), labelBounds.getBottom() - 3); // at the bottom of its area
    EXPECT_GT (text.getWidth(), 60);                           // the whole line, not a letter
    // More than 20 new pixels of exactly the label's dark grey show the text is drawn in that
    // colour.
    EXPECT_GT (countColour (written, labelBounds, juce::Colour (0xff323232)),
               countColour (blank, labelBounds, juce::Colour (0xff323232)) + 20);
}

TEST (TalvenSplashScreen, ShownTwiceIsModalOnceAndTheCloseButtonEndsIt)
{
    AboutFixture f;
    const int modalBefore = modalCount();

    f.about.show();
    // Showing the box a second time must not add a second modal entry.
    f.about.show();
    EXPECT_TRUE (f.about.isVisible());
    EXPECT_TRUE (f.about.isCurrentlyModal (false));
    EXPECT_EQ (modalCount(), modalBefore + 1);
    EXPECT_TRUE (f.control.isCurrentlyBlockedByAnotherModalComponent());

    // (7,7) is near the centre of the 15x15 close button.
    click (f.about.getCloseButton(), { 7.0f, 7.0f });
    EXPECT_FALSE (f.about.isVisible());
    EXPECT_FALSE (f.about.isCurrentlyModal (false));
    // The modal count drops only after pending messages are delivered, even though
    // isCurrentlyModal is already false.
    deliverMessages();
    EXPECT_EQ (modalCount(), modalBefore);
    EXPECT_FALSE (f.control.isCurrentlyBlockedByAnotherModalComponent());

    // It can be shown again, and hide() ends the modal state too.
    f.about.show();
    EXPECT_EQ (modalCount(), modalBefore + 1);
    f.about.hide();
    EXPECT_FALSE (f.about.isVisible());
    deliverMessages();
    EXPECT_EQ (modalCount(), modalBefore);
}

TEST (TalvenSplashScreen, OtherButtonsAreIgnored)
{
    AboutFixture f;
    f.about.show();
    // Only the close button closes the box; any other button passed to the handler leaves it open
    // and modal.
    f.about.buttonClicked (&f.control);
    EXPECT_TRUE (f.about.isVisible());
    EXPECT_TRUE (f.about.isCurrentlyModal (false));
}

// Escape closes the box as its close button does; other keys are left to the editor.
TEST (TalvenSplashScreen, EscapeClosesItOtherKeysPassOn)
{
    AboutFixture f;
    f.about.show();
    // Returning false leaves the key unhandled, so other components get it.
    EXPECT_FALSE (f.about.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (f.about.isVisible());
    EXPECT_TRUE (f.about.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.about.isVisible());
    EXPECT_FALSE (f.about.isCurrentlyModal (false));
}
