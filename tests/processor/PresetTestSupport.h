/*
 * Two helpers for preset tests: a temporary folder that lives exactly as long as its object, and a
 * builder for a legacy binary preset record. The builder starts from a zeroed record that carries
 * the magic text and version 1. Each setter writes its field at a fixed byte offset and returns
 * the builder, so calls chain. vector() or writeTo() then hands the bytes to a test.
 */
#pragma once

#include "processor/LegacyPresets.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A temporary folder for one test, deleted with everything in it afterwards. The name is
// unique across processes: ctest runs test programs in parallel, and two of them picking
// the same free name would share (and delete) one folder.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("hollowmere-presets-" + juce::Uuid().toString()))
    {
        // The constructor does not check whether creating the folder succeeded; writes into it
        // report their own result.
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }
    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};

// Builds an older binary preset record byte by byte.
struct LegacyRecordBytes
{
    // The array is value-initialised, so every field a test leaves alone reads as zero bytes.
    std::array<unsigned char, LegacyPresetRecord::size> bytes {};

    LegacyRecordBytes()
    {
        // The sixth byte is a zero, so the magic takes up offsets 0..5 and the version starts at
        // offset 6.
        const char magic[6] { 'Q', 'T', 'H', 'S', '1', 0 };
        std::memcpy (bytes.data(), magic, sizeof magic);
        setVersion (1);
    }

    LegacyRecordBytes& setVersion (std::uint16_t version)
    {
        // The version is stored little-endian at bytes 6 and 7.
        bytes[6] = static_cast<unsigned char> (version & 0xff);
        bytes[7] = static_cast<unsigned char> (version >> 8);
        return *this;
    }
    // Value i takes bytes 36+4i to 39+4i; for example, index 2 lands at 44..47. With bigEndian
    // set, the float's bytes are written in reverse order.
    LegacyRecordBytes& setValue (int index, float value, bool bigEndian = false)
    {
        unsigned char raw[4];
        std::memcpy (raw, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes[36 + 4 * static_cast<std::size_t> (index) + static_cast<std::size_t> (i)] = raw[bigEndian ? 3 - i : i];
        return *this;
    }
    // Zeroes the whole field first, then copies at most size bytes. A text as long as the field
    // therefore leaves no terminating zero.
    LegacyRecordBytes& setField (std::size_t offset, std::size_t size, const std::string& text)
    {
        std::memset (bytes.data() + offset, 0, size);
        std::memcpy (bytes.data() + offset, text.data(), std::min (size, text.size()));
        return *this;
    }
    // The name occupies bytes 8..35, so the values start right after it at 36.
    LegacyRecordBytes& setName (const std::string& name) { return setField (8, 28, name); }
    // The path occupies bytes 216..475, the end of the record as the fuzz bank lays records out.
    LegacyRecordBytes& setPath (const std::string& path) { return setField (216, 260, path); }
    LegacyRecordBytes& setCabinetPanel (std::uint16_t word)
    {
        // The cabinet-panel word is stored little-endian at bytes 212 and 213.
        bytes[212] = static_cast<unsigned char> (word & 0xff);
        bytes[213] = static_cast<unsigned char> (word >> 8);
        return *this;
    }
    LegacyRecordBytes& clearMagic()
    {
        std::memset (bytes.data(), 'x', 6);
        return *this;
    }

    std::vector<unsigned char> vector() const { return { bytes.begin(), bytes.end() }; }

    // Passing a length below the record size writes a truncated record.
    bool writeTo (const juce::File& file, std::size_t length = LegacyPresetRecord::size) const
    {
        return file.replaceWithData (bytes.data(), length);
    }
};
