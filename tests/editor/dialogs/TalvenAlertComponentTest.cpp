// The alert box: its button sets, icons, messages and modal state.
#include "editor/dialogs/TalvenAlertComponent.h"

#include "editor/dialogs/DialogImages.h"

#include "editor/dialogs/DialogTestSupport.h"

using namespace DialogTest;

namespace
{
// Fixture whose alert is adopted by the test Host and sized 486 by 200 at (82, 150), so the layout
// checks below read positions inside that size.
struct AlertFixture : ::testing::Test
{
    Host host;
    TalvenAlertComponent& alert = host.adopt (new TalvenAlertComponent ("alert_"));

    AlertFixture() { alert.setBounds (82, 150, 486, 200); }
};
} // namespace

TEST_F (AlertFixture, IsAHiddenBoxOfTheBackgroundsSizeUntilShown)
{
    // Built on the stack, outside any host or parent, so only what the constructor sets is seen: a
    // hidden box sized by its background.
    TalvenAlertComponent fresh ("fresh_");
    EXPECT_EQ (fresh.getName(), "fresh_");
    EXPECT_EQ (fresh.getWidth(), 486);
    EXPECT_EQ (fresh.getHeight(), 200);
    EXPECT_FALSE (fresh.isVisible());
    EXPECT_EQ (fresh.iconType, TalvenAlertComponent::warningIcon);
    EXPECT_EQ (fresh.nestedModal, 0);
    EXPECT_EQ (fresh.messageLabel->getName(), "titleText_");
    EXPECT_EQ (fresh.okButton->getName(), "OK");
    EXPECT_EQ (fresh.cancelButton->getName(), "CANCEL");
    EXPECT_EQ (fresh.getMessage(), "");
}

// Only button sets 1 and 2 are known; any other value leaves visibility, modal state and icon
// untouched, and the failure icon asked for is never stored.
TEST_F (AlertFixture, ShowWithAnUnknownButtonSetDoesNothingAtAll)
{
    for (int buttons : { 0, 3, -1 })
    {
        alert.show (buttons, TalvenAlertComponent::failureIcon);
        EXPECT_FALSE (alert.isVisible()) << buttons;
        EXPECT_FALSE (isModal (alert)) << buttons;
        EXPECT_EQ (alert.iconType, TalvenAlertComponent::warningIcon) << buttons;
    }
}

// Inside the 486-wide box a lone OK is centred, (486 − 108) / 2 = 189; with CANCEL, OK at 129 and
// CANCEL at 248 leave an 11-pixel gap between them.
TEST_F (AlertFixture, ButtonSetsPlaceOkAloneOrOkAndCancel)
{
    struct Case
    {
        int buttons;
        juce::Rectangle<int> ok;
        bool cancelShown;
    };
    // Set 1 comes again after set 2, so CANCEL, shown by set 2, must be hidden again by the next
    // showing.
    const Case cases[] {
        { 1, { 189, 154, 108, 30 }, false },
        { 2, { 129, 154, 108, 30 }, true },
        { 1, { 189, 154, 108, 30 }, false },
    };
    for (const auto& c : cases)
    {
        alert.show (c.buttons, TalvenAlertComponent::warningIcon);
        EXPECT_TRUE (alert.isVisible());
        EXPECT_EQ (alert.okButton->getBounds(), c.ok) << c.buttons;
        EXPECT_TRUE (alert.okButton->isVisible());
        EXPECT_EQ (alert.cancelButton->isVisible(), c.cancelShown) << c.buttons;
        if (c.cancelShown)
        {
            EXPECT_EQ (alert.cancelButton->getBounds(), juce::Rectangle<int> (248, 154, 108, 30));
        }
        // The message band runs from y 56 to 148, between the icon and the buttons at y 154,
        // whatever the button set.
        EXPECT_EQ (alert.messageLabel->getBounds(), juce::Rectangle<int> (6, 56, 472, 92));
        alert.hide();
    }
}

TEST_F (AlertFixture, IconFollowsTheTypeAskedForAndIsDrawnCentredAtTheTop)
{
    // Here failureIcon is stored as 4 and warningIcon as 1, the same numbers getAlertIconImage
    // takes.
    alert.show (1, TalvenAlertComponent::failureIcon);
    EXPECT_EQ (alert.iconType, 4);
    EXPECT_TRUE (showsImageAt (render (alert), getAlertIconImage (4), { 218, 12 }));
    keepRendering (render (alert), "alert-failure");
    alert.hide();

    // The second showing brings CANCEL back and reloads the warning triangle.
    alert.show (2, TalvenAlertComponent::warningIcon);
    EXPECT_EQ (alert.iconType, 1);
    EXPECT_TRUE (alert.cancelButton->isVisible());
    const auto shown = render (alert);
    EXPECT_TRUE (showsImageAt (shown, getAlertIconImage (1), { 218, 12 }));
    // The failure image must be gone from the same spot, so the icon is replaced on each showing,
    // not painted under the old one.
    EXPECT_FALSE (showsImageAt (shown, getAlertIconImage (4), { 218, 12 }));
    keepRendering (shown, "alert-warning");
}

