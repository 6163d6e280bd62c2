#pragma once

#include "effects/convolution/IRLoader2.h"

#include <juce_core/juce_core.h>

// The longest impulse-response path the loader takes is counted in UTF-8 bytes (its path
// field holds bytes): a path of 259 non-ASCII letters is far longer than that and is
// refused here rather than cut short by the loader.
inline bool irPathFitsLimit (const juce::String& path)
{
    return path.getNumBytesAsUTF8() <= static_cast<size_t> (IRLoader2::maxPathBytes);
}
