#pragma once

// File and folder names that users really have on their disks, as raw bytes, for the
// tests of every place where names from outside reach the program: the directory
// listings, the preset and impulse-response menus, both file dialogs. Names that are not
// UTF-8 can only be made here with the system's own calls (a juce::String cannot hold
// them).

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace unusualnames
{
struct Name
{
    std::string raw; // below the folder under test, "/" between folders; "EXT": the extension
    bool utf8;       // every part is UTF-8: directory listings return it
    bool listed;     // listed (and so loadable) by the menus and the dialogs
    const char* what;
};

// Every case, files in the folder itself first, then files in sub-folders.
inline std::vector<Name> names()
{
    return {
        { "Voil\xe0 crunch.EXT", false, false, "Latin-1" },
        { "Lead \x80 crunch.EXT", false, false, "Windows-1252" },
        { "Cut \xe1", false, false, "ends in a cut-off lead byte" },
        { "Cut \xe1.EXT", false, false, "a cut-off lead byte before the extension" },
        { "Over \xc0\xae.EXT", false, false, "an overlong form" },
        { "Lead\\Crunch.EXT", true, false, "a backslash" },
        { "Lead:Crunch.EXT", true, false, "a colon" },
        { "~Home.EXT", true, false, "a leading ~" },
        { "~" + std::string (100, 'h') + ".EXT", true, false, "a leading ~ and a long name" },
        { ".Hidden.EXT", true, false, "a leading dot" },
        { "In~ner.EXT", true, true, "an inner ~" },
        { "a..b.EXT", true, true, "dots" },
        { "Voil\xc3\xa0 crunch.EXT", true, true, "UTF-8" },
        { std::string (240, 'L') + ".EXT", true, true, "a very long name" },
        { "Sub/In~ner.EXT", true, true, "an inner ~ in a sub-folder" },
        { "Sub/~" + std::string (70, 'd') + ".EXT", true, false, "a leading ~ in a sub-folder" },
        { "~Folder/x.EXT", true, false, "a folder with a leading ~" },
        { ".Folder/x.EXT", true, false, "a folder with a leading dot" },
        { "Odd:Folder/x.EXT", true, false, "a folder with a colon" },
        { "Back\\Slash/x.EXT", true, false, "a folder with a backslash" },
        { "Lat\xe0in/x.EXT", false, false, "a folder that is not UTF-8" },
    };
}

inline bool isInSubfolder (const Name& name)
{
    return name.raw.find ('/') != std::string::npos;
}

inline std::string withExtension (std::string raw, const std::string& extension)
{
    if (const auto at = raw.find ("EXT"); at != std::string::npos)
        raw.replace (at, 3, extension);
    return raw;
}

// Makes the file `relative` ("/" between folders, raw bytes) below `folder`, with its
// folders, holding `content`.
inline void makeRawFile (const juce::File& folder, const std::string& relative, const juce::MemoryBlock& content)
{
    std::string path = folder.getFullPathName().toStdString();
    std::size_t start = 0;
    for (auto slash = relative.find ('/'); slash != std::string::npos; slash = relative.find ('/', start))
    {
        path += "/" + relative.substr (start, slash - start);
        ::mkdir (path.c_str(), 0700);
        start = slash + 1;
    }
    path += "/" + relative.substr (start);
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE (fd, 0) << path;
    EXPECT_EQ (::write (fd, content.getData(), content.getSize()), static_cast<ssize_t> (content.getSize())) << path;
    ::close (fd);
}

// The full path of a listed name below `folder` (listed names are UTF-8).
inline juce::String fullPath (const juce::File& folder, const std::string& relative)
{
    return folder.getFullPathName() + "/" + juce::String::fromUTF8 (relative.c_str(), static_cast<int> (relative.size()));
}
} // namespace unusualnames
