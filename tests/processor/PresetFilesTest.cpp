/*
 * Tests saving, loading and comparing preset files, and the path rules that keep them inside the
 * presets folder. The fixture gives each test a temporary folder as the host's presets folder, and
 * a host whose active channel holds a few set values and an IR path. loadPresetFile returns a
 * result code and changes the host only when it loads something; the differs checks compare the
 * host against a file or parsed document by their encoded values. The PresetPaths tests cover
 * which stored relative paths and names are accepted and how they map to files.
 */
#include "processor/PresetFiles.h"
#include "processor/PresetPaths.h"
#include "processor/PresetXml.h"

#include "PresetTestHost.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

namespace
{
class PresetFilesTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    PresetTestHost host;

    void SetUp() override
    {
        // Values are chosen to hit encoding edges: a plain number, a choice exactly on a step
        // boundary (1/3 of four choices), a mid choice, and a switch.
        host.presetsFolder = folder.get();
        host.activeChannel().values[ampGain] = 0.3f;
        host.activeChannel().values[inChannel] = 1.0f / 3.0f;
        host.activeChannel().values[cabType1] = 0.5f;
        host.activeChannel().values[hiq] = 1.0f;
        host.activeChannel().irPath = "/home/user/room.wav";
    }

    juce::File saved (const char* name = "Tone.tsp")
    {
        const auto file = folder.get().getChildFile (name);
        // EXPECT rather than ASSERT, so a failed save is reported but the helper still returns the
        // file.
        EXPECT_TRUE (PresetFiles::savePreset (host, file));
        return file;
    }

    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file) { return juce::parseXML (file); }
};

TEST_F (PresetFilesTest, SavedFileLoadsBackAndMatches)
{
    const auto file = saved();
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (PresetFiles::presetFileDiffers (host, file));
    EXPECT_FALSE (PresetFiles::presetXmlDiffers (host, parse (file)));

    PresetTestHost other;
    EXPECT_EQ (PresetFiles::loadPresetFile (other, file), PresetFiles::presetLoaded);
    // One host notification per parameter on a full load.
    EXPECT_EQ (other.hostNotifications, ParameterTable::count);
    EXPECT_TRUE (other.parametersChanged && other.irPathChanged);
    EXPECT_EQ (other.activeChannel().irPath, "/home/user/room.wav");
    EXPECT_EQ (other.activeChannel().values[inChannel], 1.0f / 3.0f);
    // The number goes through text and comes back within 5e-6, while the choice comes back as
    // exactly 1/3, its step's value.
    EXPECT_NEAR (other.activeChannel().values[ampGain], 0.3f, 5.0e-6);
    EXPECT_FALSE (PresetFiles::presetFileDiffers (other, file));
    // The channel's preset path is the caller's to set.
    EXPECT_EQ (other.programs[0].presetPaths[0], "Clean Reverb.tsp");
}

TEST_F (PresetFilesTest, EveryKindOfChangeIsADifference)
{
    const auto file = saved();
    struct Change
    {
        const char* what;
        int parameter;
        float value;
    };
    // Each change is one single-field edit of the saved state. 0.34 exceeds 1/3 and decodes to
    // step 2 instead of 1, so even a small move across a step boundary counts.
    const Change changes[] {
        { "number by 0.0001", ampGain, 0.3001f },
        { "number down by 0.0001", ampGain, 0.2999f },
        { "switch", hiq, 0.0f },
        { "choice up", cabType1, 0.75f },
        { "choice within the next step", inChannel, 0.34f },
    };
    for (const auto& change : changes)
    {
        PresetTestHost copy = host;
        copy.activeChannel().values[change.parameter] = change.value;
        EXPECT_TRUE (PresetFiles::presetFileDiffers (copy, file)) << change.what;
    }
    PresetTestHost copy = host;
    copy.activeChannel().irPath = "/home/user/hall.wav";
    EXPECT_TRUE (PresetFiles::presetFileDiffers (copy, file));

    // Values that encode to the same text are no difference: a switch at 0.3 is "true",
    // a choice anywhere in ((k-1)/m, k/m] is k.
    copy = host;
    // cabType1 has five choices: 0.3 gives ceil (1.2) = 2, the same as 0.5. inChannel 0.2 gives
    // ceil (0.6) = 1, the same as 1/3.
    copy.activeChannel().values[hiq] = 0.3f;
    copy.activeChannel().values[cabType1] = 0.3f;
    copy.activeChannel().values[inChannel] = 0.2f;
    EXPECT_FALSE (PresetFiles::presetFileDiffers (copy, file));
}

