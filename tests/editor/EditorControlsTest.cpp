// What each control of the editor sends to the processor and what the host hears of it.
#include "editor/EditorTestSupport.h"

#include "editor/controls/Talven2StateKickButton.h"
#include "editor/controls/TalvenMicSlider.h"
#include "editor/dialogs/TalvenSplashScreen.h"
#include "editor/menus/ComboBoxCustom.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/BuiltInPictures.h"

using namespace EditorTest;

class EditorControls : public EditorSuite
{
};
using W = EditorWidget;

namespace
{
// A user's choice of item `id` in a combo box's pop-up, delivered as the box delivers it.
void pick (ComboBoxCustom& box, int id)
{
    ComboBoxCustom::popupMenuFinished (id, &box);
    // Pumps pending messages so that any change the box posts asynchronously has reached the
    // editor and processor before the caller checks them.
    deliverMessages (20);
}

// A click with the mouse in the middle of a button.
void click (juce::Button& button)
{
    // The centre is taken in the button's own coordinates, which is what the click helper expects.
    ControlTest::click (button, button.getLocalBounds().getCentre().toFloat());
}

// Fixture used by every test below; its constructor opens the editor and lets it settle, so each
// test starts from a fully built editor.
struct Controls : EditorFixture<>
{
    Controls() { openSettled(); }

    // Returns the host events gathered since the last call and empties the list, so each call sees
    // only what happened after the one before; calling it and ignoring the result simply discards
    // earlier events.
    std::vector<HostEvent> heard()
    {
        auto events = host.events;
        host.events.clear();
        return events;
    }
};
} // namespace

TEST_F (EditorControls, SlidersSendTheirValueToTheirParameterAndTheHost)
{
    const struct
    {
        W widget;
        int parameter;
        double value;
        float expected; // the value the parameter takes
    } cases[] = {
        { W::inputKnob, inputVol, 0.25, 0.25f },       { W::gateThrKnob, gateThr, 0.125, 0.125f },
        { W::gateAttKnob, gateAtt, 0.375, 0.375f },    { W::gateDecKnob, gateDec, 0.625, 0.625f },
        { W::ampGainKnob, ampGain, 0.71, 0.71f },      { W::ampLowKnob, ampLow, 0.12, 0.12f },
        { W::ampMidKnob, ampMid, 0.34, 0.34f },        { W::ampHighKnob, ampHigh, 0.56, 0.56f },
        { W::ampPresKnob, ampPresence, 0.78, 0.78f },  { W::ampMasterKnob, ampMaster, 0.9, 0.9f },
        { W::ampTypeSwitch, ampType, 0.5, 0.5f },      { W::ampChannelSwitch, ampChannel, 1.0, 1.0f },
        { W::fxSpeedKnob, fxSpeed, 0.33, 0.33f },      { W::fxDepthKnob, fxDepth, 0.44, 0.44f },
        { W::fxReverbKnob, fxReverb, 0.66, 0.66f },    { W::monoPanning, micRatio, 0.21, 0.21f },
        { W::micVol1, micVol1, 0.31, 0.31f },          { W::micPan1, micPan1, 0.41, 0.41f },
        { W::micVol2, micVol2, 0.51, 0.51f },          { W::micPan2, micPan2, 0.61, 0.61f },
        { W::outputKnob, outputVol, 0.15, 0.15f },
    };
    // One fixture serves all cases; the events are drained by heard() after each case, so one
    // case's events never leak into the next.
    Controls f;
    for (const auto& c : cases)
    {
        // The two switches of the amplifier are sliders as well, so they go through the same path
        // as the knobs.
        auto& slider = f.get<juce::Slider> (c.widget);
        SCOPED_TRACE (slider.getName().toStdString());
        // A synchronous notification makes the editor's listener run inside setValue, so the
        // processor and host are already updated when the checks run.
        slider.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (parameter (f.processor, c.parameter), c.expected);
        // Exactly one host event per change, carrying the same value the parameter took.
        EXPECT_EQ (f.heard(), (std::vector<HostEvent> { { c.parameter, c.expected } }));
    }
}

