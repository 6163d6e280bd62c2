/*
 * A rotary knob that paints the strip frame matching its value.
 */
#include "editor/controls/TalvenKnob.h"

#include "editor/controls/ControlRange.h"

TalvenKnob::TalvenKnob (const juce::String& name)
    : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setNormalisableRange (ControlRange::nearestSteps (ControlRange::fineStep));
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void TalvenKnob::setImage (const juce::Image& newStrip, int frameCount)
{
    strip.setImage (newStrip, frameCount);
    repaint();
}

int TalvenKnob::getShownFrame() const noexcept
{
    // The range is 0..1, so this is the value itself. With 101 frames, 0.5 gives ceil (50) = frame
    // 50, and 0.00001 already gives frame 1.
    return strip.frameForProportion ((getValue() - getMinimum()) / (getMaximum() - getMinimum()));
}

void TalvenKnob::paint (juce::Graphics& g)
{
    strip.drawFrame (g, getShownFrame(), getLocalBounds());
}
