#pragma once

// Shared by the picture tests: every picture id, readable test names, the typefaces
// loaded once per program, and pixel comparisons of frames.

#include "processor/PictureTable.h"
#include "tools/pictures/ArtText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Test names and messages show a picture by its name.
inline void PrintTo (PictureId id, std::ostream* out)
{
    *out << pictureInfo (id).name;
}

namespace picturetest
{
inline std::vector<PictureId> allPictures()
{
    std::vector<PictureId> ids;
    for (const auto& info : pictureTable)
        ids.push_back (info.id);
    return ids;
}

inline std::string nameOf (const ::testing::TestParamInfo<PictureId>& param)
{
    return pictureInfo (param.param).name;
}

// The generator's typefaces, read from the same files the build reads.
inline void loadTypefaces()
{
    if (! art::typefacesLoaded())
    {
        ASSERT_TRUE (art::loadTypefaces (juce::File (HOLLOWMERE_TYPEFACE_REGULAR), juce::File (HOLLOWMERE_TYPEFACE_BOLD)));
    }
}

inline juce::Rectangle<int> frameArea (const PictureInfo& info, int frame)
{
    const int h = info.height / info.frames;
    return { 0, frame * h, info.width, h };
}

// True when every pixel of the area has the same colour and alpha.
inline bool isUniform (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto first = pixels.getPixelColour (area.getX(), area.getY());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixels.getPixelColour (x, y) != first)
                return false;
    return true;
}

// The number of pixels that differ between two areas of the same size.
inline int differingPixels (const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pixels.getPixelColour (a.getX() + x, a.getY() + y) != pixels.getPixelColour (b.getX() + x, b.getY() + y))
                ++count;
    return count;
}
} // namespace picturetest
