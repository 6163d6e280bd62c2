#include "processor/BoundedInput.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A file descriptor closed on every path.
class ScopedDescriptor
{
public:
    explicit ScopedDescriptor (int fd) noexcept : descriptor (fd) {}
    ~ScopedDescriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    ScopedDescriptor (const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

    int get() const noexcept { return descriptor; }

private:
    int descriptor;
};

// A strict check of the markup before the framework's parser sees it. The parser is
// lenient with broken markup in ways that hurt: it recurses once per element level, it
// never gets past a processing instruction that stands between an element's text and its
// next child, and it expands entities declared in a document type. So only plainly
// well-formed documents pass: an optional prolog of declarations and comments, one root
// element, no document type, no processing instruction after the prolog, only the five
// named entities and numeric character references, matching end tags and an element
// depth within the limit. On such a document the parser's view of the structure is this
// one, so its recursion is bounded too. The check also measures the two things that make
// the parser's time grow faster than the text (BoundedInput::maxAttributeWork and
// maxDistinctNames) and stops as soon as either passes its limit.
class MarkupCheck
{
public:
    MarkupCheck (const char* textToCheck, std::size_t textSize) noexcept : text (textToCheck), size (textSize) {}

    bool run()
    {
        if (startsWith ("\xef\xbb\xbf"))
            position += 3;
        if (! skipMisc (true) || ! element (1))
            return false;
        return skipMisc (false) && position == size;
    }

private:
    const char* text;
    std::size_t size;
    std::size_t position = 0;
    std::size_t attributeWork = 0;
    std::unordered_set<std::string_view> names;

    bool atEnd() const noexcept { return position >= size; }
    char peek (std::size_t ahead = 0) const noexcept { return position + ahead < size ? text[position + ahead] : 0; }

    bool startsWith (const char* prefix) const noexcept
    {
        const std::size_t length = std::strlen (prefix);
        return size - position >= length && std::memcmp (text + position, prefix, length) == 0;
    }

    // Moves past `terminator`; false when it never comes.
    bool skipPast (const char* terminator) noexcept
    {
        const std::size_t length = std::strlen (terminator);
        for (std::size_t i = position; i + length <= size; ++i)
            if (std::memcmp (text + i, terminator, length) == 0)
            {
                position = i + length;
                return true;
            }
        return false;
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == ':' || c == '.';
    }

    void skipSpace() noexcept
    {
        while (! atEnd() && isSpace (peek()))
            ++position;
    }

