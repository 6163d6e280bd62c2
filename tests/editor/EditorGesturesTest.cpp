// The change gestures a host hears around the editor's changes: every gesture of the
// user's is bracketed by one begin and one end per parameter, with the changes inside.
#include "editor/EditorTestSupport.h"

#include "editor/controls/TalvenMicSlider.h"
#include "editor/menus/ComboBoxCustom.h"

#include <functional>

using namespace EditorTest;
using W = EditorWidget;

class EditorGestures : public EditorSuite
{
};

namespace
{
struct Gestures : EditorFixture<>
{
    Gestures()
    {
        host.recordGestures = true;
        openSettled();
    }

    std::vector<HostEvent> heard()
    {
        auto events = host.events;
        host.events.clear();
        return events;
    }
};

juce::Point<float> centreOf (juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat();
}

// A wheel step over a slider, with no button held (the framework ignores the wheel
// during a press).
void wheel (juce::Component& component, float deltaY)
{
    static auto time = juce::Time::getCurrentTime();
    time += juce::RelativeTime::milliseconds (100); // every step its own event time
    const auto at = centreOf (component);
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &component, &component, time, at, time, 0, false);
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    component.mouseWheelMove (event, details);
}

// The changes the host heard, with the gestures left out.
std::vector<HostEvent> changesIn (const std::vector<HostEvent>& events)
{
    std::vector<HostEvent> changes;
    for (const auto& e : events)
        if (e.gesture == Gesture::none)
            changes.push_back (e);
    return changes;
}

// Whether `events` is one gesture per parameter in `parameters`: their begins (in that
// order), then at least `minChanges` changes of those parameters only, then their ends.
::testing::AssertionResult isOneGesture (const std::vector<HostEvent>& events, const std::vector<int>& parameters,
                                         std::size_t minChanges = 1)
{
    const auto n = parameters.size();
    if (events.size() < 2 * n + minChanges)
        return ::testing::AssertionFailure() << events.size() << " events";
    for (std::size_t i = 0; i < n; ++i)
    {
        if (! (events[i] == gestureBegin (parameters[i])))
            return ::testing::AssertionFailure() << "event " << i << " is " << events[i];
        if (! (events[events.size() - n + i] == gestureEnd (parameters[i])))
            return ::testing::AssertionFailure() << "event " << events.size() - n + i << " is "
                                                 << events[events.size() - n + i];
    }
    for (std::size_t i = n; i < events.size() - n; ++i)
        if (events[i].gesture != Gesture::none
            || std::find (parameters.begin(), parameters.end(), events[i].index) == parameters.end())
            return ::testing::AssertionFailure() << "inside the gesture: " << events[i];
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F (EditorGestures, EveryKindOfControlBracketsItsChangesInOneGesture)
{
    struct Case
    {
        const char* what;
        W widget;
        std::vector<int> parameters;
        std::function<void (Gestures&, juce::Component&)> act;
    };
    const auto dragBy = [] (juce::Point<float> by) {
        return [by] (Gestures&, juce::Component& c) {
            const auto from = centreOf (c);
            ControlTest::press (c, from);
            ControlTest::drag (c, from, from + by * 0.5f);
            ControlTest::drag (c, from, from + by);
            ControlTest::release (c, from + by);
        };
    };
    const auto clickCentre = [] (Gestures&, juce::Component& c) { ControlTest::click (c, centreOf (c)); };
    const auto padDrag = [] (Gestures&, juce::Component& c) {
        auto& pad = static_cast<TalvenMicSlider&> (c);
        render (pad); // places the knob's hit box
        const auto knob = pad.getHitBox().getCentre().toFloat();
        ControlTest::press (pad, knob);
        ControlTest::drag (pad, knob, knob + juce::Point<float> (30.0f, 20.0f));
        ControlTest::release (pad, knob + juce::Point<float> (30.0f, 20.0f)); // before the notification came
    };
    const auto padDoubleClick = [] (Gestures& f, juce::Component& c) {
        auto& pad = static_cast<TalvenMicSlider&> (c);
        render (pad);
        const auto knob = pad.getHitBox().getCentre().toFloat();
        // The framework sends the double-click after the second mouse-up.
        ControlTest::click (pad, knob);
        f.heard();
        ControlTest::doubleClick (pad, knob);
    };
    const auto pickItem = [] (int id) {
        return [id] (Gestures&, juce::Component& c) {
            ComboBoxCustom::popupMenuFinished (id, static_cast<ComboBoxCustom*> (&c));
            deliverMessages (20);
        };
    };

    const Case cases[] = {
        { "knob drag", W::ampGainKnob, { ampGain }, dragBy ({ 0.0f, -40.0f }) },
        { "small knob drag", W::outputKnob, { outputVol }, dragBy ({ 0.0f, 30.0f }) },
        { "speed knob drag", W::fxSpeedKnob, { fxSpeed }, dragBy ({ 0.0f, -25.0f }) },
        { "switch click", W::ampTypeSwitch, { ampType }, [] (Gestures&, juce::Component& c) {
              ControlTest::click (c, { 6.0f, 1.0f }); } },
        { "slider drag", W::monoPanning, { micRatio }, dragBy ({ 60.0f, 0.0f }) },
        { "knob double-click reset", W::ampLowKnob, { ampLow }, [] (Gestures& f, juce::Component& c) {
              // The second press and release make a gesture without a change of their own.
              ControlTest::click (c, centreOf (c));
              EXPECT_EQ (f.heard(), (std::vector<HostEvent> { gestureBegin (ampLow), gestureEnd (ampLow) }));
              ControlTest::doubleClick (c, centreOf (c)); } },
        { "knob wheel step", W::ampMidKnob, { ampMid }, [] (Gestures&, juce::Component& c) { wheel (c, 0.25f); } },
        { "pad drag", W::micSlider1, { mixAxis1, micDistance1 }, padDrag },
        { "pad double-click reset", W::micSlider2, { mixAxis2, micDistance2 }, padDoubleClick },
        { "pad wheel step", W::micSlider1, { mixAxis1, micDistance1 }, [] (Gestures&, juce::Component& c) {
              wheel (c, 0.25f); } },
        { "switch button", W::gateOnSwitch, { gateOn }, clickCentre },
        { "toggle button", W::outputLimiterButton, { limiterOn }, clickCentre },
        { "picked menu item", W::cabMenu2, { cabType2 }, pickItem (2) },
        { "picked microphone", W::micMenu1, { micType1 }, pickItem (3) },
        { "stepped menu", W::micMenuInc2, { micType2 }, clickCentre },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Gestures f;
        auto& widget = f.editor->widget (c.widget);
        c.act (f, widget);
        deliverMessages (20); // nothing may come after the end
        const auto heard = f.heard();
        EXPECT_TRUE (isOneGesture (heard, c.parameters)) << ::testing::PrintToString (heard);
        // The values inside are the ones the parameters ended with.
        const auto changes = changesIn (heard);
        ASSERT_FALSE (changes.empty());
        for (const int p : c.parameters)
        {
            const auto last = std::find_if (changes.rbegin(), changes.rend(), [p] (const HostEvent& e) { return e.index == p; });
            ASSERT_NE (last, changes.rend()) << p;
            EXPECT_EQ (last->value, parameter (f.processor, p)) << p;
        }
    }
}

TEST_F (EditorGestures, APressThatChangesNothingIsStillOneGesture)
{
    // A host holds the parameter from the press on (its touch mode stops playing it back).
    Gestures f;
    auto& knob = f.get<juce::Slider> (W::ampMasterKnob);
    ControlTest::press (knob, centreOf (knob));
    EXPECT_EQ (f.heard(), (std::vector<HostEvent> { gestureBegin (ampMaster) }));
    ControlTest::release (knob, centreOf (knob));
    EXPECT_EQ (f.heard(), (std::vector<HostEvent> { gestureEnd (ampMaster) }));
}

TEST_F (EditorGestures, InputRoutingTellsTheHostNothingNotEvenAGesture)
{
    Gestures f;
    ComboBoxCustom::popupMenuFinished (4, &f.get<ComboBoxCustom> (W::inChannelMenu));
    deliverMessages (20);
    EXPECT_EQ (parameter (f.processor, inChannel), 1.0f);
    EXPECT_TRUE (f.heard().empty());
}

TEST_F (EditorGestures, AChannelSwitchSendsEachValueInAGestureOfItsOwn)
{
    Gestures f;
    ControlTest::click (f.get<juce::Button> (W::presetABButton), { 5.0f, 5.0f });
    std::vector<HostEvent> expected;
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        expected.push_back (gestureBegin (i));
        expected.push_back ({ i, parameter (f.processor, i) });
        expected.push_back (gestureEnd (i));
    }
    expected.push_back ({}); // the display update
    EXPECT_EQ (f.heard(), expected);
}

