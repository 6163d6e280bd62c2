#pragma once

// Helpers for the editor's tests: a processor with a temporary presets folder and its
// editor, widgets found by their component names, a recorder of what a host hears, and
// a recorder of repaints.

#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "editor/controls/ControlTestSupport.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/PresetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace EditorTest
{
using ControlTest::deliverMessages;
using ControlTest::render;

inline float parameter (HollowmereSaltmeranAudioProcessor& p, int index)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return p.getParameter (index);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

inline void setParameter (HollowmereSaltmeranAudioProcessor& p, int index, float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p.setParameter (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// Clears every change flag of the processor.
inline void clearFlags (HollowmereSaltmeranAudioProcessor& p)
{
    for (auto* flag : { &p.parametersChanged, &p.presetJustLoaded, &p.channelChanged, &p.cabinet1Changed,
                        &p.cabinet2Changed, &p.cabinetModeChanged, &p.mic1Changed, &p.mic2Changed, &p.irPathChanged })
        flag->store (false);
}

inline bool anyFlagRaised (HollowmereSaltmeranAudioProcessor& p)
{
    for (auto* flag : { &p.parametersChanged, &p.presetJustLoaded, &p.channelChanged, &p.cabinet1Changed,
                        &p.cabinet2Changed, &p.cabinetModeChanged, &p.mic1Changed, &p.mic2Changed, &p.irPathChanged })
        if (flag->load())
            return true;
    return false;
}

// What the host hears: parameter changes and display updates, in order, and the
// change gestures when asked for.
enum class Gesture
{
    none,
    begin,
    end
};

struct HostEvent
{
    int index = -1; // -1: a display update
    float value = 0.0f;
    Gesture gesture = Gesture::none;
    bool operator== (const HostEvent& other) const
    {
        return index == other.index && value == other.value && gesture == other.gesture;
    }
};

inline HostEvent gestureBegin (int index) { return { index, 0.0f, Gesture::begin }; }
inline HostEvent gestureEnd (int index) { return { index, 0.0f, Gesture::end }; }

inline std::ostream& operator<< (std::ostream& out, const HostEvent& e)
{
    if (e.gesture != Gesture::none)
        return out << (e.gesture == Gesture::begin ? "begin " : "end ") << e.index;
    if (e.index < 0)
        return out << "display update";
    return out << "parameter " << e.index << " = " << e.value;
}

struct HostRecorder : juce::AudioProcessorListener
{
    std::vector<HostEvent> events;
    bool recordGestures = false;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { events.push_back ({}); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (recordGestures)
            events.push_back (gestureBegin (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (recordGestures)
            events.push_back (gestureEnd (index));
    }
};

// Records every area of the editor that something asks to repaint: the framework hands
// the repaints of every visible child up to its parent, and a cached image on the top
// component is told of each.
struct RepaintRecorder : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> areas;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back ({ -1, -1, 0, 0 });
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}
};

// A processor (presets in a temporary folder) with its editor, visible, not on the
// desktop. The editor's own timer is stopped: tests run its ticks themselves.
template <typename ProcessorType = HollowmereSaltmeranAudioProcessor>
struct EditorFixture
{
    TemporaryFolder presets;
    ProcessorType processor;
    std::unique_ptr<HollowmereSaltmeranAudioProcessorEditor> editor;
    HostRecorder host;

    EditorFixture() { processor.setPresetsFolder (presets.get()); }

    ~EditorFixture()
    {
        processor.removeListener (&host);
        editor.reset();
    }

    HollowmereSaltmeranAudioProcessorEditor& open()
    {
        editor = std::make_unique<HollowmereSaltmeranAudioProcessorEditor> (processor);
        editor->stopTimer();
        editor->setVisible (true);
        return *editor;
    }

    // Opens the editor and lets the refresh settle (the preset name's re-reads
    // included), then starts listening as a host.
    HollowmereSaltmeranAudioProcessorEditor& openSettled()
    {
        open();
        settle();
        processor.addListener (&host);
        return *editor;
    }

    void tick() { editor->timerCallback(); }

    void settle()
    {
        for (int i = 0; i <= HollowmereSaltmeranAudioProcessorEditor::presetNameRefreshTicks; ++i)
            tick();
        deliverMessages (20);
    }

    template <typename WidgetType = juce::Component>
    WidgetType& get (EditorWidget id)
    {
        auto* typed = dynamic_cast<WidgetType*> (&editor->widget (id));
        EXPECT_NE (typed, nullptr);
        return *typed;
    }
};

// The base of the editor's test suites: the pads' strips stay decoded while a suite
// runs (decoding them for every editor would only make the tests slow), and are
// released after it, as the picture tests expect.
struct EditorSuite : ::testing::Test
{
    static void SetUpTestSuite() { padStrips() = MicPadImages::acquire(); }
    static void TearDownTestSuite() { padStrips().reset(); }
    static MicPadImages::Handle& padStrips()
    {
        static MicPadImages::Handle strips;
        return strips;
    }
};

// The `occurrence`-th direct child named `name`; null when there is none.
inline juce::Component* childNamed (juce::Component& parent, const juce::String& name, int occurrence = 0)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name && occurrence-- == 0)
            return child;
    return nullptr;
}

// Whether two images have the same size and the same pixels.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    if (pa.pixelFormat == pb.pixelFormat && pa.pixelStride == pb.pixelStride)
    {
        const auto rowBytes = static_cast<std::size_t> (a.getWidth() * pa.pixelStride);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0)
                return false;
        return true;
    }
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                return false;
    return true;
}
} // namespace EditorTest
