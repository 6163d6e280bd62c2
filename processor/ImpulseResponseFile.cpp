/*
 * Decides whether a stored impulse-response path may go to the loader by a ladder of checks in
 * fixed order, the first that fails naming the Problem: the path's form and byte length, then one
 * stat for existence, kind and size, then an open for the right to read, and for a path chosen in
 * the editor the WAV reader's header walk. The same stat yields a Signature, which a caller keeps
 * and later compares with signatureOf to learn whether a path that failed may now load. describe
 * turns a Problem into the alert's sentence.
 */
#include "processor/ImpulseResponseFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImpulseResponseFile
{
namespace
{
// Opening is the only sure test of the right to read: the effective user's rights
// decide, whatever the file's mode bits say.
bool canBeOpenedForReading (const char* path) noexcept
{
    // The file was a regular file at the stat, but it may be replaced before this open. O_NONBLOCK
    // and O_NOCTTY keep the open from blocking on a FIFO or taking a terminal as the controlling
    // one. O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return false;
    ::close (descriptor);
    return true;
}

const char* reasonFor (Problem problem) noexcept
{
    // Every enumerator has a case, so `none` and any value outside the enum fall through to the
    // empty text.
    switch (problem)
    {
        case Problem::notFullPath: return "the stored path is not a full path on this computer";
        case Problem::pathTooLong: return "the path is longer than 259 bytes";
        case Problem::missing: return "no file is there (moved, renamed or on a drive that is not connected)";
        case Problem::notAFile: return "it is a folder or a device, not a file";
        case Problem::unreadable: return "the file may not be read";
        case Problem::empty: return "the file is empty";
        case Problem::tooLarge: return "the file is larger than 64 MB";
        case Problem::unsupported:
            return "it is not a WAV file of 16-, 24- or 32-bit PCM or 32-bit float samples "
                   "(WAV files with the extensible header are not read)";
        case Problem::none: break;
    }
    return "";
}

Signature signatureFrom (const struct stat& info) noexcept
{
    Signature signature;
    signature.exists = true;
    signature.device = static_cast<std::uint64_t> (info.st_dev);
    signature.inode = static_cast<std::uint64_t> (info.st_ino);
    signature.size = static_cast<std::int64_t> (info.st_size);
    signature.modifiedSeconds = static_cast<std::int64_t> (info.st_mtim.tv_sec);
    signature.modifiedNanoseconds = static_cast<std::int64_t> (info.st_mtim.tv_nsec);
    signature.mode = static_cast<std::uint32_t> (info.st_mode);
    return signature;
}
} // namespace

Problem check (const juce::String& path)
{
    Signature seen;
    return check (path, seen);
}

Problem check (const juce::String& path, Signature& seen)
{
    // Cleared first, so a return before the stat leaves `exists` false and the caller never keeps
    // a signature from an earlier call.
    seen = {};
    if (path.isEmpty())
        return Problem::none;
    if (! path.startsWithChar ('/'))
        return Problem::notFullPath;

    if (isTooLong (path))
        return Problem::pathTooLong;

    const char* utf8 = path.toRawUTF8();

    struct stat info {};
    // EACCES means a folder on the way may not be searched: the file may be there, so it is
    // reported as unreadable rather than missing.
    if (::stat (utf8, &info) != 0)
        return errno == EACCES ? Problem::unreadable : Problem::missing;
    // Taken before the kind and size tests, so a folder, an empty file or an oversized one also
    // gets a signature, and a later fix of it shows as a change.
    seen = signatureFrom (info);
    if (! S_ISREG (info.st_mode))
        return Problem::notAFile;
    if (info.st_size <= 0)
        return Problem::empty;
    // The limit is 64 * 1024 * 1024 = 67108864 bytes; a file of exactly that size passes.
    if (info.st_size > maxFileBytes)
        return Problem::tooLarge;
    if (! canBeOpenedForReading (utf8))
        return Problem::unreadable;
    return Problem::none;
}

Problem check (const juce::String& path, WavFileReader& header)
{
    const auto problem = check (path);
    if (problem != Problem::none)
        return problem;
    // check (path) gives `none` for an empty path, so the emptiness test here is what turns it
    // into `unsupported`.
    return path.isNotEmpty() && header.checkFile (path.toRawUTF8()) ? Problem::none : Problem::unsupported;
}

bool isTooLong (const juce::String& path)
{
    // Counts UTF-8 bytes, not characters: a name made of "é" takes two bytes per letter.
    return path.getNumBytesAsUTF8() > static_cast<std::size_t> (maxPathBytes);
}

bool Signature::operator== (const Signature& other) const noexcept
{
    // The mode is compared too, so a change of permission alone counts as a change of the file.
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
        && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds
        && mode == other.mode;
}

Signature signatureOf (const juce::String& path)
{
    struct stat info {};
    // A relative path or a failed stat gives the default signature, so two looks at a missing file
    // compare equal, and its appearing changes `exists`.
    if (! path.startsWithChar ('/') || ::stat (path.toRawUTF8(), &info) != 0)
        return {};
    return signatureFrom (info);
}

bool isProblemOfThePath (Problem problem) noexcept
{
    // Only these two are decided without looking at the file system, so a new signature cannot
    // mend them.
    return problem == Problem::notFullPath || problem == Problem::pathTooLong;
}

juce::String describe (const juce::String& path, Problem problem)
{
    return "The impulse response " + path.quoted() + " could not be loaded: " + reasonFor (problem)
         + ". The program plays on without it.";
}
} // namespace ImpulseResponseFile
