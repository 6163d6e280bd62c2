#pragma once

#include "editor/controls/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A picture strip showing one frame chosen from outside, without input: the input meter
// and the clip light. It repaints only when its frame changes, which keeps a 50 ms
// meter refresh cheap.
class TalvenImage : public juce::Component
{
public:
    explicit TalvenImage (const juce::String& name);

    // Takes the strip of `frameCount` frames (at least 1); the current frame is kept.
    void setImage (const juce::Image& strip, int frameCount);

    // Shows frame ceil ((frames - 1) x v), v brought into 0..1 first (NaN as 0), and
    // repaints when that frame differs from the one shown.
    void setFrameFromValue (float v);

    int getCurrentFrame() const noexcept { return currentFrame; }
    const FilmStrip& getStrip() const noexcept { return strip; }

    void paint (juce::Graphics& g) override;

private:
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenImage)
};
