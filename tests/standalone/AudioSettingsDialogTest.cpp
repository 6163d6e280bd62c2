// The "Audio Settings" dialog's options and selector, built without running the modal
// loop, on the test JACK server's four-by-four dummy ports.
#include "StandaloneTestSupport.h"
#include "standalone/AudioSettingsDialog.h"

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

    juce::AudioDeviceManager deviceManager;
};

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
// with channels 1 and 2, switching on 3 and 4 switches others off, and all can go off.
TEST_F (AudioSettingsDialogTest, SelectorAllowsNoneToTwoChannelsEachWay)
{
    auto selector = AudioSettingsDialog::createSelector (deviceManager);
    const auto lists = descendantsOf<juce::ListBox> (*selector);
    ASSERT_EQ (lists.size(), 2u);

    std::vector<bool> listIsForInputs;
    for (auto* list : lists)
    {
        auto* model = list->getModel();
        const auto before = deviceManager.getAudioDeviceSetup();
        model->returnKeyPressed (2);
        const bool inputs = deviceManager.getAudioDeviceSetup().inputChannels != before.inputChannels;
        listIsForInputs.push_back (inputs);
        const auto channels = [&] { const auto setup = deviceManager.getAudioDeviceSetup(); return inputs ? setup.inputChannels : setup.outputChannels; };
        EXPECT_EQ (channels().countNumberOfSetBits(), 2);
        model->returnKeyPressed (3);
        EXPECT_EQ (channels().countNumberOfSetBits(), 2);
        EXPECT_TRUE (channels()[2] && channels()[3]);

        for (int row = 0; row < 4; ++row)
            if (channels()[row])
                model->returnKeyPressed (row);
        EXPECT_EQ (channels().countNumberOfSetBits(), 0);
    }
    EXPECT_NE (listIsForInputs[0], listIsForInputs[1]); // one list each way
}
} // namespace
