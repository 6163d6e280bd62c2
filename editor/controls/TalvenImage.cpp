/*
 * A component with no input that shows one frame of a strip, picked from a 0..1 value.
 */
#include "editor/controls/TalvenImage.h"

TalvenImage::TalvenImage (const juce::String& name)
    : juce::Component (name)
{
}

void TalvenImage::setImage (const juce::Image& newStrip, int frameCount)
{
    strip.setImage (newStrip, frameCount);
    repaint();
}

void TalvenImage::setFrameFromValue (float v)
{
    const int frame = strip.frameForProportion (static_cast<double> (v));
    // Meter updates that map to the same frame cause no repaint.
    if (frame != currentFrame)
    {
        currentFrame = frame;
        repaint();
    }
}

void TalvenImage::paint (juce::Graphics& g)
{
    strip.drawFrame (g, currentFrame, getLocalBounds());
}