TEST_F (EditorControls, TogglesSendOneWhenOnAndZeroWhenOff)
{
    const struct
    {
        W widget;
        int parameter;
    } cases[] = {
        { W::bypassButton, bypass },         { W::gateOnSwitch, gateOn },           { W::hiqButton, hiq },
        { W::ampOnSwitch, ampOn },           { W::fxOnSwitch, fxOn },               { W::fxSyncButton, fxSync },
        { W::monoStereoButton, cabIrType },  { W::cabOnButton1, cabOn1 },           { W::micPhaseButton1, micPhase1 },
        { W::micAngleButton1, micAngle1 },   { W::cabOnButton2, cabOn2 },           { W::micPhaseButton2, micPhase2 },
        { W::micAngleButton2, micAngle2 },   { W::outputLimiterButton, limiterOn }, { W::autoResamplerButton, autoResample },
    };
    Controls f;
    for (const auto& c : cases)
    {
        auto& button = f.get<juce::Button> (c.widget);
        SCOPED_TRACE (button.getName().toStdString() + " " + ParameterTable::id (c.parameter));
        // Two clicks per button cover both the on and the off state, whatever state the button
        // started in.
        for (int clicks = 0; clicks < 2; ++clicks)
        {
            click (button);
            // The expected value is read from the button after each click, so a button that starts
            // off gives 1.0f on the first click and 0.0f on the second, and one that starts on
            // gives the reverse.
            const float expected = button.getToggleState() ? 1.0f : 0.0f;
            EXPECT_EQ (parameter (f.processor, c.parameter), expected);
            EXPECT_EQ (f.heard(), (std::vector<HostEvent> { { c.parameter, expected } }));
        }
    }
}

TEST_F (EditorControls, TheMonoStereoSwitchSwapsTheRowsOnTheNextTick)
{
    Controls f;
    // Clears the processor's flags first, so the cabinet-mode flag can only be raised by this
    // click.
    clearFlags (f.processor);
    click (f.get<juce::Button> (W::monoStereoButton));
    // The click only raises the flag; the rows change on the editor's tick that follows.
    EXPECT_TRUE (f.processor.cabinetModeChanged.load());
    f.tick();
    EXPECT_FALSE (f.get (W::cabMicMonoSliderBG).isVisible());
    EXPECT_TRUE (f.get (W::micVolPanLeftBG).isVisible());
    EXPECT_TRUE (f.get (W::micVolPanRightBG).isVisible());
}

TEST_F (EditorControls, AngleSwitchesSwapTheirPadsStripAtOnce)
{
    Controls f;
    setParameter (f.processor, micType2, 0.0f); // Dynamic 57
    setParameter (f.processor, micAngle2, 0.0f);
    // The tick lets the editor pick up the microphone type and angle that were set on the
    // processor directly.
    f.tick();
    auto& pad = f.get<TalvenMicSlider> (W::micSlider2);
    // The pad's size with the angle off, taken as the baseline for the change below.
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (359, 277, 291, 223));
    // No tick follows this click: the pad must already have its other size (x 359 to 377, width
    // 291 to 273, height 223 to 229) as soon as the click returns.
    click (f.get<juce::Button> (W::micAngleButton2));
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (377, 277, 273, 229));
    EXPECT_EQ (pad.getHitBox().getWidth(), 93);
}

TEST_F (EditorControls, ComboBoxesSendTheirItemIndexOverTheLastIndex)
{
    const struct
    {
        W widget;
        int parameter;
        int id;
        float expected;
        // False where the editor changes the parameter but sends the host nothing.
        bool hostHears;
    } cases[] = {
        { W::inChannelMenu, inChannel, 4, 1.0f, false },     { W::inChannelMenu, inChannel, 2, 1.0f / 3.0f, false },
        { W::cabMenu1, cabType1, 3, 0.5f, true },            { W::cabMenu1, cabType1, 1, 0.0f, true },
        { W::cabMenu2, cabType2, 5, 1.0f, true },            { W::micMenu1, micType1, 3, 2.0f / 3.0f, true },
        { W::micMenu2, micType2, 2, 1.0f / 3.0f, true },
    };
    Controls f;
    for (const auto& c : cases)
    {
        auto& box = f.get<ComboBoxCustom> (c.widget);
        SCOPED_TRACE (box.getName().toStdString() + " " + std::to_string (c.id));
        pick (box, c.id);
        EXPECT_EQ (parameter (f.processor, c.parameter), c.expected);
        const auto heard = f.heard();
        if (c.hostHears)
            EXPECT_EQ (heard, (std::vector<HostEvent> { { c.parameter, c.expected } }));
        else
            EXPECT_TRUE (heard.empty());
    }
}

