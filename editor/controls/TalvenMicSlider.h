#pragma once

#include "editor/controls/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The microphone-position pad: a microphone picture dragged in front of a speaker. It
// holds two positions in 0..1, padX (between the cone's cap and edge) and padY (the
// distance); it draws one frame of a 33-frame strip, the frame chosen by padY and
// placed by padX.
//
// It is a slider only for the slider's listeners: after every mouse event that may have
// moved the microphone it gives its hidden slider value a fresh pseudo-random number
// with asynchronous notification, and the listener then reads padX and padY. The
// hidden value means nothing. The first event after construction (a mouse-down, which
// moves nothing) notifies nobody.
//
// From mouse-down to mouse-up the pad is being dragged, as the slider's listeners hear
// (sliderDragStarted, sliderDragEnded); a notification still pending at mouse-up is
// delivered before the drag ends, so every position a drag reports lies inside it. A
// double-click reset (which comes after the second mouse-up) is a drag of its own and
// is delivered at once.
class TalvenMicSlider : public juce::Slider
{
public:
    static constexpr int frameCount = 33;

    explicit TalvenMicSlider (const juce::String& name);
    ~TalvenMicSlider() override;

    // Takes the strip (33 frames whatever its size). With alignRight the frame's right
    // part covers the knob's hit box, otherwise its left part.
    void setImage (const juce::Image& strip, bool alignRight);

    // The positions from outside, each brought into 0..1 (NaN as 0) and rounded up to a
    // multiple of 0.00001 in single precision; they repaint but do not notify.
    void setX (float v);
    void setY (float v);

    // The size of the knob's hit box; its origin is the knob position of the last paint.
    void setKnobSize (int width, int height);

    // The travel area: 210 x 120 at the pad's origin.
    void setDefaultArea();

    // Knob position from the positions and the area (paint does the same).
    void updateKnobPosition();

    // Whether a point lies on the knob's hit box, its edges included.
    bool hitKnob (int x, int y) const noexcept;

    // The frame shown for the current padY: ceil (32 x padY).
    int getShownFrame() const noexcept;

    // Where paint draws the frame's top-left corner.
    juce::Point<int> getFramePosition() const noexcept;

    juce::Rectangle<int> getHitBox() const noexcept { return { hitX, hitY, hitWidth, hitHeight }; }
    juce::Rectangle<int> getArea() const noexcept { return { areaX, areaY, areaWidth, areaHeight }; }
    juce::Point<int> getKnobPosition() const noexcept { return { knobX, knobY }; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The position, read by the editor's listener after each notification.
    float padX = 0.0f;
    float padY = 0.0f;

private:
    // v in 0..1 (NaN as 0), rounded up to a multiple of 0.00001 in single precision.
    static float quantised (float v) noexcept;
    // The position of pointer coordinate `offset` across a travel of `size` pixels.
    static float travelPosition (int offset, int size) noexcept;

    // Gives the hidden slider value a fresh number, delivered to listeners later.
    void notify();
    // Delivers a pending notification now.
    void deliverPendingNotification();

    // Knows whether a notification is on its way: raised when one is posted, cleared
    // when the listeners have been called.
    struct DeliveryWatch : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { pending = false; }
        bool pending = false;
    };

    FilmStrip knobImage;
    bool alignRight = false;
    const float defaultX = 0.5f;
    const float defaultY = 0.0f;
    int dragOffsetX = 0, dragOffsetY = 0;
    int knobX = 0, knobY = 0;
    bool dragging = false;
    int hitX = 0, hitY = 0, hitWidth = 0, hitHeight = 0;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    juce::Random random;
    DeliveryWatch delivery;
    std::unique_ptr<juce::Slider::ScopedDragNotification> drag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenMicSlider)
};