    // White space and comments; in the prolog also declarations and processing instructions.
    bool skipMisc (bool prolog) noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                position += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (prolog && startsWith ("<?"))
            {
                position += 2;
                if (! skipPast ("?>"))
                    return false;
            }
            else
                return true;
        }
    }

    bool name() noexcept
    {
        const std::size_t start = position;
        while (! atEnd() && isNameChar (peek()))
            ++position;
        return position > start;
    }

    // An element or attribute name, which the parser pools.
    bool pooledName()
    {
        const std::size_t start = position;
        if (! name())
            return false;
        const std::string_view found (text + start, position - start);
        if (names.count (found) == 0)
            names.insert (found);
        return names.size() <= static_cast<std::size_t> (BoundedInput::maxDistinctNames);
    }

    static std::size_t utf8Length (long code) noexcept
    {
        return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }

    // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#digits;" or "&#xhex;"; `decodedBytes`
    // is the length of the character it stands for in UTF-8.
    bool reference (std::size_t& decodedBytes) noexcept
    {
        decodedBytes = 1;
        for (const char* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            if (startsWith (named))
            {
                position += std::strlen (named);
                return true;
            }
        if (! startsWith ("&#"))
            return false;
        position += 2;
        const bool hex = peek() == 'x';
        if (hex)
            ++position;
        long code = 0;
        int digits = 0;
        for (;; ++position, ++digits)
        {
            const char c = peek();
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digits > 7)
                break;
            code = code * (hex ? 16 : 10) + digit;
        }
        if (digits == 0 || digits > 7 || peek() != ';' || code == 0 || code > 0x10ffff)
            return false;
        ++position;
        decodedBytes = utf8Length (code);
        return true;
    }

    // A quoted value; adds the parser's work on it to attributeWork: each piece (a
    // reference, or a run of plain text) costs the bytes decoded before it.
    bool attributeValue() noexcept
    {
        const char quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++position;
        std::size_t decoded = 0;
        bool inPlainRun = false;
        while (! atEnd() && peek() != quote)
        {
            if (peek() == '<')
                return false;
            if (peek() == '&')
            {
                attributeWork += decoded;
                std::size_t referenceBytes = 0;
                if (! reference (referenceBytes))
                    return false;
                decoded += referenceBytes;
                inPlainRun = false;
            }
            else
            {
                if (! inPlainRun)
                    attributeWork += decoded;
                inPlainRun = true;
                ++decoded;
                ++position;
            }
            if (attributeWork > BoundedInput::maxAttributeWork)
                return false;
        }
        if (atEnd())
            return false;
        ++position;
        return true;
    }

    // An element starting at '<', with its content and end tag; `depth` counts from 1.
    bool element (int depth)
    {
        if (depth > BoundedInput::maxElementDepth || peek() != '<')
            return false;
        ++position;
        const std::size_t nameStart = position;
        if (! pooledName())
            return false;
        const std::size_t nameLength = position - nameStart;

        for (;;)
        {
            const bool spaced = isSpace (peek());
            skipSpace();
            if (startsWith ("/>"))
            {
                position += 2;
                return true;
            }
            if (peek() == '>')
            {
                ++position;
                break;
            }
            if (! spaced || ! pooledName())
                return false;
            skipSpace();
            if (peek() != '=')
                return false;
            ++position;
            skipSpace();
            if (! attributeValue())
                return false;
        }

        for (;;)
        {
            if (atEnd())
                return false;
            if (startsWith ("</"))
            {
                position += 2;
                if (size - position < nameLength || std::memcmp (text + position, text + nameStart, nameLength) != 0)
                    return false;
                position += nameLength;
                skipSpace();
                if (peek() != '>')
                    return false;
                ++position;
                return true;
            }
            if (startsWith ("<!--"))
            {
                position += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                position += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (peek() == '<')
            {
                if (! element (depth + 1))
                    return false;
            }
            else if (peek() == '&')
            {
                std::size_t referenceBytes = 0;
                if (! reference (referenceBytes))
                    return false;
            }
            else
                ++position;
        }
    }
};
} // namespace

namespace BoundedInput
{
FileStatus readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out)
{
    out.reset();
    const juce::String path = file.getFullPathName();
    if (path.isEmpty())
        return FileStatus::missing;

    // Non-blocking, so opening a FIFO never waits for a writer; the checks then use the
    // opened descriptor itself, so the file cannot be swapped between check and read.
    const ScopedDescriptor fd (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return FileStatus::missing;

    struct stat status {};
    if (::fstat (fd.get(), &status) != 0)
        return FileStatus::unreadable;
    if (! S_ISREG (status.st_mode))
        return FileStatus::notRegular;
    if (status.st_size < 0 || static_cast<std::size_t> (status.st_size) > maxBytes)
        return FileStatus::tooLarge;

    // Read up to one byte beyond the limit, in case the file grew since fstat.
    juce::MemoryBlock buffer (maxBytes + 1, false);
    std::size_t total = 0;
    while (total < buffer.getSize())
    {
        const ssize_t got = ::read (fd.get(), static_cast<char*> (buffer.getData()) + total, buffer.getSize() - total);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return FileStatus::unreadable;
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t> (got);
    }
    if (total > maxBytes)
        return FileStatus::tooLarge;

    buffer.setSize (total);
    out.swapWith (buffer);
    return FileStatus::ok;
}

std::unique_ptr<juce::XmlElement> parseXml (const void* utf8, std::size_t size, std::size_t maxBytes)
{
    if (utf8 == nullptr || size == 0 || size > maxBytes
        || size > static_cast<std::size_t> (std::numeric_limits<int>::max() - 8))
        return nullptr;

    // A zero-padded copy: the text conversion below never sees a byte beyond it.
    juce::MemoryBlock copy (size + 8, true);
    copy.copyFrom (utf8, 0, size);
    const auto* text = static_cast<const char*> (copy.getData());

    if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return nullptr;
    if (! MarkupCheck (text, std::strlen (text)).run())
        return nullptr;

    juce::XmlDocument document (juce::String::fromUTF8 (text, static_cast<int> (size)));
    return document.getDocumentElement();
}
} // namespace BoundedInput