TEST_F (EditorControls, AMicrophoneChoiceSwapsThePadBeforeTheParameterChanges)
{
    Controls f;
    // The pad's bounds and hit box are checked straight after the pick, with no tick in between.
    auto& pad = f.get<TalvenMicSlider> (W::micSlider1);
    pick (f.get<ComboBoxCustom> (W::micMenu1), 3); // Condenser 1
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (0, 256, 295, 244));
    EXPECT_EQ (pad.getHitBox().getWidth(), 85);
    EXPECT_EQ (pad.getHitBox().getHeight(), 150);
}

TEST_F (EditorControls, SteppingButtonsWrapAroundTheirMenus)
{
    const struct
    {
        W button, menu;
        int parameter;
        int fromId, toId;
        float expected;
    } cases[] = {
        { W::micMenuInc1, W::micMenu1, micType1, 4, 1, 0.0f },        // Ribbon 1 -> Dynamic 57
        { W::micMenuDec1, W::micMenu1, micType1, 1, 4, 1.0f },
        { W::cabMenuDec1, W::cabMenu1, cabType1, 1, 5, 1.0f },        // Black Tolex -> Cloth Grill
        { W::cabMenuInc1, W::cabMenu1, cabType1, 2, 3, 0.5f },
        { W::cabMenuInc2, W::cabMenu2, cabType2, 5, 1, 0.0f },
        { W::cabMenuDec2, W::cabMenu2, cabType2, 3, 2, 0.25f },
        { W::micMenuInc2, W::micMenu2, micType2, 2, 3, 2.0f / 3.0f },
        { W::micMenuDec2, W::micMenu2, micType2, 1, 4, 1.0f },
    };
    Controls f;
    for (const auto& c : cases)
    {
        auto& box = f.get<ComboBoxCustom> (c.menu);
        auto& button = f.get<juce::Button> (c.button);
        SCOPED_TRACE (button.getName().toStdString() + " from " + std::to_string (c.fromId));
        // The starting id is set without notification, so the click is the only source of the host
        // event checked below.
        box.setSelectedId (c.fromId, juce::dontSendNotification);
        click (button);
        EXPECT_EQ (box.getSelectedId(), c.toId);
        EXPECT_EQ (parameter (f.processor, c.parameter), c.expected);
        EXPECT_EQ (f.heard(), (std::vector<HostEvent> { { c.parameter, c.expected } }));
    }
}

TEST_F (EditorControls, APadSendsItsPositionXBeforeY)
{
    Controls f;
    auto& pad = f.get<TalvenMicSlider> (W::micSlider1);
    // The hit box is placed only once the pad has painted, so the knob's centre can be found only
    // after rendering.
    render (pad); // places the knob's hit box
    const auto knob = pad.getHitBox().getCentre().toFloat();
    const float startX = pad.padX, startY = pad.padY;
    ControlTest::press (pad, knob);
    // The drag moves 21 pixels right and 12 down from the knob's centre.
    ControlTest::drag (pad, knob, knob + juce::Point<float> (21.0f, 12.0f));
    deliverMessages (20);
    // Both axes reach the host, x before y, each carrying the pad's new position.
    EXPECT_EQ (f.heard(), (std::vector<HostEvent> { { mixAxis1, pad.padX }, { micDistance1, pad.padY } }));
    EXPECT_EQ (parameter (f.processor, mixAxis1), pad.padX);
    EXPECT_EQ (parameter (f.processor, micDistance1), pad.padY);
    // The checks take 210 pixels to span the whole x range and 120 the whole y range, so this drag
    // should move each axis by 0.1, give or take one pixel's worth.
    EXPECT_NEAR (pad.padX, startX + 21.0f / 210.0f, 1.0f / 210.0f); // within a pixel
    EXPECT_NEAR (pad.padY, startY + 12.0f / 120.0f, 1.0f / 120.0f);

    // Unchanged positions are sent all the same, x first.
    auto& second = f.get<TalvenMicSlider> (W::micSlider2);
    render (second);
    const auto knob2 = second.getHitBox().getCentre().toFloat();
    ControlTest::press (second, knob2);
    // A drag that ends where it began still sends both positions, in the same order.
    ControlTest::drag (second, knob2, knob2);
    deliverMessages (20);
    EXPECT_EQ (f.heard(), (std::vector<HostEvent> { { mixAxis2, second.padX }, { micDistance2, second.padY } }));
}