TEST_F (PresetFilesTest, DiffersIsFalseForWhatIsNoPreset)
{
    // A null document, a wrong root, or a root differing only in letter case is no preset, and so
    // never differs.
    EXPECT_FALSE (PresetFiles::presetXmlDiffers (host, nullptr));
    EXPECT_FALSE (PresetFiles::presetXmlDiffers (host, juce::parseXML ("<other><Properties/></other>")));
    EXPECT_FALSE (PresetFiles::presetXmlDiffers (host, juce::parseXML ("<TalvenPatch/>")));
    EXPECT_FALSE (PresetFiles::presetFileDiffers (host, folder.get().getChildFile ("missing.tsp")));
    // A value that is no number reads as 0 on both the loading and the comparing side.
    auto document = juce::parseXML ("<talvenPatch><properties><Value property=\"gateThr\">x</Value></properties></talvenPatch>");
    // Compares only the one value the document holds; 0.5 differs from the fixture host's gateThr,
    // so the same shape with a number is reported.
    EXPECT_FALSE (PresetFiles::presetXmlDiffers (host, std::move (document)));
    document = juce::parseXML ("<talvenPatch><Properties><Value property=\"gateThr\">0.5</Value></Properties></talvenPatch>");
    EXPECT_TRUE (PresetFiles::presetXmlDiffers (host, std::move (document)));
}

TEST_F (PresetFilesTest, NewerVersionLoadsWithFourAndMatches)
{
    auto document = PresetXml::createStateXml (host, true);
    // Child element 1 carries the version and product attributes; raising the version still loads,
    // but reports newerPresetLoaded.
    document->getChildElement (1)->setAttribute ("presetVersion", "3.0");
    const auto file = folder.get().getChildFile ("Newer.tsp");
    ASSERT_TRUE (document->writeTo (file));

    PresetTestHost other;
    EXPECT_EQ (PresetFiles::loadPresetFile (other, file), PresetFiles::newerPresetLoaded);
    EXPECT_FALSE (PresetFiles::presetFileDiffers (other, file));
}

TEST_F (PresetFilesTest, ResultsForFilesThatAreNoPresets)
{
    auto otherProduct = PresetXml::createStateXml (host, true);
    otherProduct->getChildElement (1)->setAttribute ("deviceProductID", "org.example.something");
    const auto otherFile = folder.get().getChildFile ("Other.tsp");
    ASSERT_TRUE (otherProduct->writeTo (otherFile));
    const auto textFile = folder.get().getChildFile ("Text.tsp");
    ASSERT_TRUE (textFile.replaceWithText ("just some words"));
    const auto wrongRoot = folder.get().getChildFile ("Root.tsp");
    ASSERT_TRUE (wrongRoot.replaceWithText ("<patch><Properties/></patch>"));
    const auto empty = folder.get().getChildFile ("Empty.tsp");
    // An empty file, alongside a missing path, a folder, plain text and a wrong root, all fail as
    // notAPreset; only a wrong product id gets its own result.
    ASSERT_TRUE (empty.create().wasOk());

    struct Case
    {
        juce::File file;
        int result;
    };
    const Case cases[] {
        { folder.get().getChildFile ("missing.tsp"), PresetFiles::notAPreset },
        { folder.get(), PresetFiles::notAPreset },
        { otherFile, PresetFiles::otherProduct },
        { textFile, PresetFiles::notAPreset },
        { wrongRoot, PresetFiles::notAPreset },
        { empty, PresetFiles::notAPreset },
    };
    for (const auto& c : cases)
    {
        // A fresh host per case, so any notification or change from a failed load would show.
        PresetTestHost untouched;
        EXPECT_EQ (PresetFiles::loadPresetFile (untouched, c.file), c.result) << c.file.getFullPathName();
        EXPECT_EQ (untouched.hostNotifications, 0);
        EXPECT_FALSE (untouched.parametersChanged);
    }
}

