#pragma once

// Helpers for the image-control tests: synthetic picture strips whose pixels say which
// frame and which column they come from, headless rendering, and synthesised mouse
// events.

#include "support/DeliverMessages.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace ControlTest
{
// Frame k, column c of a synthetic strip: red = k, green = c mod 256, blue = c / 256,
// opaque. Frames up to 255 and columns up to 65535 decode exactly.
inline juce::Colour stripColour (int frame, int column)
{
    return juce::Colour (static_cast<juce::uint8> (frame), static_cast<juce::uint8> (column & 0xff),
                         static_cast<juce::uint8> (column >> 8), static_cast<juce::uint8> (0xff));
}

inline juce::Image makeStrip (int frameWidth, int frameHeight, int frames)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frames, true);
    juce::Image::BitmapData pixels (strip, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < strip.getHeight(); ++y)
        for (int x = 0; x < frameWidth; ++x)
            pixels.setPixelColour (x, y, stripColour (y / frameHeight, x));
    return strip;
}

// One picture of a single colour, e.g. a button face.
inline juce::Image makeFace (int width, int height, juce::Colour colour)
{
    juce::Image face (juce::Image::ARGB, width, height, true);
    face.clear (face.getBounds(), colour);
    return face;
}

// What a rendered pixel shows: the strip frame and column it was copied from, or
// nothing (frame -1) where the pixel is fully transparent.
struct StripPixel
{
    int frame = -1;
    int column = -1;
};

inline StripPixel decode (juce::Colour c)
{
    if (c.getAlpha() == 0)
        return {};
    return { c.getRed(), c.getGreen() + 256 * c.getBlue() };
}

// The component painted on its own, as the screen would show it.
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds());
}

inline StripPixel pixelAt (const juce::Image& image, int x, int y)
{
    return decode (image.getPixelAt (x, y));
}

// The frame shown at the centre of a component.
inline int frameAtCentre (juce::Component& component)
{
    return pixelAt (render (component), component.getWidth() / 2, component.getHeight() / 2).frame;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// A mouse event on `component` at `position`, for a press that began at `downPosition`.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> downPosition, int clicks = 1,
                                    bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             downPosition, now, clicks, dragged);
}

// Mouse gestures sent straight to the component's handlers, as the framework would
// deliver them.
inline void press (juce::Component& component, juce::Point<float> at)
{
    component.mouseDown (mouseEvent (component, at, at));
}

inline void release (juce::Component& component, juce::Point<float> at)
{
    component.mouseUp (mouseEvent (component, at, at));
}

inline void click (juce::Component& component, juce::Point<float> at)
{
    press (component, at);
    release (component, at);
}

inline void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    component.mouseDrag (mouseEvent (component, to, from, 1, true));
}

inline void doubleClick (juce::Component& component, juce::Point<float> at)
{
    component.mouseDoubleClick (mouseEvent (component, at, at, 2));
}

// Counts a slider's change notifications and keeps the last value heard.
struct SliderChanges : juce::Slider::Listener
{
    int count = 0;
    double last = -1.0;
    void sliderValueChanged (juce::Slider* slider) override
    {
        ++count;
        last = slider->getValue();
    }
};

// Lets the message loop deliver what is pending (asynchronous notifications): runs it for
// `milliseconds` and on until everything posted before the call has been delivered.
inline void deliverMessages (int milliseconds = 30)
{
    EXPECT_TRUE (testwait::deliverPostedMessages (milliseconds)) << "the message loop did not deliver what was posted";
}

// Saves a rendering under the build folder to look at (controls-renders/<name>.png).
inline void keepRendering (const juce::Image& image, const std::string& name)
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("controls-renders");
    folder.createDirectory();
    auto file = folder.getChildFile (juce::String (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace ControlTest