TEST_F (EditorControls, DoubleClickingTheGateAttackSendsTheFloatPointOne)
{
    Controls f;
    auto& knob = f.get<juce::Slider> (W::gateAttKnob);
    // Moves the knob away from 0.1 first, so the double-click makes a real change; the event this
    // sends is dropped by the heard() below.
    knob.setValue (0.8, juce::sendNotificationSync);
    f.heard();
    ControlTest::doubleClick (knob, knob.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (parameter (f.processor, gateAtt), 0.1f);
    // 0.1f widened to double is 0.10000000149011612, so this shows the float constant is sent and
    // not a double 0.1 narrowed later.
    EXPECT_EQ (static_cast<double> (parameter (f.processor, gateAtt)), 0.10000000149011612);
    EXPECT_EQ (f.heard(), (std::vector<HostEvent> { { gateAtt, 0.1f } }));
}

TEST_F (EditorControls, SwitchingToChannelBPushesItsValuesInOrderThenUpdatesTheHostDisplay)
{
    Controls f;
    auto& p = f.processor;
    const int program = p.getCurrentProgram();
    for (int i = 0; i < ParameterTable::count; ++i)
        p.setProgramValue (program, 1, i, static_cast<float> (i) / 64.0f);
    p.setStoredPresetPath (program, 1, "Bee.tsp");
    p.setStoredIrPath (program, 1, "/nowhere/bee-response.wav");
    // Clears the processor's flags so the two checked after the switch can only come from the
    // click.
    clearFlags (p);

    auto& ab = f.get<juce::Button> (W::presetABButton);
    click (ab);
    EXPECT_TRUE (ab.getToggleState());
    EXPECT_EQ (p.getActiveChannel(), 1);

    std::vector<HostEvent> expected;
    for (int i = 0; i < ParameterTable::count; ++i)
        expected.push_back ({ i, static_cast<float> (i) / 64.0f });
    // After every parameter has been sent in index order, one default-constructed event closes the
    // sequence.
    expected.push_back ({});
    EXPECT_EQ (f.heard(), expected);

    EXPECT_EQ (f.get<TalvenSaltmeranPresetMenu> (W::presetMenu).getCurrentFile(), "Bee.tsp");
    // The expected label is made by a second menu fed the same path, so the check does not depend
    // on how the menu turns a path into text.
    TalvenIrMenu reference ("reference");
    reference.setIrFile ("/nowhere/bee-response.wav");
    EXPECT_EQ (f.get<TalvenIrMenu> (W::irMenu).getText(), reference.getText());
    EXPECT_TRUE (p.presetJustLoaded.load());
    EXPECT_TRUE (p.parametersChanged.load());

    auto& copy = f.get<Talven2StateKickButton> (W::presetCopyButton);
    Talven2StateKickButton face ("face");
    face.setImage (BuiltInPictures::decode (PictureId::copyButtonB));
    face.setBounds (copy.getLocalBounds());
    // While B is active, the copy button must look like a button showing the B picture, pixel for
    // pixel.
    EXPECT_TRUE (samePixels (render (copy), render (face)));

    // And back to A.
    click (ab);
    EXPECT_EQ (p.getActiveChannel(), 0);
    // Going back to A sends every parameter again, plus the closing event.
    EXPECT_EQ (f.heard().size(), static_cast<std::size_t> (ParameterTable::count + 1));
}

TEST_F (EditorControls, CopyingWritesTheActiveChannelOverTheOtherAndTellsNobody)
{
    for (const bool fromB : { false, true })
    {
        SCOPED_TRACE (fromB ? "B onto A" : "A onto B");
        // A fresh fixture for each direction, so the switch to B in one pass cannot affect the
        // other.
        Controls f;
        auto& p = f.processor;
        const int program = p.getCurrentProgram();
        const int from = fromB ? 1 : 0, to = fromB ? 0 : 1;
        if (fromB)
            click (f.get<juce::Button> (W::presetABButton));
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            p.setProgramValue (program, from, i, static_cast<float> (i) / 50.0f);
            // The target channel gets a value that no source entry has, so any entry left uncopied
            // fails the check below.
            p.setProgramValue (program, to, i, 0.99f);
        }
        p.setStoredIrPath (program, from, "/from/response.wav");
        // The source's IR path is copied, but the target's preset path must survive the copy.
        p.setStoredPresetPath (program, to, "Kept.tsp");
        clearFlags (p);
        // Drops the events of the channel switch above, so only the copy's effects are checked.
        f.heard();

        click (f.get<juce::Button> (W::presetCopyButton));
        for (int i = 0; i < ParameterTable::count; ++i)
            EXPECT_EQ (p.getProgramValue (program, to, i), static_cast<float> (i) / 50.0f);
        EXPECT_EQ (p.getStoredIrPath (program, to), "/from/response.wav");
        EXPECT_EQ (p.getStoredPresetPath (program, to), "Kept.tsp");
        EXPECT_EQ (p.getActiveChannel(), from);
        EXPECT_TRUE (f.heard().empty());
        EXPECT_FALSE (anyFlagRaised (p));
    }
}

