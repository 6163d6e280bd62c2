#include "editor/controls/TalvenMicSlider.h"

#include <cmath>

namespace
{
// b equals a or c, or lies strictly between them in either order.
bool isBetween (int a, int b, int c) noexcept
{
    return b == a || b == c || (a < b && b < c) || (c < b && b < a);
}
} // namespace

TalvenMicSlider::TalvenMicSlider (const juce::String& name)
    : juce::Slider (name), random (0)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addListener (&delivery);
}

TalvenMicSlider::~TalvenMicSlider()
{
    drag.reset();
    removeListener (&delivery);
}

void TalvenMicSlider::setImage (const juce::Image& strip, bool shouldAlignRight)
{
    knobImage.setImage (strip, frameCount);
    alignRight = shouldAlignRight;
    repaint();
}

float TalvenMicSlider::quantised (float v) noexcept
{
    return ControlValue::unit (std::ceil (ControlValue::unit (v) * 100000.0f) * 0.00001f);
}

float TalvenMicSlider::travelPosition (int offset, int size) noexcept
{
    if (size <= 0)
        return 0.0f;
    return quantised (static_cast<float> (offset) / static_cast<float> (size));
}

void TalvenMicSlider::setX (float v)
{
    padX = quantised (v);
    repaint();
}

void TalvenMicSlider::setY (float v)
{
    padY = quantised (v);
    repaint();
}

void TalvenMicSlider::setKnobSize (int width, int height)
{
    hitWidth = width;
    hitHeight = height;
}

void TalvenMicSlider::setDefaultArea()
{
    areaX = 0;
    areaY = 0;
    areaWidth = 210;
    areaHeight = 120;
}

void TalvenMicSlider::updateKnobPosition()
{
    // padX and padY are within 0..1, so the products are finite and within the area.
    knobX = static_cast<int> (std::ceil (static_cast<float> (areaWidth) * ControlValue::unit (padX))) + areaX;
    knobY = static_cast<int> (std::ceil (static_cast<float> (areaHeight) * ControlValue::unit (padY))) + areaY;
}

bool TalvenMicSlider::hitKnob (int x, int y) const noexcept
{
    return isBetween (hitX, x, hitX + hitWidth) && isBetween (hitY, y, hitY + hitHeight);
}

int TalvenMicSlider::getShownFrame() const noexcept
{
    return knobImage.frameForProportion (static_cast<double> (padY));
}

juce::Point<int> TalvenMicSlider::getFramePosition() const noexcept
{
    return { knobX + (alignRight ? hitWidth - knobImage.frameWidth : 0), areaY };
}

void TalvenMicSlider::paint (juce::Graphics& g)
{
    if (knobImage.frameCount == 0)
        return;
    updateKnobPosition();
    hitX = knobX;
    hitY = knobY;
    // The picture always starts at the top of the area: the frame shows the distance.
    knobImage.drawFrameAt (g, getShownFrame(), getFramePosition());
}

void TalvenMicSlider::mouseDown (const juce::MouseEvent& e)
{
    // A drag whose mouse-up never came ends before the next begins.
    drag.reset();
    drag = std::make_unique<juce::Slider::ScopedDragNotification> (*this);
    dragging = hitKnob (e.x, e.y);
    if (dragging)
    {
        dragOffsetX = areaX + e.x - knobX;
        dragOffsetY = areaY + e.y - knobY;
    }
    notify();
}

void TalvenMicSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
    {
        padX = travelPosition (e.x - dragOffsetX, areaWidth);
        padY = travelPosition (e.y - dragOffsetY, areaHeight);
    }
    repaint();
    notify();
}

void TalvenMicSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! hitKnob (e.x, e.y))
        return;
    // The framework sends the double-click after the second mouse-up, so the reset is a
    // drag of its own, delivered before it ends.
    const juce::Slider::ScopedDragNotification reset (*this);
    setX (defaultX);
    setY (defaultY);
    notify();
    deliverPendingNotification();
    repaint();
}

void TalvenMicSlider::mouseUp (const juce::MouseEvent& e)
{
    deliverPendingNotification();
    drag.reset();
    juce::Slider::mouseUp (e);
}

void TalvenMicSlider::notify()
{
    const auto v = static_cast<double> (random.nextFloat());
    if (v != getValue())
        delivery.pending = true;
    setValue (v, juce::sendNotificationAsync);
}

void TalvenMicSlider::deliverPendingNotification()
{
    if (! delivery.pending)
        return;
    // A synchronous change replaces the pending delivery (the framework cancels it).
    auto v = static_cast<double> (random.nextFloat());
    while (v == getValue())
        v = static_cast<double> (random.nextFloat());
    setValue (v, juce::sendNotificationSync);
}