TEST_F (PresetFilesTest, OlderBinaryPresetLoadsWhateverItsExtension)
{
    const auto file = folder.get().getChildFile ("Old.tsp");
    // A binary record written under the .tsp name is still recognised by its contents.
    ASSERT_TRUE (LegacyRecordBytes().setValue (ampGain, 0.7f).writeTo (file));
    EXPECT_EQ (PresetFiles::loadPresetFile (host, file), PresetFiles::legacyPresetLoaded);
    EXPECT_EQ (host.activeChannel().values[ampGain], 0.7f);
    // Comparison also works against the legacy format: the loaded 0.7 matches and 0.6 does not.
    EXPECT_FALSE (PresetFiles::presetFileDiffers (host, file));
    host.activeChannel().values[ampGain] = 0.6f;
    EXPECT_TRUE (PresetFiles::presetFileDiffers (host, file));
}

// Devices, FIFOs, oversized and sparse files are refused without being read.
TEST_F (PresetFilesTest, OnlyBoundedRegularFilesAreRead)
{
    const auto fifo = folder.get().getChildFile ("pipe.tsp");
    // Reading a FIFO with no writer would block, so the loader must refuse it without opening it
    // for reading.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto sparse = folder.get().getChildFile ("huge.tsp");
    {
        juce::FileOutputStream out (sparse);
        ASSERT_TRUE (out.openedOk());
    }
    // Truncating to 2 GiB makes a huge file with no data written; its size alone must get it
    // refused.
    ASSERT_EQ (::truncate (sparse.getFullPathName().toRawUTF8(), 2LL * 1024 * 1024 * 1024), 0);

    const auto large = folder.get().getChildFile ("large.tsp");
    const auto document = PresetXml::createStateXml (host, true)->toString();
    juce::String padded = document;
    // Padding with spaces keeps it a valid document, so only its size beyond 1 MiB (1 << 20 bytes)
    // can be the reason for refusal.
    while (padded.getNumBytesAsUTF8() <= (1u << 20))
        padded += juce::String::repeatedString (" ", 65536);
    ASSERT_TRUE (large.replaceWithText (padded));

    for (const auto& file : { fifo, sparse, large, juce::File ("/dev/zero"), juce::File ("/dev/null") })
    {
        PresetTestHost untouched;
        EXPECT_EQ (PresetFiles::loadPresetFile (untouched, file), PresetFiles::notAPreset) << file.getFullPathName();
        EXPECT_FALSE (PresetFiles::presetFileDiffers (untouched, file));
        EXPECT_EQ (untouched.hostNotifications, 0);
    }
}

// A stored path names a file inside the presets folder or none: a save through it can
// never write anywhere else.
TEST_F (PresetFilesTest, SavingThroughAStoredPathStaysInsideThePresetsFolder)
{
    // Backslash-separated stored paths map onto nested folders, and the save creates the missing
    // ones.
    const auto inside = PresetPaths::resolve (folder.get(), "Sub\\Deeper\\New Tone.tsp");
    EXPECT_TRUE (PresetFiles::savePreset (host, inside));
    EXPECT_TRUE (folder.get().getChildFile ("Sub").getChildFile ("Deeper").getChildFile ("New Tone.tsp").existsAsFile());
    EXPECT_EQ (PresetFiles::loadPresetFile (host, folder.get().getChildFile ("Sub/Deeper/New Tone.tsp")), 1);

    const auto outside = folder.get().getParentDirectory().getChildFile ("escaped.tsp");
    // The target is deleted first, so its absence at the end proves none of the attempts below
    // wrote it.
    outside.deleteFile();
    for (const char* path : { "..\\escaped.tsp", "../escaped.tsp", "Sub\\..\\..\\escaped.tsp", "/tmp/escaped.tsp",
                              "\\escaped.tsp", "C:\\escaped.tsp", "", "Sub\\\\x.tsp" })
    {
        const auto file = PresetPaths::resolve (folder.get(), path);
        EXPECT_EQ (file, juce::File()) << path;
        EXPECT_FALSE (PresetFiles::savePreset (host, file)) << path;
    }
    EXPECT_FALSE (outside.exists());
}

