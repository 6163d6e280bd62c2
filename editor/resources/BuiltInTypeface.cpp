#include "editor/resources/BuiltInTypeface.h"

#include <cstddef>

// The typeface files, embedded by the assembler (see the build).
extern "C" const unsigned char builtInTypefaceRegular[];
extern "C" const unsigned char builtInTypefaceRegularEnd[];
extern "C" const unsigned char builtInTypefaceBold[];
extern "C" const unsigned char builtInTypefaceBoldEnd[];

namespace BuiltInTypeface
{
namespace
{
juce::Typeface::Ptr load (const unsigned char* begin, const unsigned char* end)
{
    return juce::Typeface::createSystemTypefaceFor (begin, static_cast<std::size_t> (end - begin));
}
} // namespace

juce::Typeface::Ptr get (bool bold)
{
    // Made once per process, on first use (the framework's typefaces are reference
    // counted and shared by every font made from them).
    static const juce::Typeface::Ptr regularFace = load (builtInTypefaceRegular, builtInTypefaceRegularEnd);
    static const juce::Typeface::Ptr boldFace = load (builtInTypefaceBold, builtInTypefaceBoldEnd);
    return bold ? boldFace : regularFace;
}

juce::Font font (float height, bool bold)
{
    juce::Font f (get (bold));
    f.setHeight (height);
    return f;
}
} // namespace BuiltInTypeface
