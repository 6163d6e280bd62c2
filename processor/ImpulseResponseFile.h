#pragma once

#include "effects/convolution/IRLoader2.h"
#include "effects/convolution/WavFileReader.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// A stored impulse-response path as the processor meets it: from a preset, the host's
// state or a program, made on this machine or on another, its file perhaps moved since,
// or a path the user picks in the editor's menu or dialog. Whether a path can be used
// is decided here and nowhere else: before it reaches the loader, and before the editor
// takes it; when it cannot be used the user is told why in the editor's alert. Any
// thread; nothing here is kept.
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

// Longest path handed to the loader, in bytes of UTF-8 (without the terminator): the
// loader's path field holds bytes, so a path of 259 non-ASCII letters is far too long.
constexpr int maxPathBytes = IRLoader2::maxPathBytes;
// Largest file handed to the loader.
constexpr std::int64_t maxFileBytes = 64 * 1024 * 1024;


// The same, and then the WAV header walk of `header` (the file's format, sample size and
// length; no samples are read): `unsupported` when the reader refuses the file. A path
// chosen in the editor is taken only when this is `none`; an empty path names no file
// and is `unsupported` here.
Problem check (const juce::String& path, WavFileReader& header);

// True when `path` is longer than the loader can hold (the `pathTooLong` of `check`).
bool isTooLong (const juce::String& path);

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

// What stands in the way of loading `path`, short of reading its samples; `none` for a
// full path of at most maxPathBytes naming a regular, readable file of 1 byte up to
// maxFileBytes. An empty path is `none` too: it names no response at all.
Problem check (const juce::String& path);
// The same, also telling the file's signature as the check found it (the one file-system
// look serves both): a later change of the file is measured against it.
Problem check (const juce::String& path, Signature& seen);

// True for the problems that lie in the path itself, which no change of the file mends.
bool isProblemOfThePath (Problem problem) noexcept;

// The alert's text for a stored path that could not be loaded.
juce::String describe (const juce::String& path, Problem problem);
} // namespace ImpulseResponseFile
