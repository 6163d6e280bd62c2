/*
 * A momentary button that paints its up or down face over its whole bounds. The faces come from
 * two separate images or from the two halves of one strip.
 */
#include "editor/controls/Talven2StateKickButton.h"

#include "editor/controls/FilmStrip.h"

Talven2StateKickButton::Talven2StateKickButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (false);
}

void Talven2StateKickButton::setImages (const juce::Image& normal, const juce::Image& down)
{
    normalImage = normal;
    downImage = down;
    separateFaces = true;
    // An invalid image leaves the previous face size in place.
    if (normalImage.isValid())
    {
        faceHeight = normalImage.getHeight();
        faceWidth = normalImage.getWidth();
    }
    repaint();
}

void Talven2StateKickButton::setImage (const juce::Image& strip)
{
    normalImage = strip;
    separateFaces = false;
    if (normalImage.isValid())
    {
        // In strip mode the face is the top half; a strip 60 pixels tall gives 30-pixel faces.
        faceHeight = normalImage.getHeight() / 2;
        faceWidth = normalImage.getWidth();
    }
    repaint();
}

void Talven2StateKickButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const juce::Rectangle<int> face (faceWidth, faceHeight);
    if (separateFaces)
    {
        // If either separate face is invalid, nothing is drawn, not even the up face.
        if (normalImage.isValid() && downImage.isValid())
            drawImageSection (g, isButtonDown ? downImage : normalImage, face, getLocalBounds());
    }
    else
    {
        // The down face is the rectangle starting at y = faceHeight, the second frame of the
        // strip.
        drawImageSection (g, normalImage, face.withY (isButtonDown ? faceHeight : 0), getLocalBounds());
    }
}
