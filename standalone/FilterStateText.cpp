#include "standalone/FilterStateText.h"

#include "processor/BoundedInput.h"

namespace FilterStateText
{
namespace
{
bool isAlphabetCharacter (juce::juce_wchar c) noexcept
{
    return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The characters the framework writes for `bytes` bytes: six bits each, rounded up.
std::size_t charactersFor (std::size_t bytes) noexcept
{
    return (bytes * 8 + 5) / 6;
}
} // namespace

std::size_t maxBlockSize()
{
    return BoundedInput::stateDocumentLimit + 9;
}

juce::String encode (const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

bool decode (const juce::String& text, juce::MemoryBlock& block)
{
    block.reset();

    // The count: decimal digits only, checked against the limit as it is read, so no
    // count can overflow or ask for a huge block.
    auto p = text.getCharPointer();
    std::size_t count = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits)
    {
        count = count * 10 + static_cast<std::size_t> (*p - '0');
        if (count > maxBlockSize())
            return false;
    }
    if (digits == 0 || count == 0 || *p != '.')
        return false;
    ++p;

    std::size_t characters = 0;
    for (auto q = p; ! q.isEmpty(); ++q, ++characters)
        if (! isAlphabetCharacter (*q))
            return false;
    if (characters != charactersFor (count))
        return false;

    // Only now, with the size bounded and every character valid, the framework decodes.
    if (! block.fromBase64Encoding (text) || block.getSize() != count)
    {
        block.reset();
        return false;
    }
    return true;
}
} // namespace FilterStateText
