// The built program as a person starts it: a home and a runtime folder of its own (so an
// instance running elsewhere on the machine is another user's to it), the tests' virtual
// display and the tests' JACK server. These tests run one at a time.
#include "processor/PresetTestSupport.h"
#include "processor/ProcessorTestSupport.h"
#include "standalone/FilterStateText.h"
#include "standalone/HollowmereSaltmeranApplication.h"
#include "standalone/StandaloneFilterWindow.h"
#include "standalone/StandalonePluginHolder.h"
#include "standalone/support/AppProcess.h"
#include "standalone/support/JackTestClient.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;
using Processor = HollowmereSaltmeranAudioProcessor;

const std::string title = HollowmereSaltmeranApplication::windowTitle;
const char* const jackChoice =
    "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\"/>";

// The window appears once the editor is built, which takes a while on a machine
// shared with other tests.
constexpr auto windowTimeout = 30s;

// The window's description once `isPlaced` holds for it, or the last one after 10 s:
// the program places its window in steps after it first appears on the display (size
// limits, then the saved position).
template <typename Predicate>
WindowInfo placedWindow (const std::string& id, Predicate isPlaced)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    auto window = describeWindow (id);
    while (! isPlaced (window) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (50ms);
        window = describeWindow (id);
    }
    return window;
}

int menuBarHeight()
{
    juce::LookAndFeel_V3 lookAndFeel; // the application's
    return lookAndFeel.getDefaultMenuBarHeight();
}

