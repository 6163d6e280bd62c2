#include "processor/BuiltInPictures.h"

#include <cstdint>
#include <cstring>

// The pictures' blob, embedded by the assembler (see the build). It starts with the
// picture count N and N + 1 offsets (little-endian uint32); picture k's PNG bytes lie
// between offsets k and k + 1.
extern "C" const unsigned char builtInPictureBlob[];
extern "C" const unsigned char builtInPictureBlobEnd[];

namespace BuiltInPictures
{
namespace
{
std::size_t blobSize() noexcept
{
    return static_cast<std::size_t> (builtInPictureBlobEnd - builtInPictureBlob);
}

std::uint32_t readUint32 (std::size_t position) noexcept
{
    const unsigned char* p = builtInPictureBlob + position;
    return static_cast<std::uint32_t> (p[0]) | static_cast<std::uint32_t> (p[1]) << 8
         | static_cast<std::uint32_t> (p[2]) << 16 | static_cast<std::uint32_t> (p[3]) << 24;
}

// The index is checked once: a blob of another table or a damaged one gives no pictures.
bool blobIsWellFormed() noexcept
{
    const std::size_t size = blobSize();
    const std::size_t indexSize = 4 * (pictureCount + 2);
    if (size < indexSize || readUint32 (0) != pictureCount)
        return false;
    std::size_t previous = indexSize;
    for (std::size_t i = 0; i <= pictureCount; ++i)
    {
        const std::size_t offset = readUint32 (4 * (i + 1));
        if (offset < previous || offset > size)
            return false;
        previous = offset;
    }
    return previous == size;
}
} // namespace

PngBytes png (PictureId id) noexcept
{
    static const bool wellFormed = blobIsWellFormed();
    const auto index = static_cast<std::size_t> (id);
    if (! wellFormed || index >= pictureCount)
        return {};
    const std::size_t begin = readUint32 (4 * (index + 1));
    const std::size_t end = readUint32 (4 * (index + 2));
    return { builtInPictureBlob + begin, end - begin };
}

juce::Image decode (PictureId id)
{
    const auto bytes = png (id);
    if (bytes.size == 0)
        return {};
    return juce::ImageFileFormat::loadFrom (bytes.data, bytes.size);
}

juce::Image cached (PictureId id)
{
    const auto bytes = png (id);
    if (bytes.size == 0)
        return {};
    return juce::ImageCache::getFromMemory (bytes.data, static_cast<int> (bytes.size));
}
} // namespace BuiltInPictures