// Text set before showing must survive a show, a hide and a show with the other button set; the
// cases add a newline, quotes, a backslash and non-ASCII UTF-8.
TEST_F (AlertFixture, MessageIsKeptWordForWordUntilTheNextOne)
{
    const juce::String texts[] {
        "The folder name already exist! Try different name.",
        "Are you sure you want to overwrite this preset?\n\n\"Clean\\Crunch.tsp\"",
        juce::String::fromUTF8 ("Pr\xc3\xa9set \xe2\x80\x9cquoted\xe2\x80\x9d"),
    };
    for (const auto& text : texts)
    {
        alert.setMessage (text);
        alert.show (1, 1);
        alert.hide();
        alert.show (2, 1);
        EXPECT_EQ (alert.getMessage(), text);
        alert.hide();
    }
}

// The message is drawn in black in the middle band, between the icon and the buttons.
TEST_F (AlertFixture, MessageIsDrawnInBlackBetweenIconAndButtons)
{
    // Counts pixels darker than 0.2 perceived brightness in x 6 to 477, y 56 to 147, which are the
    // message label's bounds.
    const auto darkPixelsInMessageBand = [this]
    {
        const auto image = render (alert);
        int dark = 0;
        for (int y = 56; y < 148; ++y)
            for (int x = 6; x < 478; ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.2f)
                    ++dark;
        return dark;
    };
    alert.show (1, 1);
    const int withoutText = darkPixelsInMessageBand();
    alert.setMessage ("The folder name already exist! Try different name.");
    const int withText = darkPixelsInMessageBand();
    // The margin of 100 pixels asks for clearly more dark pixels than the empty band already has.
    EXPECT_GT (withText, withoutText + 100);
    keepRendering (render (alert), "alert-message");
}

// Both buttons go through the same buttonClicked dispatch, and either one hides the alert and ends
// its modal state.
TEST_F (AlertFixture, OkAndCancelCloseTheBoxAndEndItsModalState)
{
    for (auto* button : { alert.okButton.get(), alert.cancelButton.get() })
    {
        alert.show (2, 1);
        EXPECT_TRUE (isFrontModal (alert));
        alert.buttonClicked (button);
        EXPECT_FALSE (alert.isVisible()) << button->getName();
        EXPECT_FALSE (isModal (alert)) << button->getName();
    }
}

// Showing an already shown alert must not enter the modal state again: the count rises by one in
// all and a single hide restores it.
TEST_F (AlertFixture, ShownTwiceItIsModalOnce)
{
    const int before = modalCount();
    alert.show (1, 1);
    alert.show (2, 1);
    EXPECT_EQ (modalCount(), before + 1);
    alert.hide();
    EXPECT_EQ (modalCount(), before);
}

// A nested alert takes the modal state over from its modal parent and gives it back;
// one that is not nested is pushed above the parent, which stays on the modal stack.
TEST (AlertModalHandOver, NestedTakesOverFromTheParentOtherwiseStacksAbove)
{
    // With nested 1 the parent leaves the modal state while the alert is up; with nested 0 it
    // stays modal beneath it; either way OK gives the front back to a visible parent.
    for (int nested : { 1, 0 })
    {
        Host host;
        auto& parent = host.adopt (new ModalParent());
        auto* alert = new TalvenAlertComponent ("alertComponent_");
        parent.addChildComponent (alert);
        alert->setNestedModal (nested);
        parent.makeModal();
        ASSERT_TRUE (isFrontModal (parent));

        alert->show (1, 1);
        EXPECT_TRUE (isFrontModal (*alert)) << nested;
        EXPECT_EQ (isModal (parent), nested == 0) << nested;

        alert->okClicked();
        EXPECT_FALSE (isModal (*alert)) << nested;
        EXPECT_TRUE (isFrontModal (parent)) << nested;
        EXPECT_TRUE (parent.isVisible()) << nested;
    }
}

// Hiding a nested alert whose parent is not modal makes the parent modal (and visible).
TEST (AlertModalHandOver, HidingANestedAlertMakesAnIdleParentModal)
{
    // The alert is never shown: hide alone, on a nested alert, makes an idle parent modal and
    // visible.
    Host host;
    auto& parent = host.adopt (new ModalParent());
    auto* alert = new TalvenAlertComponent ("alertComponent_");
    parent.addChildComponent (alert);
    alert->setNestedModal (1);

    alert->hide();
    EXPECT_TRUE (isFrontModal (parent));
    EXPECT_TRUE (parent.isVisible());
    parent.exitModalState (0);

    alert->setNestedModal (0);
    alert->hide();
    EXPECT_FALSE (isModal (parent));
}
