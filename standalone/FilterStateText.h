#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The processor's state as the settings file keeps it: the framework's base64 text
// form, the byte count, a dot and six bits per character from the alphabet
// ".A-Za-z0-9+".
namespace FilterStateText
{
// The largest block read back: the largest state document plus the wrapper's header
// and closing zero.
std::size_t maxBlockSize();

// The text for `block`.
juce::String encode (const juce::MemoryBlock& block);

// Decodes `text` into `block` when it is exactly that form for a block of 1 to
// maxBlockSize() bytes: a plain decimal count, the dot and exactly as many characters
// of the alphabet as the count needs, nothing else. Otherwise false, and `block` is
// left empty.
bool decode (const juce::String& text, juce::MemoryBlock& block);
} // namespace FilterStateText
