// Draws every built-in picture.
//
//   generate_pictures pictures <regular.ttf> <bold.ttf> <folder>
//       writes <folder>/png/<name>.png for every picture and <folder>/builtInPictureBlob.bin,
//       the blob hollowmere_core embeds;
//   generate_pictures sheet <regular.ttf> <bold.ttf> <file.png>
//       writes the contact sheet: every picture and the assembled panel.

#include "tools/pictures/ArtText.h"
#include "tools/pictures/ContactSheet.h"
#include "tools/pictures/Pictures.h"

#include <cstdio>
#include <future>
#include <vector>

namespace
{
bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    // Rewrite only what changed, so that unchanged files keep their time stamps.
    juce::MemoryBlock existing;
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing == bytes)
        return true;
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

int writePictures (const juce::File& folder)
{
    // Drawing shares the typefaces and stays on this thread; encoding runs alongside.
    std::vector<std::future<juce::MemoryBlock>> encodings;
    for (std::size_t i = 0; i < pictureCount; ++i)
    {
        auto image = pictures::draw (static_cast<PictureId> (i));
        encodings.push_back (std::async (std::launch::async, [image] { return pictures::encodePng (image); }));
    }

    std::vector<juce::MemoryBlock> pngs;
    for (std::size_t i = 0; i < pictureCount; ++i)
    {
        pngs.push_back (encodings[i].get());
        const auto& info = pictureTable[i];
        if (pngs.back().getSize() == 0
            || ! writeFile (folder.getChildFile ("png").getChildFile (juce::String (info.name) + ".png"), pngs.back()))
        {
            std::fprintf (stderr, "generate_pictures: cannot write %s\n", info.name);
            return 1;
        }
    }
    // The blob is always rewritten: the build compares its time with the generator's.
    const auto blob = folder.getChildFile ("builtInPictureBlob.bin");
    const auto bytes = pictures::makeBlob (pngs);
    if (! folder.createDirectory() || ! blob.replaceWithData (bytes.getData(), bytes.getSize()))
    {
        std::fprintf (stderr, "generate_pictures: cannot write %s\n", blob.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}

int writeSheet (const juce::File& file)
{
    if (! writeFile (file, pictures::encodePng (contactSheet())))
    {
        std::fprintf (stderr, "generate_pictures: cannot write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("Contact sheet: %s\n", file.getFullPathName().toRawUTF8());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String mode = argc > 1 ? argv[1] : "";
    if (argc != 5 || (mode != "pictures" && mode != "sheet"))
    {
        std::fprintf (stderr, "usage: generate_pictures pictures|sheet <regular.ttf> <bold.ttf> <output>\n");
        return 2;
    }
    if (! art::loadTypefaces (juce::File (argv[2]), juce::File (argv[3])))
    {
        std::fprintf (stderr, "generate_pictures: cannot read the typefaces %s and %s\n", argv[2], argv[3]);
        return 1;
    }
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
    return mode == "pictures" ? writePictures (output) : writeSheet (output);
}
