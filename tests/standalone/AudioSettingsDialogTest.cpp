// The "Audio Settings" dialog's options and selector, built without running the modal
// loop, on the test JACK server's four-by-four dummy ports.
#include "StandaloneTestSupport.h"
#include "standalone/AudioSettingsDialog.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace standalonetest;

template <typename ComponentType>
std::vector<ComponentType*> descendantsOf (juce::Component& parent)
{
    std::vector<ComponentType*> found;
    for (auto* child : parent.getChildren())
    {
        if (auto* wanted = dynamic_cast<ComponentType*> (child))
            found.push_back (wanted);
        const auto deeper = descendantsOf<ComponentType> (*child);
        found.insert (found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

class AudioSettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto state = juce::parseXML (jackDeviceState);
        ASSERT_EQ (deviceManager.initialise (2, 2, state.get(), false), juce::String());
        ASSERT_NE (deviceManager.getCurrentAudioDevice(), nullptr);
        ASSERT_EQ (deviceManager.getCurrentAudioDevice()->getOutputChannelNames().size(), 4);
    }

    // Whether the device manager comes to show these channels on, each way. A press in
    // a channel list restarts the device, which reads its channels back from the JACK
    // server's connections; the server shows new connections from its next cycle on
    // (late on a loaded machine), and the manager hears of them through a message.
    testing::AssertionResult channelsSettleAt (const juce::BigInteger& inputs, const juce::BigInteger& outputs)
    {
        auto& messages = *juce::MessageManager::getInstance();
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        const bool settled = testwait::waitUntil (
            [&] {
                setup = deviceManager.getAudioDeviceSetup();
                return setup.inputChannels == inputs && setup.outputChannels == outputs;
            },
            testwait::generousBound, [&] { messages.runDispatchLoopUntil (5); });
        if (settled)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "inputs " << setup.inputChannels.toString (2) << ", outputs "
                                           << setup.outputChannels.toString (2) << " (channel 1 rightmost)";
    }

    juce::AudioDeviceManager deviceManager;
};

// The channel list that the label with this text names.
juce::ListBox* channelList (juce::Component& selector, const juce::String& labelText)
{
    for (auto* label : descendantsOf<juce::Label> (selector))
        if (label->getText() == labelText)
            return dynamic_cast<juce::ListBox*> (label->getAttachedComponent());
    return nullptr;
}

TEST_F (AudioSettingsDialogTest, OptionsNameTheDialogAndOwnASelector)
{
    juce::DialogWindow::LaunchOptions options;
    AudioSettingsDialog::fillOptions (options, deviceManager);
    EXPECT_EQ (options.dialogTitle, "Audio Settings");
    EXPECT_EQ (options.dialogBackgroundColour, juce::Colour (0xfff0f0f0));
    EXPECT_TRUE (options.escapeKeyTriggersCloseButton);
    EXPECT_TRUE (options.useNativeTitleBar);
    EXPECT_FALSE (options.resizable);
    EXPECT_TRUE (options.content.willDeleteObject());
    auto* selector = dynamic_cast<juce::AudioDeviceSelectorComponent*> (options.content.get());
    ASSERT_NE (selector, nullptr);
    // 500 x 400 asked for; the selector itself makes room for all its controls.
    EXPECT_EQ (selector->getWidth(), 500);
    EXPECT_GE (selector->getHeight(), 400);
}

// Both device types, no MIDI, the advanced options in view, channels one by one.
TEST_F (AudioSettingsDialogTest, SelectorOffersDevicesAndSingleChannelsWithoutMidi)
{
    auto selector = AudioSettingsDialog::createSelector (deviceManager);

    juce::StringArray types;
    for (auto* box : descendantsOf<juce::ComboBox> (*selector))
        if (box->getNumItems() > 0 && box->getItemText (0) == "ALSA")
            for (int i = 0; i < box->getNumItems(); ++i)
                types.add (box->getItemText (i));
    EXPECT_EQ (types, juce::StringArray ({ "ALSA", "JACK" }));

    for (auto* label : descendantsOf<juce::Label> (*selector))
        EXPECT_FALSE (label->getText().containsIgnoreCase ("MIDI")) << label->getText();
    for (auto* button : descendantsOf<juce::TextButton> (*selector))
        EXPECT_FALSE (button->getButtonText().containsIgnoreCase ("advanced")) << button->getButtonText();

    const auto lists = descendantsOf<juce::ListBox> (*selector);
    ASSERT_EQ (lists.size(), 2u); // the input and the output channels
    for (auto* list : lists)
        EXPECT_EQ (list->getModel()->getNumRows(), 4); // four channels, not two pairs

    // A picture of it in the build folder, to look at: in the application's look on the
    // dialog's background.
    juce::LookAndFeel_V3 lookAndFeel;
    selector->setLookAndFeel (&lookAndFeel);
    juce::Image image (juce::Image::RGB, selector->getWidth(), selector->getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xfff0f0f0));
        selector->paintEntireComponent (g, false);
    }
    selector->setLookAndFeel (nullptr);
    const auto picture = juce::File (HOLLOWMERE_TEST_OUTPUT_DIR).getChildFile ("standalone-audio-settings.png");
    picture.deleteFile();
    juce::FileOutputStream out (picture);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// In each channel list at most two channels are on and none need be: the device opens
// with channels 1 and 2, switching on 3 and 4 switches others off, and all can go off;
// a press in one list leaves the other way's channels as they were.
TEST_F (AudioSettingsDialogTest, SelectorAllowsNoneToTwoChannelsEachWay)
{
    auto selector = AudioSettingsDialog::createSelector (deviceManager);
    ASSERT_EQ (descendantsOf<juce::ListBox> (*selector).size(), 2u);

    // Channels on, bit 0 for channel 1.
    juce::BigInteger inputs (0b0011), outputs (0b0011);
    ASSERT_TRUE (channelsSettleAt (inputs, outputs));

    const struct { int row; int on; } presses[] {
        { 2, 0b0110 }, { 3, 0b1100 }, { 2, 0b1000 }, { 3, 0b0000 },
    };
    for (const bool forInputs : { true, false })
    {
        auto* list = channelList (*selector, forInputs ? "Active input channels:" : "Active output channels:");
        ASSERT_NE (list, nullptr);
        for (const auto& press : presses)
        {
            list->getModel()->returnKeyPressed (press.row);
            (forInputs ? inputs : outputs) = juce::BigInteger (press.on);
            EXPECT_TRUE (channelsSettleAt (inputs, outputs)) << (forInputs ? "inputs" : "outputs") << ", row " << press.row;
        }
    }
}
} // namespace
