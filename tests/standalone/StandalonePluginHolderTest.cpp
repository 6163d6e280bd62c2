// The holder against the test JACK server (dummy backend, 48 kHz, 256 frames).
#include "StandaloneTestSupport.h"
#include "support/WaitUntil.h"
#include "standalone/StandalonePluginHolder.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
using namespace standalonetest;

// Records the order in which the holder restores and prepares its processor.
class RecordingProcessor : public HollowmereSaltmeranAudioProcessor
{
public:
    explicit RecordingProcessor (std::vector<std::string>& eventsToUse) : events (eventsToUse) {}

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        events.push_back ("restore");
        HollowmereSaltmeranAudioProcessor::setStateInformation (data, sizeInBytes);
    }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override
    {
        events.push_back ("prepare " + std::to_string (static_cast<int> (sampleRate)));
        HollowmereSaltmeranAudioProcessor::prepareToPlay (sampleRate, samplesPerBlock);
    }

private:
    std::vector<std::string>& events;
};

// Notes, for each block, whether the thread processing it could be cancelled there.
class CancellationProbe : public HollowmereSaltmeranAudioProcessor
{
public:
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        int state = PTHREAD_CANCEL_ENABLE;
        pthread_setcancelstate (PTHREAD_CANCEL_DISABLE, &state);
        (state == PTHREAD_CANCEL_DISABLE ? blocksSafe : blocksCancellable).fetch_add (1);
        pthread_setcancelstate (state, nullptr);
        HollowmereSaltmeranAudioProcessor::processBlock (buffer, midi);
    }

    std::atomic<int> blocksSafe { 0 }, blocksCancellable { 0 };
};

class StandalonePluginHolderTest : public ::testing::Test
{
protected:
    SettingsFixture settings;

    void selectJack() { settings.open().setValue (StandalonePluginHolder::audioDeviceStateKey, jackDeviceState); }
};

TEST_F (StandalonePluginHolderTest, RestoresTheStateBeforeThePlayerPreparesTheProcessor)
{
    selectJack();
    settings.open().setValue (StandalonePluginHolder::filterStateKey, changedStateText (0.321f));

    std::vector<std::string> events;
    StandalonePluginHolder holder (&settings.open(), [&events] { return std::make_unique<RecordingProcessor> (events); });

    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (events, (std::vector<std::string> { "restore", "prepare 48000" }));
    EXPECT_EQ (holder.processor->getCurrentProgram(), 5);
    EXPECT_NEAR (proctest::getParameter (*holder.processor, ampGain), 0.321f, 1e-6f);
}

// JACK cancels its process thread when the device closes, whether or not a block is
// being processed: a block cut off there leaves locks held, or ends the program with an
// abort. Each block must run to its end.
TEST_F (StandalonePluginHolderTest, JackCannotCancelTheAudioThreadInTheMiddleOfABlock)
{
    selectJack();
    CancellationProbe* probe = nullptr;
    StandalonePluginHolder holder (&settings.open(), [&probe] {
        auto processor = std::make_unique<CancellationProbe>();
        probe = processor.get();
        return processor;
    });
    ASSERT_NE (holder.deviceManager.getCurrentAudioDevice(), nullptr);
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (testwait::waitUntil ([probe] { return probe->blocksSafe + probe->blocksCancellable >= 20; }))
        << "the device processed no blocks";
    EXPECT_EQ (probe->blocksCancellable.load(), 0) << "of " << probe->blocksSafe + probe->blocksCancellable << " blocks";
}

// What the holder saves on its way out comes back in the next one.
TEST_F (StandalonePluginHolderTest, KeepsTheStateAndTheDeviceInTheSettingsFile)
{
    selectJack();
    {
        StandalonePluginHolder holder (&settings.open());
        holder.processor->setCurrentProgram (7);
        proctest::setParameter (*holder.processor, outputVol, 0.654f);
    }
    const auto document = settings.closeAndRead();
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (SettingsFixture::valueIn (*document, StandalonePluginHolder::filterStateKey).isNotEmpty());
    const auto device = juce::parseXML (SettingsFixture::valueIn (*document, StandalonePluginHolder::audioDeviceStateKey));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getStringAttribute ("deviceType"), "JACK");

    StandalonePluginHolder again (&settings.open());
    EXPECT_EQ (again.processor->getCurrentProgram(), 7);
    EXPECT_NEAR (proctest::getParameter (*again.processor, outputVol), 0.654f, 1e-6f);
    ASSERT_NE (again.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (again.deviceManager.getCurrentAudioDevice()->getTypeName(), "JACK");
}