TEST_F (EditorControls, ThePanelButtonHidesAndShowsTheCabinetPanelWithoutTouchingParameters)
{
    Controls f;
    auto& p = f.processor;
    clearFlags (p);
    auto& button = f.get<juce::Button> (W::cabsetButton);
    // The panel must start shown, or the two clicks below would check the opposite states.
    ASSERT_TRUE (button.getToggleState());
    click (button);
    EXPECT_FALSE (p.cabinetPanelVisible.load());
    EXPECT_FALSE (f.get (W::cabContainer).isVisible());
    click (button);
    EXPECT_TRUE (p.cabinetPanelVisible.load());
    EXPECT_TRUE (f.get (W::cabContainer).isVisible());
    // Hiding and showing the panel sends nothing to the host and raises no processor flag.
    EXPECT_TRUE (f.heard().empty());
    EXPECT_FALSE (anyFlagRaised (p));
}

TEST_F (EditorControls, TheAboutHotSpotShowsTheVersion)
{
    Controls f;
    click (f.get<juce::Button> (W::aboutShowButton));
    auto& about = f.editor->aboutBox();
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (about.getVersionLabel().getText(), "1.1.3 (64bit)");
    // Hides the about box before the fixture is torn down.
    about.hide();
}

TEST_F (EditorControls, SendersThatAreNotWidgetsOfTheEditorAreIgnored)
{
    Controls f;
    juce::Slider strangerSlider;
    juce::TextButton strangerButton;
    ComboBoxCustom strangerBox ("stranger");
    strangerBox.addItem ("x", 1);
    strangerBox.addItem ("y", 2);
    // The stranger box holds a real selection, so it would produce a value if the editor acted on
    // it.
    strangerBox.setSelectedId (2, juce::dontSendNotification);
    clearFlags (f.processor);
    // Calls the editor's listener callbacks directly with components the editor does not own; none
    // of them may reach the processor or the host.
    f.editor->sliderValueChanged (&strangerSlider);
    f.editor->buttonClicked (&strangerButton);
    f.editor->comboBoxChanged (&strangerBox);
    EXPECT_TRUE (f.heard().empty());
    EXPECT_FALSE (anyFlagRaised (f.processor));
}
