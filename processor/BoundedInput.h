#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading outside input with limits: whole files only when they are regular files of a
// bounded size, and XML only from a bounded, plainly well-formed text without a document
// type (so no entity is ever expanded or fetched), with a bounded element depth and
// within the limits below on what makes the framework's parser slow.
namespace BoundedInput
{
constexpr std::size_t presetFileLimit = std::size_t { 1 } << 20;
constexpr std::size_t stateDocumentLimit = std::size_t { 16 } << 20;
constexpr int maxElementDepth = 32;

// The framework's parser builds an attribute value piece by piece (each reference is a
// piece, and so is each run of plain text between two), and every piece walks and often
// copies the whole value decoded so far: a value of many references costs time growing
// with the square of its length (a 16 MB state of "&amp;" would take minutes). The check
// adds up that work, the decoded bytes before each piece, over the whole document, and
// refuses a document where it passes this budget. The program's own documents stay far
// below it: a bank whose 48 preset paths (1024 characters, the longest kept) and 48
// impulse-response paths (4096 bytes) are nearly all character references takes about a
// fifth of it; a document at the budget still parses in a fraction of a second.
constexpr std::size_t maxAttributeWork = std::size_t { 1 } << 30;

// Every distinct element or attribute name goes into the framework's process-wide pool
// of names, whose insertion moves every name already pooled: tens of thousands of
// distinct names take seconds, a 16 MB document of them many minutes. The program's own
// documents use a few dozen.
constexpr int maxDistinctNames = 1024;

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
// nests deeper than maxElementDepth, passes maxAttributeWork or maxDistinctNames, or is
// not well-formed. The check before the parser takes time in proportion to the text.
std::unique_ptr<juce::XmlElement> parseXml (const void* utf8, std::size_t size, std::size_t maxBytes);
} // namespace BoundedInput