TEST_F (EditorGestures, ClosingTheEditorMidDragEndsTheGesture)
{
    for (const auto widget : { W::ampGainKnob, W::micSlider1 })
    {
        Gestures f;
        auto& control = f.editor->widget (widget);
        SCOPED_TRACE (control.getName().toStdString());
        render (control);
        const auto at = widget == W::micSlider1 ? static_cast<TalvenMicSlider&> (control).getHitBox().getCentre().toFloat()
                                                 : centreOf (control);
        ControlTest::press (control, at);
        ControlTest::drag (control, at, at + juce::Point<float> (10.0f, -30.0f));
        f.editor.reset(); // no mouse-up: the host closes the editor
        deliverMessages (20);
        const auto heard = f.heard();
        const auto parameters = widget == W::micSlider1 ? std::vector<int> { mixAxis1, micDistance1 }
                                                       : std::vector<int> { ampGain };
        // The pad's last position may still have been on its way: a gesture without a
        // change is all the host may hear then, but never an open one.
        EXPECT_TRUE (isOneGesture (heard, parameters, widget == W::micSlider1 ? 0 : 1)) << ::testing::PrintToString (heard);
    }
}

TEST_F (EditorGestures, RefreshesAndHostChangesMakeNoGesture)
{
    Gestures f;
    setParameter (f.processor, ampGain, 0.8f);
    setParameter (f.processor, cabIrType, 1.0f);
    f.tick();
    f.tick();
    deliverMessages (20);
    EXPECT_TRUE (f.heard().empty());
}
