#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// A stored impulse-response path as the processor meets it: from a preset, the host's
// state or a program, made on this machine or on another, its file perhaps moved since.
// Before a path reaches the loader it is checked here, and when it cannot be used the
// user is told why in the editor's alert. Any thread; nothing here is kept.
namespace ImpulseResponseFile
{
// Why a stored path gives no response. `unsupported` is the loader's own refusal of a
// file that passed every check here.
enum class Problem
{
    none,
    notFullPath,
    pathTooLong,
    missing,
    notAFile,
    unreadable,
    empty,
    tooLarge,
    unsupported
};

// Longest path handed to the loader, in bytes of UTF-8 (without the terminator).
constexpr int maxPathBytes = 259;
// Largest file handed to the loader.
constexpr std::int64_t maxFileBytes = 64 * 1024 * 1024;

// What stands in the way of loading `path`, short of reading its samples; `none` for a
// full path of at most maxPathBytes naming a regular, readable file of 1 byte up to
// maxFileBytes. An empty path is `none` too: it names no response at all.
Problem check (const juce::String& path);

// What the file system says of a path: when it changes, a path that failed may load.
struct Signature
{
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::uint32_t mode = 0;

    bool operator== (const Signature& other) const noexcept;
    bool operator!= (const Signature& other) const noexcept { return ! (*this == other); }
};
Signature signatureOf (const juce::String& path);

// True for the problems that lie in the path itself, which no change of the file mends.
bool isProblemOfThePath (Problem problem) noexcept;

// The alert's text for a stored path that could not be loaded.
juce::String describe (const juce::String& path, Problem problem);
} // namespace ImpulseResponseFile