// A save that cannot be done says so and leaves what was there.
TEST_F (PresetFilesTest, FailedSaveReportsAndKeepsTheOldFile)
{
    const auto existing = saved ("Keep.tsp");
    const auto before = existing.loadFileAsString();
    // The folder itself, a path below a regular file, and the empty File all fail to save.
    EXPECT_FALSE (PresetFiles::savePreset (host, folder.get()));
    EXPECT_FALSE (PresetFiles::savePreset (host, existing.getChildFile ("below a file.tsp")));
    EXPECT_FALSE (PresetFiles::savePreset (host, juce::File()));

    // With mode 0500 the folder cannot take new entries; the probe file detects a user for whom
    // permissions are not enforced, where the check would be meaningless.
    ASSERT_EQ (::chmod (folder.get().getFullPathName().toRawUTF8(), 0500), 0);
    const bool writableAnyway = folder.get().getChildFile ("probe").create().wasOk(); // e.g. running as root
    if (! writableAnyway)
    {
        host.activeChannel().values[ampGain] = 0.9f;
        EXPECT_FALSE (PresetFiles::savePreset (host, existing));
        EXPECT_EQ (existing.loadFileAsString(), before);
    }
    ::chmod (folder.get().getFullPathName().toRawUTF8(), 0700);
}

TEST (PresetPaths, Confinement)
{
    struct Case
    {
        const char* path;
        bool confined;
    };
    // Refused: empty paths, any "." or ".." component, absolute or drive paths, empty components,
    // names starting with a dot or "~", names of blanks, and colons. "a..b" is accepted because
    // ".." is only refused as a whole component.
    const Case cases[] {
        { "Clean Reverb.tsp", true }, { "Sub\\My Tone.tsp", true }, { "Sub/My Tone.tsp", true },
        { "a..b.tsp", true },         { "", false },                { "..", false },
        { "..\\x.tsp", false },       { "../x.tsp", false },        { "Sub\\..\\x.tsp", false },
        { "/etc/passwd", false },     { "\\x.tsp", false },         { "C:\\x.tsp", false },
        { "c:x.tsp", false },         { "~/x.tsp", false },         { "Sub\\\\x.tsp", false },
        { "Sub\\.\\x.tsp", false },   { "Sub\\", false },
        // "~" begins no folder or file name anywhere in a stored path (it would be a
        // home folder in a path); inside a name it is an ordinary character.
        { "Sub\\~x.tsp", false },      { "Sub/~x.tsp", false },      { "~Sub\\x.tsp", false },
        { "In~ner.tsp", true },        { "Sub\\In~ner.tsp", true }, { "Sub\\a:b.tsp", false },
        { ".Sub\\x.tsp", false },     { "Sub\\.x.tsp", false },    { "Sub\\   \\x.tsp", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPaths::isConfined (c.path), c.confined) << c.path;
    // A 2000-character path is refused on length alone.
    EXPECT_FALSE (PresetPaths::isConfined (juce::String::repeatedString ("a", 2000)));

    const juce::File root ("/presets/root");
    EXPECT_EQ (PresetPaths::resolve (root, "Sub\\X.tsp").getFullPathName(), "/presets/root/Sub/X.tsp");
    EXPECT_EQ (PresetPaths::resolve (root, "..\\X.tsp"), juce::File());
    // relativePathFor writes backslashes and gives the empty string for files outside the root.
    EXPECT_EQ (PresetPaths::relativePathFor (root, juce::File ("/presets/root/Sub/X.tsp")), "Sub\\X.tsp");
    EXPECT_EQ (PresetPaths::relativePathFor (root, juce::File ("/presets/other/X.tsp")), "");
}

// The one rule for names, and the joins built on it: a name is joined onto a folder as
// it is, and a file whose name no stored path can hold has no stored path (its stored
// form would name another file).
TEST (PresetPaths, UsableNamesAndJoins)
{
    struct Case
    {
        const char* name;
        bool usable;
    };
    const Case cases[] {
        { "Crunch.tsp", true }, { "In~ner.tsp", true }, { "Crunch~", true },      { "a..b", true },
        { "", false },          { ".", false },         { "..", false },           { "~", false },
        { "~Home", false },     { "a\\b", false },      { "a/b", false },          { "a:b", false },
        // A leading dot hides a file from every list; a name of blanks is no name.
        { ".Crunch.tsp", false }, { ".tsp", false },    { "...", false },          { "Crunch.", true },
        { "   ", false },       { " \t ", false },      { " A b ", true },
    };
    const juce::File root ("/presets/root");
    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetPaths::isUsableName (c.name), c.usable) << c.name;
        const auto child = PresetPaths::childOf (root, c.name);
        // childOf joins a usable name unchanged and gives the empty File for anything else, so
        // callers can test the result instead of the name.
        EXPECT_EQ (child.getFullPathName(), c.usable ? "/presets/root/" + juce::String (c.name) : juce::String()) << c.name;
    }
    EXPECT_EQ (PresetPaths::childOf (juce::File(), "x.tsp"), juce::File());

    const auto tilde = "~" + juce::String::repeatedString ("a", 100);
    EXPECT_EQ (PresetPaths::resolve (root, "Sub\\" + tilde), juce::File());
    // A file whose name holds a backslash has no stored path, since its stored form would split
    // into folders.
    EXPECT_EQ (PresetPaths::relativePathFor (root, juce::File ("/presets/root/a\\b.tsp")), "");
    EXPECT_EQ (PresetPaths::relativePathFor (root, juce::File ("/presets/root/Sub/" + tilde)), "");
    EXPECT_EQ (PresetPaths::relativePathFor (root, juce::File ("/presets/root/Sub/In~ner.tsp")), "Sub\\In~ner.tsp");
    EXPECT_EQ (PresetPaths::resolve (root, "Sub\\In~ner.tsp").getFullPathName(), "/presets/root/Sub/In~ner.tsp");

    EXPECT_TRUE (PresetPaths::isInside (root, juce::File ("/presets/root/x")));
    EXPECT_FALSE (PresetPaths::isInside (root, root));
    // isInside is strict and works by folder: the root itself is not inside, and "rootx" shares
    // only a string prefix.
    EXPECT_FALSE (PresetPaths::isInside (root, juce::File ("/presets/rootx/x")));
    EXPECT_FALSE (PresetPaths::isInside (juce::File(), juce::File ("/x")));
}

