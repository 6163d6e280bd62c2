// Names from outside in directory listings and in both menus: names that are not UTF-8
// never reach the framework's strings (the sanitizer build would catch a write or read
// past a string's block), and the menus list a name only when what they list loads that
// very file.
#include "editor/menus/MenuPaths.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/PresetPaths.h"

#include "MenuTestSupport.h"
#include "editor/UnusualNames.h"
#include "effects/convolution/WavTestFiles.h"
#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace unusualnames;

std::set<juce::String> pathsOf (const juce::Array<juce::File>& files)
{
    std::set<juce::String> paths;
    for (const auto& file : files)
        paths.insert (file.getFullPathName());
    return paths;
}

std::set<juce::String> entriesOf (const TalvenOptionMenuTree& menu)
{
    std::set<juce::String> paths;
    for (int i = 0; i < menu.getEntryCounter() - 1; ++i)
        paths.insert (menu.getPath (i));
    return paths;
}

// The full paths of the names (with `extension`) for which `take` is true.
template <class Take>
std::set<juce::String> expectedPaths (const juce::File& root, const std::string& extension, Take take)
{
    std::set<juce::String> paths;
    for (const auto& name : names())
        if (take (name))
            paths.insert (fullPath (root, withExtension (name.raw, extension)));
    return paths;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    return bytes;
}
} // namespace

// Every listing of the framework (a file's children, the ranged iterator under the file
// browser's list) returns the names that are UTF-8, each naming its own file, and passes
// over the others, also inside folders whose names are not UTF-8.
TEST (UnusualNames, DirectoryListingsReturnOnlyUtf8Names)
{
    TemporaryFolder folder;
    const auto& root = folder.get();
    for (const auto& name : names())
        makeRawFile (root, withExtension (name.raw, "tsp"), juce::MemoryBlock ("x", 1));

    std::set<juce::String> expectedFiles;
    for (const auto& name : names())
        if (name.utf8)
            expectedFiles.insert (fullPath (root, withExtension (name.raw, "tsp")));

    const auto found = root.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    EXPECT_EQ (pathsOf (found), expectedFiles);
    for (const auto& file : found)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    std::set<juce::String> iterated;
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*.tsp", juce::File::findFiles))
        iterated.insert (entry.getFile().getFullPathName());
    std::set<juce::String> expectedTsp;
    for (const auto& path : expectedFiles)
        if (path.endsWith (".tsp"))
            expectedTsp.insert (path);
    EXPECT_EQ (iterated, expectedTsp);
}

// The preset menu lists exactly the usable names, and each entry loads its own file
// (every file holds its own "ampGain"), by id and by the stored path it stands for.
TEST (UnusualNames, ThePresetMenuListsOnlyNamesItLoads)
{
    TemporaryFolder folder;
    const auto& root = folder.get();
    HollowmereSaltmeranAudioProcessor processor;
    processor.setPresetsFolder (root);
    menutest::RecordingMenu<TalvenSaltmeranPresetMenu> menu ("presetMenu_");
    menu.setRootFolder (root.getFullPathName());
    menu.setWildcard ("*.tsp");

    const auto scratch = root.getSiblingFile (root.getFileName() + "-scratch.tsp");
    std::map<juce::String, float> gainOf;
    const auto all = names();
    for (size_t i = 0; i < all.size(); ++i)
    {
        const float gain = 0.01f * static_cast<float> (i + 1);
        proctest::setParameter (processor, ampGain, gain);
        ASSERT_TRUE (processor.savePreset (scratch));
        const auto relative = withExtension (all[i].raw, "tsp");
        makeRawFile (root, relative, bytesOf (scratch));
        if (all[i].listed)
            gainOf[fullPath (root, relative)] = gain;
    }
    scratch.deleteFile();

    EXPECT_FALSE (menu.rescan());
    EXPECT_EQ (entriesOf (menu), expectedPaths (root, "tsp", [] (const Name& n) { return n.listed; }));
    for (int id = 1; id < menu.getEntryCounter(); ++id)
    {
        const auto path = menu.getPath (id - 1);
        SCOPED_TRACE (path);
        proctest::setParameter (processor, ampGain, 0.9f);
        menu.selectIndex (id);
        EXPECT_EQ (menu.getCurrentFilePath(), path);
        EXPECT_EQ (menu.loadPreset (&processor, menu.getCurrentFile()), 1);
        EXPECT_FLOAT_EQ (proctest::getParameter (processor, ampGain), gainOf[path]);
        EXPECT_EQ (PresetPaths::resolve (root, menu.getCurrentFile()).getFullPathName(), path);
        menu.setCurrentFile (menu.getCurrentFile());
        EXPECT_FALSE (menu.isModified());
        EXPECT_EQ (menu.getText(), juce::File (path).getFileNameWithoutExtension());
    }
}

// The impulse-response menu lists the usable names of its folder, each entry is the
// file it names; a response in use whose name it cannot list is shown by its own name as
// missing, and no path is made of that name.
TEST (UnusualNames, TheImpulseResponseMenuListsOnlyNamesItLoads)
{
    TemporaryFolder folder;
    const auto& root = folder.get();
    const auto wav = wavtest::wavFile ({}, wavtest::int16Samples ({ 1000, -1000, 500, 0 }));
    for (const auto& name : names())
        makeRawFile (root, withExtension (name.raw, "wav"), juce::MemoryBlock (wav.data(), wav.size()));

    menutest::RecordingMenu<TalvenIrMenu> menu ("irMenu_");
    menu.setWildcard ("*.wav");
    const auto inUse = root.getChildFile ("In~ner.wav");
    menu.setIrFile (inUse.getFullPathName());
    EXPECT_EQ (menu.getCurrentFilePath(), inUse.getFullPathName());
    EXPECT_EQ (menu.getText(), "In~ner");

    const auto listedHere = [] (const Name& n) { return n.listed && ! isInSubfolder (n); };
    EXPECT_EQ (entriesOf (menu), expectedPaths (root, "wav", listedHere));
    for (int id = 1; id < menu.getEntryCounter(); ++id)
    {
        menu.selectIndex (id);
        EXPECT_EQ (menu.getCurrentFilePath(), menu.getPath (id - 1));
        EXPECT_TRUE (juce::File (menu.getCurrentFilePath()).existsAsFile()) << menu.getCurrentFilePath();
    }

    for (const auto& name : names())
    {
        if (name.listed || ! name.utf8 || isInSubfolder (name))
            continue;
        const auto path = fullPath (root, withExtension (name.raw, "wav"));
        SCOPED_TRACE (path);
        menu.setIrFile (path);
        EXPECT_EQ (menu.getCurrentFilePath(), "");
        EXPECT_EQ (menu.findColour (juce::Label::textColourId), juce::Colour (TalvenIrMenu::missingTextColour));
        EXPECT_EQ (menu.getText(), path.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false));
        EXPECT_EQ (entriesOf (menu).size(), expectedPaths (root, "wav", listedHere).size());
    }
}
