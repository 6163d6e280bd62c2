#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading outside input with limits: whole files only when they are regular files of a
// bounded size, and XML only from a bounded, plainly well-formed text without a document
// type (so no entity is ever expanded or fetched) and with a bounded element depth.
namespace BoundedInput
{
constexpr std::size_t presetFileLimit = std::size_t { 1 } << 20;
constexpr std::size_t stateDocumentLimit = std::size_t { 16 } << 20;
constexpr int maxElementDepth = 32;

enum class FileStatus
{
    ok,
    missing,     // cannot be opened
    notRegular,  // a directory, device, FIFO or socket
    tooLarge,    // larger than the limit
    unreadable   // a read failed
};

// Reads the whole of `file` into `out` when it is a regular file of at most `maxBytes`.
FileStatus readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out);

// Parses UTF-8 text of at most `maxBytes` bytes into a document; null when the text is
// too long, not valid UTF-8, declares a document type, holds a processing instruction
// after the prolog or an entity other than the five named ones and character references,
// nests deeper than maxElementDepth or is not well-formed.
std::unique_ptr<juce::XmlElement> parseXml (const void* utf8, std::size_t size, std::size_t maxBytes);
} // namespace BoundedInput
