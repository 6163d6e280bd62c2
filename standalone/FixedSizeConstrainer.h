#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holds a top-level window at one size, wherever it is moved. The framework's own
// size limits count the native frame in; on Linux the frame is known only some time
// after the window appears, so limits set before that would later shrink the window
// by the frame. This one holds the window's own size, without the frame, whatever
// bounds it is asked for.
class FixedSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void setFixedSize (int width, int height) noexcept
    {
        fixedWidth = width;
        fixedHeight = height;
    }

    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override
    {
        juce::ComponentBoundsConstrainer::applyBoundsToComponent (component, bounds.withSize (fixedWidth, fixedHeight));
    }

private:
    int fixedWidth = 0;
    int fixedHeight = 0;
};
