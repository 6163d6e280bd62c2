/*
 * A lever slider drawn from a film strip. setImage fixes the number of positions and the range,
 * and getShownFrame maps the value to a frame for paint. The two proportion overrides mirror the
 * travel so the top is the minimum, and snapValue rounds pointer drags to the nearest position.
 */
#include "editor/controls/TalvenVerticalSwitch.h"

#include "editor/controls/ControlRange.h"

TalvenVerticalSwitch::TalvenVerticalSwitch (const juce::String& name)
    : juce::Slider (name)
{
    setSliderStyle (juce::Slider::LinearVertical);
    // Until a strip of at least two frames arrives, the range stays ControlRange::nearestSteps
    // (0.0).
    setNormalisableRange (ControlRange::nearestSteps (0.0));
}

void TalvenVerticalSwitch::setImage (const juce::Image& newStrip, int frameCount)
{
    if (newStrip.isValid() && frameCount >= 2)
        setNormalisableRange (ControlRange::choicePositions (frameCount));
    strip.setImage (newStrip, frameCount >= 2 ? frameCount : 0);
    repaint();
}

int TalvenVerticalSwitch::getShownFrame() const noexcept
{
    // The value as a fraction of the range; for example, 0.5 in a 0..1 range gives 0.5.
    const double n = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    return strip.frameForProportion (framesAscending ? n : 1.0 - n);
}

void TalvenVerticalSwitch::paint (juce::Graphics& g)
{
    strip.drawFrame (g, getShownFrame(), getLocalBounds());
}

double TalvenVerticalSwitch::proportionOfLengthToValue (double proportion)
{
    return juce::Slider::proportionOfLengthToValue (invertedTravel ? 1.0 - proportion : proportion);
}

double TalvenVerticalSwitch::valueToProportionOfLength (double value)
{
    const double n = juce::Slider::valueToProportionOfLength (value);
    return invertedTravel ? 1.0 - n : n;
}

double TalvenVerticalSwitch::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    // Values set from outside (notDragging) and switches without a usable strip pass through
    // unchanged, so only a pointer snaps.
    if (dragMode == juce::Slider::notDragging || strip.frameCount < 2)
        return attemptedValue;
    return ControlRange::nearestPosition (attemptedValue, strip.frameCount);
}
