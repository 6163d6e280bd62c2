/*
 * A horizontal slider that paints only its thumb picture, at an x position taken from its 0..1
 * value.
 */
#include "editor/controls/TalvenHorizontalSlider.h"

#include "editor/controls/ControlRange.h"
#include "editor/controls/FilmStrip.h"

#include <cmath>

TalvenHorizontalSlider::TalvenHorizontalSlider (const juce::String& name)
    : juce::Slider (name)
{
    // The slider shows no text box, so the whole width is thumb travel.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setNormalisableRange (ControlRange::nearestSteps (ControlRange::fineStep));
    setSliderStyle (juce::Slider::LinearHorizontal);
}

void TalvenHorizontalSlider::setImage (const juce::Image& thumb)
{
    thumbImage = thumb;
    if (thumbImage.isValid())
    {
        thumbHeight = thumbImage.getHeight();
        thumbWidth = thumbImage.getWidth();
    }
    repaint();
}

int TalvenHorizontalSlider::getThumbX() const noexcept
{
    // Example: a width of 200 and a thumb 20 pixels wide give a travel of 180, so value 0.5 puts
    // the thumb at x = 90.
    const double travel = getWidth() - thumbWidth;
    return static_cast<int> (std::ceil (travel * ControlValue::unit (getValue())));
}

void TalvenHorizontalSlider::paint (juce::Graphics& g)
{
    const juce::Rectangle<int> thumb (thumbWidth, thumbHeight);
    // The thumb is drawn at its own size, at y = 0.
    drawImageSection (g, thumbImage, thumb, thumb.withX (getThumbX()));
}