TEST (PresetPaths, ProgramNames)
{
    PresetTestHost host;
    host.programs[0].presetPaths[0] = "Clean Reverb.tsp";
    host.programs[1].presetPaths[1] = "Sub\\My Tone.tsp";
    // Program 1's active channel is 1, so its name comes from presetPaths[1]; names come from the
    // active channel's path.
    host.programs[1].activeChannel = 1;
    host.programs[2].presetPaths[0] = "Sub/Deep/Two.dots.tsp";
    host.programs[3].presetPaths[0] = "";
    host.programs[4].presetPaths[0] = "No Extension";
    EXPECT_EQ (PresetPaths::getProgramName (host, 0), "Clean Reverb");
    EXPECT_EQ (PresetPaths::getProgramName (host, 1), "My Tone");
    // Folders in either separator and only the last extension are dropped, so "Two.dots.tsp"
    // becomes "Two.dots".
    EXPECT_EQ (PresetPaths::getProgramName (host, 2), "Two.dots");
    EXPECT_EQ (PresetPaths::getProgramName (host, 3), "");
    EXPECT_EQ (PresetPaths::getProgramName (host, 4), "No Extension");
    EXPECT_EQ (PresetPaths::getProgramName (host, -1), "");
    EXPECT_EQ (PresetPaths::getProgramName (host, 24), "");
}

TEST (PresetPaths, DefaultFolderIsBelowTheDocuments)
{
    const auto folder = PresetPaths::defaultPresetsFolder();
    EXPECT_EQ (folder.getFileName(), "HollowmereSaltmeran");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "Presets");
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory().getFileName(), "Talven");
    // The default folder sits three levels below the user's documents folder.
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}
} // namespace
