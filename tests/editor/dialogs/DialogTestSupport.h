#pragma once

// Helpers for the dialog tests: a parent for the dialogs (in a headless window when
// keys are sent), modal-state queries, temporary folders and small files.

#include "editor/controls/ControlTestSupport.h"
#include "processor/PresetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace DialogTest
{
using ControlTest::deliverMessages;
using ControlTest::keepRendering;
using ControlTest::render;

// A window without a window system, always focused: the framework's keyboard focus and
// its key routing (ComponentPeer::handleKeyPress: the focused component, or the modal
// one when that is blocked, then up through the parents) work as on the screen.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    using juce::ComponentPeer::ComponentPeer;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

// The editor's stand-in: a visible 650 x 500 component that owns the dialogs under test.
// It is not put on the desktop unless a test sends keys: the framework's modal stack
// works the same headless (a component leaves it when it stops showing, and one that
// never showed never stops).
class Host : public juce::Component
{
public:
    Host()
    {
        setBounds (0, 0, 650, 500);
        setVisible (true);
    }
    ~Host() override { deleteAllChildren(); }

    // Puts the host in a headless window (HeadlessPeer), so that it takes keys.
    void openWindow() { addToDesktop (0); }

    // A key as the window system hands it to the window; whether a component used it.
    bool pressKey (const juce::KeyPress& key)
    {
        auto* window = getPeer();
        EXPECT_NE (window, nullptr) << "the host has no window (openWindow)";
        return window != nullptr && window->handleKeyPress (key);
    }

    // A double-click with the left button at the centre of `target` (a component inside
    // the host), as the window system hands it to the window: press, release, and a
    // second press and release `between` after the first.
    void doubleClick (juce::Component& target, juce::RelativeTime between)
    {
        auto* window = getPeer();
        ASSERT_NE (window, nullptr) << "the host has no window (openWindow)";
        const auto at = getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const juce::ModifierKeys pressed (juce::ModifierKeys::leftButtonModifier), released;
        const auto first = juce::Time::currentTimeMillis();
        const auto second = first + between.inMilliseconds();
        const struct
        {
            juce::ModifierKeys buttons;
            juce::int64 time;
        } events[] { { released, first - 20 }, { pressed, first }, { released, first + 10 },
                     { pressed, second }, { released, second + 10 } };
        for (const auto& e : events)
            window->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, e.buttons,
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, e.time);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }

    // Takes ownership of `child` (a hidden child, as the editor adds its dialogs).
    template <typename ComponentType>
    ComponentType& adopt (ComponentType* child)
    {
        addChildComponent (child);
        return *child;
    }
};

// A modal box of the tests' own, standing for a dialog that owns nested boxes.
class ModalParent : public juce::Component
{
public:
    ModalParent() { setBounds (0, 0, 550, 400); }
    ~ModalParent() override { deleteAllChildren(); }
    void makeModal() { enterModalState (true, nullptr, false); }
};

inline bool isModal (const juce::Component& c)
{
    return c.isCurrentlyModal (false);
}

// The component that takes input: the top of the modal stack.
inline bool isFrontModal (const juce::Component& c)
{
    return juce::Component::getCurrentlyModalComponent (0) == &c;
}

inline int modalCount()
{
    return juce::Component::getNumCurrentlyModalComponents();
}

// Whether a dialog button can be clicked; an available button is opaque, one that is not
// is disabled at half opacity (the framework keeps the opacity in 8 bits).
inline bool isAvailable (const juce::Button& button)
{
    const bool enabled = button.isEnabled();
    EXPECT_NEAR (button.getAlpha(), enabled ? 1.0f : 0.5f, 1.0f / 255.0f) << button.getName();
    return enabled;
}

inline juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

// True when `rendered` shows every opaque pixel of `expected` unchanged, with
// `expected`'s top left corner at `at` (and `expected` has opaque pixels at all).
inline bool showsImageAt (const juce::Image& rendered, const juce::Image& expected, juce::Point<int> at)
{
    int compared = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto want = expected.getPixelAt (x, y);
            if (want.getAlpha() != 255)
                continue;
            if (rendered.getPixelAt (at.x + x, at.y + y) != want)
                return false;
            ++compared;
        }
    return compared > 0;
}

} // namespace DialogTest
