/*
 * Tests the settings file helpers: the options they give juce::PropertiesFile, the checks
 * isSafeToRead makes before the framework's XML reader may see a file, how prepareForReading moves
 * an unusable file or folder to setAsideLocation, and how boundDeviceState filters a saved device
 * setup element field by field. Files are only ever written inside a TemporaryFolder, and the
 * device cases work on in-memory XmlElements, so no real user settings are read or changed.
 */
#include "StandaloneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace
{
using standalonetest::SettingsFixture;

// Builds the text in a std::string and converts it once, because the inputs reach hundreds of
// thousands of characters; for example repeated ("&amp;", 2) gives "&amp;&amp;", and a times of
// zero or less gives an empty string.
juce::String repeated (const char* piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return juce::String (text);
}

TEST (SettingsFile, LivesInTheUsersConfigFolder)
{
    const auto options = SettingsFile::makeOptions ("HollowmereSaltmeran");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The path is checked against the home folder of whoever runs the test, so it holds for any
    // user.
    EXPECT_EQ (options.getDefaultFile(), home.getChildFile (".config/Talven/HollowmereSaltmeran.settings"));
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    // The framework waits this long after a change before it writes the file.
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
}

// What the framework's reader may see, and what it must never see.
TEST (SettingsFile, OnlyPlainSettingsDocumentsAreRead)
{
    TemporaryFolder folder;
    // The file is not created here; each case below makes it in its own way, and the "missing"
    // case leaves it absent.
    const auto file = folder.get().getChildFile ("HollowmereSaltmeran.settings");

    // The name labels a failure, make puts the file into its state, and safe is the result
    // isSafeToRead must give.
    struct Case
    {
        const char* name;
        std::function<void()> make;
        bool safe;
    };
    // The returned closure holds file by reference and its own copy of text, so the text still
    // exists when the closure runs in the loop below, after write has returned.
    const auto write = [&] (const juce::String& text) { return [&file, text] { file.replaceWithText (text); }; };
    // Built once, since it is large; 100000 unclosed elements test nesting depth, not size.
    const auto deep = repeated ("<a>", 100000);
    // The pairs mark the limits: maxReferences references pass even padded to a large file, one
    // more fails; an escaped value must itself be well-formed markup ("value of markup" passes,
    // "value of broken markup" fails), and escaped markup that nests deeply fails as well.
    const Case cases[] = {
        { "missing", [] {}, true },
        { "settings", write ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>"), true },
        { "empty", write (""), false },
        { "not XML", write ("this is not a settings file"), false },
        { "another document", write ("<talvenPatch/>"), false },
        { "unclosed", write ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/>"), false },
        { "deeply nested", write ("<PROPERTIES>" + deep), false },
        { "value nested deeply", write ("<PROPERTIES><VALUE name=\"a\" val=\"" + repeated ("&lt;a&gt;", 500) + "\"/></PROPERTIES>"), false },
        { "many references",
          write ("<PROPERTIES><VALUE name=\"a\" val=\"" + repeated ("&amp;", SettingsFile::maxReferences + 1) + "\"/></PROPERTIES>"),
          false },
        { "the most references in the largest file",
          write ("<PROPERTIES><VALUE name=\"a\" val=\""
                 + repeated (("&amp;" + std::string (1000, 'A')).c_str(), SettingsFile::maxReferences) + "\"/></PROPERTIES>"),
          true },
        { "value of broken markup", write ("<PROPERTIES><VALUE name=\"a\" val=\"&lt;a&gt;&lt;b&gt;\"/></PROPERTIES>"), false },
        { "value of markup", write ("<PROPERTIES><VALUE name=\"a\" val=\"&lt;a x=&quot;1&quot;/&gt;\"/></PROPERTIES>"), true },
        { "document type", write ("<!DOCTYPE PROPERTIES [<!ENTITY e \"x\">]><PROPERTIES>&e;</PROPERTIES>"), false },
        { "larger than the limit",
          [&] {
              // The value alone is sizeLimit characters, so with the surrounding markup the file
              // ends up just over the limit.
              file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\""
                                    + repeated ("A", static_cast<int> (SettingsFile::sizeLimit)) + "\"/></PROPERTIES>");
          },
          false },
        { "directory", [&] { file.createDirectory(); }, false },
        { "FIFO", [&] { ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, false },
    };
    // The cases share one path in order, so each must be removed before the next;
    // deleteRecursively also clears the directory case and does nothing when the file is missing.
    for (const auto& c : cases)
    {
        c.make();
        // A missing file counts as safe: the framework then simply starts with no settings.
        EXPECT_EQ (SettingsFile::isSafeToRead (file), c.safe) << c.name;
        file.deleteRecursively();
    }
}

// A settings file that is none is moved aside whole, so nothing of it is lost and the
// framework finds no file; a good one stays where it is.
TEST (SettingsFile, AnUnusableFileIsSetAside)
{
    TemporaryFolder folder;
    auto options = SettingsFile::makeOptions ("HollowmereSaltmeran");
    // getDefaultFile follows folderName, which puts the settings file and its set-aside place in
    // the temporary folder.
    options.folderName = folder.get().getFullPathName(); // both the user's and the fallback file
    const auto file = options.getDefaultFile();
    // Derived from the settings file's path alone; the assertion below confirms that no folder
    // outside the temporary one is used.
    const auto aside = SettingsFile::setAsideLocation (file);
    ASSERT_EQ (file.getParentDirectory(), folder.get());

    file.replaceWithText ("not a settings file");
    // An older set-aside file is already there; the check further down shows the newer unusable
    // file takes its place.
    aside.replaceWithText ("an older one");
    // prepareForReading returns true after moving a file aside, since the framework can then start
    // with no file.
    EXPECT_TRUE (SettingsFile::prepareForReading (options));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (aside.loadFileAsString(), "not a settings file");

    // A folder where the file should be is moved aside whole, with what it contains.
    file.createDirectory();
    file.getChildFile ("inside").replaceWithText ("kept");
    EXPECT_TRUE (SettingsFile::prepareForReading (options));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (aside.getChildFile ("inside").loadFileAsString(), "kept");

    const juce::String good ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>");
    file.replaceWithText (good);
    // A good file is left untouched, and the framework then reads its value through the same
    // options.
    EXPECT_TRUE (SettingsFile::prepareForReading (options));
    EXPECT_EQ (file.loadFileAsString(), good);
    EXPECT_EQ (juce::PropertiesFile (options).getValue ("a"), "1");
}
// A saved device choice reaches the framework only with fields a real device can have:
// each field out of bounds is dropped on its own (the framework then uses its default),
// and so is anything the framework does not read.
TEST (SettingsFile, DeviceChoicesAreHeldToWhatDevicesHave)
{
    // Builds a channel mask of count ones, one digit per channel; ones (3) gives "111".
    const auto ones = [] (int count) { return juce::String::repeatedString ("1", count); };
    struct Case
    {
        const char* attribute;
        juce::String value;
        bool kept;
    };
    // The cases pin each bound on both sides: names of 512 characters are kept and 513 dropped,
    // rates must be plain positive finite numbers below a ceiling, buffer sizes run from 1 to
    // 65536, and channel masks are 0 and 1 digits, 1 to 1024 of them.
    const Case cases[] {
        { "deviceType", "JACK", true },
        { "deviceType", repeated ("x", 513), false },
        { "audioDeviceName", "hw:0", true },
        { "audioInputDeviceName", "system", true },
        { "audioOutputDeviceName", repeated ("x", 512), true },
        { "audioOutputDeviceName", repeated ("x", 100000), false },
        { "audioDeviceRate", "48000", true },
        { "audioDeviceRate", "44100.0", true },
        { "audioDeviceRate", "0", false },
        { "audioDeviceRate", "-44100", false },
        { "audioDeviceRate", "nan", false },
        { "audioDeviceRate", "1e400", false },
        { "audioDeviceRate", "20000000", false },
        { "audioDeviceRate", "44100 Hz", false },
        { "audioDeviceBufferSize", "256", true },
        { "audioDeviceBufferSize", "65536", true },
        { "audioDeviceBufferSize", "65537", false },
        { "audioDeviceBufferSize", "0", false },
        { "audioDeviceBufferSize", "-1", false },
        { "audioDeviceBufferSize", "12a", false },
        { "audioDeviceBufferSize", repeated ("9", 1000), false },
        { "audioDeviceInChans", "11", true },
        { "audioDeviceInChans", "0", true },
        { "audioDeviceInChans", ones (1024), true },
        { "audioDeviceInChans", ones (1025), false },
        { "audioDeviceInChans", ones (1000000), false },
        { "audioDeviceInChans", "12", false },
        { "audioDeviceInChans", "", false },
        { "audioDeviceOutChans", "101", true },
        { "audioDeviceOutChans", ones (1000000), false },
        { "defaultMidiOutput", "Synth", true },
        { "defaultMidiOutputDevice", repeated ("x", 513), false },
        { "somethingElse", "1", false },
    };
    for (const auto& c : cases)
    {
        // The value is cut to 40 characters so that the huge cases do not flood the failure
        // output.
        SCOPED_TRACE (juce::String (c.attribute) + "=" + c.value.substring (0, 40));
        // One attribute per element, so the attribute count below shows that nothing else was
        // added or left behind.
        juce::XmlElement state ("DEVICESETUP");
        state.setAttribute (c.attribute, c.value);
        const auto bounded = SettingsFile::boundDeviceState (state);
        ASSERT_NE (bounded, nullptr);
        EXPECT_EQ (bounded->hasAttribute (c.attribute), c.kept);
        EXPECT_EQ (bounded->getNumAttributes(), c.kept ? 1 : 0);
        if (c.kept)
        {
            // A kept value comes through exactly as written, so "44100.0" is not rewritten as
            // "44100".
            EXPECT_EQ (bounded->getStringAttribute (c.attribute), c.value);
        }
    }

    // MIDI inputs: as many as a system has, each with its two names.
    juce::XmlElement state ("DEVICESETUP");
    // More inputs than maxMidiInputs, the first with a name one character too long.
    for (int i = 0; i < 300; ++i)
    {
        auto* input = state.createNewChildElement ("MIDIINPUT");
        input->setAttribute ("name", i == 0 ? repeated ("x", 513) : juce::String ("in ") + juce::String (i));
        input->setAttribute ("identifier", juce::String (i));
    }
    state.createNewChildElement ("OTHER");
    const auto bounded = SettingsFile::boundDeviceState (state);
    ASSERT_NE (bounded, nullptr);
    // The OTHER child and the inputs past the limit are both dropped.
    EXPECT_EQ (bounded->getNumChildElements(), SettingsFile::DeviceState::maxMidiInputs);
    // Only the over-long name goes; the same input keeps its identifier.
    EXPECT_FALSE (bounded->getChildElement (0)->hasAttribute ("name"));
    EXPECT_EQ (bounded->getChildElement (0)->getStringAttribute ("identifier"), "0");
    // Inputs are kept in their order from the first, so the 256th is still the one numbered 255.
    EXPECT_EQ (bounded->getChildElement (255)->getStringAttribute ("name"), "in 255");

    // An element other than a device setup gives nothing at all, not an empty setup.
    EXPECT_EQ (SettingsFile::boundDeviceState (juce::XmlElement ("PROPERTIES")), nullptr);
}

} // namespace