// Whether some open file holds the lock on `file` (the test's own attempt to take it
// fails); false when there is no such file.
bool isLocked (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock (fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close (fd);
    return held;
}

juce::MemoryBlock stateOf (Processor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// The state kept in a settings file, read into a new processor.
std::unique_ptr<Processor> processorFromSettings (const juce::XmlElement& settings)
{
    for (auto* value : settings.getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == StandalonePluginHolder::filterStateKey)
        {
            juce::MemoryBlock state;
            if (! FilterStateText::decode (value->getStringAttribute ("val"), state))
                return nullptr;
            auto processor = std::make_unique<Processor>();
            processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            return processor;
        }
    return nullptr;
}

juce::String valueOf (const juce::XmlElement& settings, const juce::String& key)
{
    for (auto* value : settings.getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getFirstChildElement() != nullptr
                       ? value->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                       : value->getStringAttribute ("val");
    return {};
}

// The least share of `output` that no scaled copy of `input`, delayed by 0 to `maxLag`
// frames, explains: 0 for such a copy, near 1 for a signal unrelated to it.
double unexplainedShare (const std::vector<float>& output, const std::vector<float>& input, int maxLag)
{
    double outputEnergy = 0.0;
    for (const float y : output)
        outputEnergy += static_cast<double> (y) * y;
    double least = 1.0;
    const auto n = static_cast<int> (output.size());
    for (int lag = 0; lag <= maxLag && lag < n; ++lag)
    {
        double cross = 0.0, inputEnergy = 0.0;
        for (int i = lag; i < n; ++i)
        {
            const double x = input[static_cast<std::size_t> (i - lag)];
            cross += x * output[static_cast<std::size_t> (i)];
            inputEnergy += x * x;
        }
        if (inputEnergy > 0.0 && outputEnergy > 0.0)
            least = std::min (least, 1.0 - cross * cross / (inputEnergy * outputEnergy));
    }
    return least;
}

class ApplicationEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsFile = home.get().getChildFile (".config/Talven/HollowmereSaltmeran.settings");
    }

    void writeSettings (const juce::String& filterState, const juce::String& windowPosition)
    {
        juce::XmlElement settings ("PROPERTIES");
        const auto add = [&settings] (const char* key, const juce::String& value)
        {
            auto* element = settings.createNewChildElement ("VALUE");
            element->setAttribute ("name", key);
            element->setAttribute ("val", value);
        };
        if (filterState.isNotEmpty())
            add (StandalonePluginHolder::filterStateKey, filterState);
        if (windowPosition.isNotEmpty())
            add (StandaloneFilterWindow::mainWindowPosKey, windowPosition);
        settings.createNewChildElement ("VALUE")->setAttribute ("name", StandalonePluginHolder::audioDeviceStateKey);
        settings.getChildElement (settings.getNumChildElements() - 1)->addChildElement (juce::parseXML (jackChoice).release());
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (settings.writeTo (settingsFile));
    }

    std::unique_ptr<AppProcess> start (bool withRuntimeFolder = true)
    {
        return startIn (home.get(), withRuntimeFolder);
    }

    static std::unique_ptr<AppProcess> startIn (const juce::File& homeFolder, bool withRuntimeFolder = true)
    {
        return std::make_unique<AppProcess> (HOLLOWMERE_APPLICATION_FILE, homeFolder.getFullPathName().toStdString(),
                                             withRuntimeFolder);
    }

    // Ends the program as a terminal's Ctrl+C does and reads the settings it wrote.
    std::unique_ptr<juce::XmlElement> quit (AppProcess& app, int signalNumber = SIGINT)
    {
        app.sendSignal (signalNumber);
        EXPECT_EQ (app.waitForExit (10s), 0);
        return juce::parseXML (settingsFile);
    }

    juce::String log (const AppProcess& app) const { return juce::File (app.logFile()).loadFileAsString(); }

    TemporaryFolder home;
    juce::File settingsFile;
};

// The window as it appears, and a picture of it in the build folder.
TEST_F (ApplicationEndToEndTest, ShowsItsFixedSizeWindowWhereItWasLeft)
{
    writeSettings ({}, "40 60 900 900");
    const auto app = start();
    const auto id = waitForWindow (title, windowTimeout);
    ASSERT_FALSE (id.empty());

    const int height = 500 + menuBarHeight();
    const auto window = placedWindow (id, [height] (const WindowInfo& w) {
        return w.x == 40 && w.y == 60 && w.height == height && w.minHeight == height;
    });
    EXPECT_EQ (window.width, 650);
    EXPECT_EQ (window.height, height);
    EXPECT_EQ (window.x, 40);
    EXPECT_EQ (window.y, 60);
    EXPECT_EQ (window.minWidth, 650);
    EXPECT_EQ (window.maxWidth, 650);
    EXPECT_EQ (window.minHeight, height);
    EXPECT_EQ (window.maxHeight, height);

    // The editor fills the area below the menu bar with its picture, not one flat
    // colour; the picture is taken again until it has (the first paint may come late).
    const std::string picture = HOLLOWMERE_TEST_OUTPUT_DIR "/standalone-window.png";
    const auto editorColours = [&picture] {
        std::set<juce::uint32> colours;
        const auto image = juce::ImageFileFormat::loadFrom (juce::File (picture));
        for (int y = menuBarHeight(); y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return colours.size();
    };
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do
    {
        std::remove (picture.c_str());
        runCommand ({ "import", "-window", id, picture }, &status);
    } while (editorColours() <= 64 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ (status, 0);
    const auto image = juce::ImageFileFormat::loadFrom (juce::File (picture));
    EXPECT_EQ (image.getWidth(), 650);
    EXPECT_EQ (image.getHeight(), height);
    EXPECT_GT (editorColours(), 64u);

    const auto settings = quit (*app);
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (valueOf (*settings, StandaloneFilterWindow::mainWindowPosKey),
               juce::String ("40 60 650 ") + juce::String (height));
    EXPECT_EQ (log (*app), juce::String()); // the program logs nothing
}

// A guitar goes in through JACK and the amplifier comes out.
TEST_F (ApplicationEndToEndTest, PlaysAGuitarThroughJack)
{
    writeSettings ({}, {});
    std::vector<float> guitar (48000);
    for (std::size_t i = 0; i < guitar.size(); ++i)
        guitar[i] = proctest::guitarSample (static_cast<long long> (i), 48000.0);
    JackTestClient player (guitar, 24000);
    ASSERT_TRUE (player.isOpen()) << "no JACK server";
    ASSERT_EQ (player.sampleRate(), 48000.0);

    const auto app = start();
    ASSERT_TRUE (player.connectTo ("HollowmereSaltmeran", 10s));
    ASSERT_FALSE (waitForWindow (title, windowTimeout).empty());
    ASSERT_TRUE (player.record (10s));

    for (int c = 0; c < JackTestClient::channels; ++c)
    {
        const auto& output = player.recorded (c);
        double energy = 0.0;
        for (const float y : output)
        {
            ASSERT_TRUE (std::isfinite (y));
            energy += static_cast<double> (y) * y;
        }
        EXPECT_GT (std::sqrt (energy / static_cast<double> (output.size())), 1.0e-3) << "channel " << c; // not silent
        // Not the input: a delayed, scaled copy of it would leave nothing but rounding
        // unexplained; the default program (clean amplifier, cabinet, spring) leaves
        // several percent.
        const double unexplained = unexplainedShare (output, player.played(), 2048);
        RecordProperty ("unexplained_share_channel_" + std::to_string (c), std::to_string (unexplained));
        EXPECT_GT (unexplained, 0.02) << "channel " << c;
    }
    const auto settings = quit (*app);
    ASSERT_NE (settings, nullptr);
    const auto device = juce::parseXML (valueOf (*settings, StandalonePluginHolder::audioDeviceStateKey));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getStringAttribute ("deviceType"), "JACK");
}

// Quitting writes all three settings; a restart brings the state and the position back.
TEST_F (ApplicationEndToEndTest, KeepsItsSettingsAcrossRestarts)
{
    {
        const auto app = start();
        ASSERT_FALSE (waitForWindow (title, windowTimeout).empty());
        const auto settings = quit (*app);
        ASSERT_NE (settings, nullptr);
        for (const char* key : { "filterState", "audioDeviceState", "mainWindowPos" })
            EXPECT_NE (settings->getChildByAttribute ("name", key), nullptr) << key;
        const auto kept = processorFromSettings (*settings);
        ASSERT_NE (kept, nullptr);
        Processor initial;
        EXPECT_TRUE (stateOf (*kept) == stateOf (initial));
    }

    // The state of a changed processor, as a later run would find it.
    Processor changed;
    changed.setCurrentProgram (5);
    proctest::setParameter (changed, ampGain, 0.321f);
    writeSettings (FilterStateText::encode (stateOf (changed)), "70 80 650 524");

    const auto app = start();
    const auto id = waitForWindow (title, windowTimeout);
    ASSERT_FALSE (id.empty());
    const auto window = placedWindow (id, [] (const WindowInfo& w) { return w.x == 70 && w.y == 80; });
    EXPECT_EQ (window.x, 70);
    EXPECT_EQ (window.y, 80);
    const auto settings = quit (*app, SIGTERM);
    ASSERT_NE (settings, nullptr);
    const auto kept = processorFromSettings (*settings);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getCurrentProgram(), 5);
    EXPECT_NEAR (proctest::getParameter (*kept, ampGain), 0.321f, 1e-6f);
}

// One instance per user: the lock lies in the user's runtime folder, or in the user's
// cache folder when the session has none.
TEST_F (ApplicationEndToEndTest, ASecondStartEndsAtOnce)
{
    for (const bool withRuntimeFolder : { true, false })
    {
        SCOPED_TRACE (withRuntimeFolder ? "runtime folder" : "no runtime folder");
        const auto lockFile = withRuntimeFolder
                                  ? juce::File (AppProcess::runtimeFolderIn (home.get().getFullPathName().toStdString()))
                                        .getChildFile ("HollowmereSaltmeran.lock")
                                  : home.get().getChildFile (".cache/HollowmereSaltmeran.lock");
        const auto first = start (withRuntimeFolder);
        ASSERT_FALSE (waitForWindow (title, windowTimeout).empty());
        EXPECT_TRUE (isLocked (lockFile)) << lockFile.getFullPathName();

        const auto second = start (withRuntimeFolder);
        EXPECT_EQ (second->waitForExit (3s), 0);
        EXPECT_FALSE (first->hasExited());
        EXPECT_EQ (findWindows (title).size(), 1u);
        EXPECT_NE (quit (*first), nullptr);
        // The lock went with the process; the file left behind keeps nobody out.
        EXPECT_FALSE (isLocked (lockFile));
    }
}

// Another user (a home and a runtime folder of its own) starts beside a running instance.
TEST_F (ApplicationEndToEndTest, AnotherUsersInstanceDoesNotKeepItOut)
{
    TemporaryFolder otherHome;
    const auto other = startIn (otherHome.get());
    ASSERT_FALSE (waitForWindow (title, windowTimeout).empty());

    const auto app = start();
    const auto deadline = std::chrono::steady_clock::now() + windowTimeout;
    while (findWindows (title).size() < 2 && ! app->hasExited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (app->hasExited());
    EXPECT_EQ (findWindows (title).size(), 2u);
    EXPECT_NE (quit (*app), nullptr);
    other->sendSignal (SIGINT);
    EXPECT_EQ (other->waitForExit (10s), 0);
}

// Whatever lies where the settings file belongs, the program starts with its defaults
// and sets the thing aside.
TEST_F (ApplicationEndToEndTest, StartsWithDefaultsBesideABadSettingsFile)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };
    const Case cases[] = {
        { "not XML", [] (const juce::File& f) { f.replaceWithText ("this is not a settings file"); } },
        { "empty", [] (const juce::File& f) { f.create(); } },
        { "directory", [] (const juce::File& f) { f.createDirectory(); } },
        { "50 MB",
          [] (const juce::File& f)
          {
              juce::FileOutputStream out (f);
              const std::string chunk = [] { std::string c; for (int i = 0; i < 1024; ++i) c += "<a>"; return c; }();
              for (std::size_t written = 0; written < std::size_t { 50 } << 20; written += chunk.size())
                  out.write (chunk.data(), chunk.size());
          } },
    };
    Processor initial;
    const auto initialState = stateOf (initial);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settingsFile.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
        c.make (settingsFile);
        const auto before = settingsFile.getSize();

        const auto app = start();
        ASSERT_FALSE (waitForWindow (title, windowTimeout).empty());
        const auto settings = quit (*app);
        ASSERT_NE (settings, nullptr);
        const auto kept = processorFromSettings (*settings);
        ASSERT_NE (kept, nullptr);
        EXPECT_TRUE (stateOf (*kept) == initialState);
        const auto aside = settingsFile.getSiblingFile ("HollowmereSaltmeran.settings.unusable");
        EXPECT_TRUE (aside.exists());
        EXPECT_EQ (aside.getSize(), before);
    }
}
} // namespace