// A device chosen in the dialog is on disk at once, not only after the settings'
// three-second delay or at the end.
TEST_F (StandalonePluginHolderTest, WritesTheDeviceChoiceAtOnce)
{
    selectJack();
    StandalonePluginHolder holder (&settings.open());
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    setup.outputChannels.clear();
    setup.outputChannels.setBit (1);
    setup.useDefaultOutputChannels = false;
    ASSERT_EQ (holder.deviceManager.setAudioDeviceSetup (setup, true), juce::String());

    holder.saveAudioDeviceState(); // what the dialog does when it closes
    const auto onDisk = juce::parseXML (settings.file);
    ASSERT_NE (onDisk, nullptr);
    const auto choice = juce::parseXML (SettingsFixture::valueIn (*onDisk, StandalonePluginHolder::audioDeviceStateKey));
    ASSERT_NE (choice, nullptr);
    EXPECT_EQ (choice->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (choice->getStringAttribute ("audioDeviceOutChans"), "10");
}

// Text that is not the framework's base64 form, or a block that is not a state block,
// leaves the initial programs in place.
TEST_F (StandalonePluginHolderTest, IgnoresABadFilterState)
{
    const auto encode = [] (const juce::String& bytes)
    { return FilterStateText::encode (juce::MemoryBlock (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8())); };
    // The framework's wrapper around any text: magic, length, the text, a zero byte.
    const auto wrapped = [] (const juce::String& text)
    {
        juce::MemoryOutputStream block;
        block.write ("VC2!", 4);
        block.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
        block.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        block.writeByte (0);
        return FilterStateText::encode (block.getMemoryBlock());
    };
    const juce::String badStates[] = {
        "not base64 at all",
        "12.ABC",                           // too short for its count
        "99999999999.AAAA",                 // a count far beyond any state
        "-1.AAAA",
        encode ("hello, world"),            // base64 of something else
        encode ("VC2!"),                    // the wrapper's magic alone
        wrapped ("<PROPERTIES/>"),          // a wrapped document of another kind
        wrapped ("<talvenPatch><Properties>"), // a broken one
        changedStateText (0.5f).replaceSection (20, 3, "***"),
    };
    const auto initial = initialState();
    selectJack();
    for (const auto& bad : badStates)
    {
        settings.open().setValue (StandalonePluginHolder::filterStateKey, bad);
        StandalonePluginHolder holder (&settings.open());
        EXPECT_TRUE (stateOf (*holder.processor) == initial) << bad.substring (0, 60);
    }
}

// A saved device choice that cannot be read opens the default device (the server's
// ports).
TEST_F (StandalonePluginHolderTest, OpensTheDefaultDeviceForAnUnreadableChoice)
{
    for (const char* unreadable : { "not a device choice", "<DEVICESETUP", "<DEVICESETUP><a></DEVICESETUP>" })
    {
        settings.open().setValue (StandalonePluginHolder::audioDeviceStateKey, unreadable);
        StandalonePluginHolder holder (&settings.open());
        EXPECT_NE (holder.deviceManager.getCurrentAudioDevice(), nullptr) << unreadable;
    }
}

// A saved choice with a field no device has (here an input-channel mask of a million
// digits, which the framework would take seconds to read) opens the chosen device with
// that field dropped.
TEST_F (StandalonePluginHolderTest, DropsDeviceFieldsNoDeviceHas)
{
    const auto mask = juce::String::repeatedString ("1", 1000000);
    settings.open().setValue (StandalonePluginHolder::audioDeviceStateKey,
                              juce::String (jackDeviceState).replace ("/>", " audioDeviceInChans=\"" + mask + "\"/>"));
    StandalonePluginHolder holder (&settings.open());
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_TRUE (holder.deviceManager.getAudioDeviceSetup().useDefaultInputChannels);
    EXPECT_LE (holder.deviceManager.getAudioDeviceSetup().inputChannels.getHighestBit(), 1);
}

// A choice the framework cannot open (here a device type it does not know; on a
// desktop, an interface that is unplugged) leaves the program running, silent if no
// device of the framework's first type exists, and the choice is kept for the next run.
TEST_F (StandalonePluginHolderTest, KeepsAChoiceThatCannotBeOpened)
{
    const juce::String choice ("<DEVICESETUP deviceType=\"NoSuchType\" audioOutputDeviceName=\"gone\"/>");
    settings.open().setValue (StandalonePluginHolder::audioDeviceStateKey, choice);
    {
        StandalonePluginHolder holder (&settings.open());
        ASSERT_NE (holder.processor, nullptr);
    }
    const auto document = settings.closeAndRead();
    ASSERT_NE (document, nullptr);
    const auto saved = juce::parseXML (SettingsFixture::valueIn (*document, StandalonePluginHolder::audioDeviceStateKey));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("deviceType"), "NoSuchType");
    EXPECT_EQ (saved->getStringAttribute ("audioOutputDeviceName"), "gone");
}

// Without a usable settings file the program still runs, with the initial programs.
TEST_F (StandalonePluginHolderTest, RunsWithoutSettings)
{
    StandalonePluginHolder holder (nullptr);
    ASSERT_NE (holder.processor, nullptr);
    EXPECT_EQ (stateOf (*holder.processor), initialState());
    EXPECT_NE (holder.deviceManager.getCurrentAudioDevice(), nullptr);
}
} // namespace
