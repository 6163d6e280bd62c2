/*
 * A toggle button painted from a two-frame strip stretched over its bounds.
 */
#include "editor/controls/Talven2StateButton.h"

Talven2StateButton::Talven2StateButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (true);
}

void Talven2StateButton::setImage (const juce::Image& newStrip)
{
    strip.setImage (newStrip, 2);
    repaint();
}

void Talven2StateButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // With toggling on, a press alone does not change the picture; only the toggled state does.
    const bool on = getClickingTogglesState() ? getToggleState() : isButtonDown;
    strip.drawFrame (g, on ? 1 : 0, getLocalBounds());
}
