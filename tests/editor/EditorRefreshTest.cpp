// The editor's 50 ms refresh: set the processor's values and flags, run one tick,
// compare the widgets.
#include "editor/EditorTestSupport.h"

#include "editor/controls/Talven2StateButton.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/controls/TalvenImage.h"
#include "editor/controls/TalvenMicSlider.h"
#include "editor/menus/ComboBoxCustom.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "effects/convolution/WavTestFiles.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace EditorTest;

class EditorRefresh : public EditorSuite
{
};
using W = EditorWidget;

namespace
{
struct Refresh : EditorFixture<>
{
    Refresh() { openSettled(); }

    float value (int index) { return parameter (processor, index); }
    double sliderValue (W id) { return get<juce::Slider> (id).getValue(); }
    bool toggle (W id) { return get<juce::Button> (id).getToggleState(); }
    int item (W id) { return get<ComboBoxCustom> (id).getSelectedItemIndex(); }
};

// Distinct values for every parameter, away from the defaults.
float distinctValue (int index)
{
    return std::fmod (0.137f * static_cast<float> (index + 1), 1.0f);
}
} // namespace

TEST_F (EditorRefresh, AHostChangeOfEveryParameterReachesItsWidgetOnTheNextTick)
{
    Refresh f;
    for (int i = 0; i < ParameterTable::count; ++i)
        setParameter (f.processor, i, distinctValue (i));
    f.tick();

    const struct
    {
        W widget;
        int parameter;
    } sliders[] = {
        { W::inputKnob, inputVol },    { W::gateThrKnob, gateThr }, { W::gateAttKnob, gateAtt },
        { W::gateDecKnob, gateDec },   { W::ampGainKnob, ampGain }, { W::ampLowKnob, ampLow },
        { W::ampMidKnob, ampMid },     { W::ampHighKnob, ampHigh }, { W::ampPresKnob, ampPresence },
        { W::ampMasterKnob, ampMaster }, { W::fxSpeedKnob, fxSpeed }, { W::fxDepthKnob, fxDepth },
        { W::fxReverbKnob, fxReverb }, { W::monoPanning, micRatio }, { W::micVol1, micVol1 },
        { W::micPan1, micPan1 },       { W::micVol2, micVol2 },     { W::micPan2, micPan2 },
        { W::outputKnob, outputVol },
    };
    for (const auto& s : sliders)
        EXPECT_NEAR (f.sliderValue (s.widget), f.value (s.parameter), 0.5e-5) << ParameterTable::id (s.parameter);

    // The levers hold the position the processor decodes: ceil (v x (positions - 1)).
    EXPECT_DOUBLE_EQ (f.sliderValue (W::ampTypeSwitch), std::ceil (f.value (ampType) * 2.0f) / 2.0);
    EXPECT_DOUBLE_EQ (f.sliderValue (W::ampChannelSwitch), std::ceil (f.value (ampChannel)));

    const struct
    {
        W widget;
        int parameter;
    } toggles[] = {
        { W::bypassButton, bypass },        { W::gateOnSwitch, gateOn },          { W::hiqButton, hiq },
        { W::ampOnSwitch, ampOn },          { W::fxOnSwitch, fxOn },              { W::fxSyncButton, fxSync },
        { W::monoStereoButton, cabIrType }, { W::cabOnButton1, cabOn1 },          { W::micPhaseButton1, micPhase1 },
        { W::micAngleButton1, micAngle1 },  { W::cabOnButton2, cabOn2 },          { W::micPhaseButton2, micPhase2 },
        { W::micAngleButton2, micAngle2 },  { W::outputLimiterButton, limiterOn }, { W::autoResamplerButton, autoResample },
    };
    for (const auto& t : toggles)
        EXPECT_EQ (f.toggle (t.widget), f.value (t.parameter) != 0.0f) << ParameterTable::id (t.parameter);

    const struct
    {
        W widget;
        int parameter, items;
    } menus[] = {
        { W::inChannelMenu, inChannel, 4 }, { W::cabMenu1, cabType1, 5 }, { W::cabMenu2, cabType2, 5 },
        { W::micMenu1, micType1, 4 },       { W::micMenu2, micType2, 4 },
    };
    for (const auto& m : menus)
        EXPECT_EQ (f.item (m.widget), static_cast<int> (std::ceil (f.value (m.parameter) * static_cast<float> (m.items - 1))))
            << ParameterTable::id (m.parameter);

    auto& pad1 = f.get<TalvenMicSlider> (W::micSlider1);
    auto& pad2 = f.get<TalvenMicSlider> (W::micSlider2);
    EXPECT_NEAR (pad1.padX, f.value (mixAxis1), 1.0e-5f);
    EXPECT_NEAR (pad1.padY, f.value (micDistance1), 1.0e-5f);
    EXPECT_NEAR (pad2.padX, f.value (mixAxis2), 1.0e-5f);
    EXPECT_NEAR (pad2.padY, f.value (micDistance2), 1.0e-5f);

    // A refresh sends nothing back.
    EXPECT_TRUE (f.host.events.empty());
}

TEST_F (EditorRefresh, MetersShowTheFrameOfTheirLevelOnEveryTick)
{
    const struct
    {
        float level;
        int meterFrame, clipFrame;
    } cases[] = {
        { 0.05f, 1, 1 }, { 0.0f, 0, 0 }, { 1.0f, 9, 1 }, { 0.5f, 5, 1 }, { 0.12f, 2, 1 },
        // From outside 0..1: limited first, NaN as 0.
        { 7.0f, 9, 1 }, { -0.5f, 0, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0, 0 },
        { std::numeric_limits<float>::infinity(), 9, 1 },
    };
    Refresh f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        f.processor.inputLevel = c.level;
        f.processor.clipLed = c.level;
        f.tick();
        EXPECT_EQ (f.get<TalvenImage> (W::inputMeter).getCurrentFrame(), c.meterFrame);
        EXPECT_EQ (f.get<TalvenImage> (W::outputClipLed).getCurrentFrame(), c.clipFrame);
    }
}

TEST_F (EditorRefresh, TheSpeedPopupFollowsTheSyncSwitch)
{
    Refresh f;
    auto& knob = f.get<juce::Slider> (W::fxSpeedKnob);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto popupOnPress = [&] {
        ControlTest::press (knob, centre);
        auto* popup = knob.getCurrentPopupDisplay();
        const bool inEditor = popup != nullptr && popup->getParentComponent() == f.editor.get();
        const bool shown = popup != nullptr;
        ControlTest::release (knob, centre);
        EXPECT_EQ (shown, inEditor);
        return shown;
    };

    for (const bool synced : { false, true, false })
    {
        SCOPED_TRACE (synced);
        setParameter (f.processor, fxSync, synced ? 1.0f : 0.0f);
        f.tick();
        EXPECT_EQ (popupOnPress(), synced);
    }
}

TEST_F (EditorRefresh, CabinetSwitchesShowAndHideThePadsAndRows)
{
    Refresh f;
    setParameter (f.processor, cabOn1, 0.0f);
    f.tick();
    EXPECT_FALSE (f.get (W::micSlider1).isVisible());
    EXPECT_TRUE (f.get (W::micSlider2).isVisible() == (f.value (cabOn2) > 0.0f));
    setParameter (f.processor, cabOn1, 1.0f);
    setParameter (f.processor, cabOn2, 0.0f);
    f.tick();
    EXPECT_TRUE (f.get (W::micSlider1).isVisible());
    EXPECT_FALSE (f.get (W::micSlider2).isVisible());

    for (const float mode : { 1.0f, 0.0f })
    {
        setParameter (f.processor, cabIrType, mode);
        f.tick();
        EXPECT_EQ (f.get (W::cabMicMonoSliderBG).isVisible(), mode == 0.0f);
        EXPECT_EQ (f.get (W::micVolPanLeftBG).isVisible(), mode > 0.0f);
        EXPECT_EQ (f.get (W::micVolPanRightBG).isVisible(), mode > 0.0f);
    }

    f.processor.cabinetPanelVisible = false;
    f.processor.parametersChanged = true;
    f.tick();
    EXPECT_FALSE (f.get (W::cabContainer).isVisible());
    EXPECT_FALSE (f.toggle (W::cabsetButton));
}

TEST_F (EditorRefresh, AMicrophoneChangeFromTheHostSwapsThePadStrip)
{
    Refresh f;
    setParameter (f.processor, micType1, 1.0f / 3.0f); // Dynamic 441
    setParameter (f.processor, micAngle1, 1.0f);
    f.tick();
    EXPECT_EQ (f.get (W::micSlider1).getBounds(), juce::Rectangle<int> (-50, 276, 326, 230));
    EXPECT_EQ (f.get<TalvenMicSlider> (W::micSlider1).getHitBox().getWidth(), 116);
}

TEST_F (EditorRefresh, ChannelChangesFromTheProcessorTurnTheABButton)
{
    Refresh f;
    f.processor.setActiveChannel (1);
    f.processor.channelChanged = true;
    f.processor.parametersChanged = true;
    f.tick();
    EXPECT_TRUE (f.toggle (W::presetABButton));
}

TEST_F (EditorRefresh, TheEditorsOwnImpulseResponseChangeLeavesTheMenuTextAlone)
{
    Refresh f;
    auto& menu = f.get<TalvenIrMenu> (W::irMenu);
    const auto shown = menu.getText();

    f.processor.setIrPath ("/somewhere/else/other.wav");
    f.editor->skipIrPathUpdate = true;
    f.processor.irPathChanged = true;
    f.processor.parametersChanged = true;
    f.tick();
    EXPECT_EQ (menu.getText(), shown);
    EXPECT_FALSE (f.editor->skipIrPathUpdate);

    // A change from elsewhere (a program change) is shown.
    f.processor.irPathChanged = true;
    f.processor.parametersChanged = true;
    f.tick();
    TalvenIrMenu reference ("reference");
    reference.setIrFile ("/somewhere/else/other.wav");
    EXPECT_EQ (menu.getText(), reference.getText());
    EXPECT_NE (menu.getText(), shown);
}

// The response's name is white while the response is in use and grey while it is not,
// whatever brought the change. A preset holds a response; its file is moved away; the
// preset is chosen (after another one: choosing a preset while its own response plays
// loads nothing anew), which tells of the file and plays without it; the file is put back
// and the same preset chosen again, which loads nothing (the menu already shows it), but
// the processor's look at the file loads it. The response stays in use when its file
// goes while it plays, and is dropped when the host prepares the processor anew.
TEST_F (EditorRefresh, TheResponseNameIsWhiteExactlyWhileTheResponseIsInUse)
{
    // The processor's looks at a failed file follow this clock, moved by the ticks.
    HollowmereSaltmeranAudioProcessor::ImpulseResponseRetry::Clock::time_point now {};
    Refresh f;
    auto& p = f.processor;
    p.irRetry.now = [&now] { return now; };
    // 50 ms: the processor's timer, then the editor's.
    const auto tick = [&] {
        now += std::chrono::milliseconds (50);
        p.timerCallback();
        f.tick();
    };
    auto& irMenu = f.get<TalvenIrMenu> (W::irMenu);
    auto& presetMenu = f.get<TalvenSaltmeranPresetMenu> (W::presetMenu);
    const juce::Colour white (TalvenIrMenu::presentTextColour), grey (TalvenIrMenu::missingTextColour);
    const auto expectName = [&irMenu] (juce::Colour colour, const char* step) {
        EXPECT_EQ (irMenu.getText(), "Cab") << step;
        EXPECT_EQ (irMenu.findColour (juce::Label::textColourId), colour) << step;
    };

    TemporaryFolder responses;
    const auto wav = responses.get().getChildFile ("Cab.wav");
    const auto away = responses.get().getChildFile ("Elsewhere").getChildFile ("Cab.wav");
    ASSERT_TRUE (away.getParentDirectory().createDirectory());
    wavtest::WavFormat format;
    format.audioFormat = 3;
    format.bits = 32;
    const auto bytes = wavtest::wavFile (format, wavtest::floatSamples (std::vector<float> (256, 0.25f)));
    ASSERT_TRUE (wav.replaceWithData (bytes.data(), bytes.size()));

    // The response, loaded with the dialog.
    f.editor->buttonClicked (&f.get<juce::Button> (W::irLoadButton));
    auto& dialog = f.editor->irBrowser();
    dialog.fileBrowser->setRoot (wav.getParentDirectory());
    dialog.fileBrowser->setFileName (wav.getFileName());
    dialog.okClicked();
    tick();
    ASSERT_TRUE (p.irLoaded.load());
    expectName (white, "loaded");

    // Saved as a preset, and a preset without a response beside it.
    const auto withCab = f.presets.get().getChildFile ("With Cab.tsp");
    ASSERT_TRUE (p.savePreset (withCab));
    const auto without = f.presets.get().getChildFile ("Without.tsp");
    {
        HollowmereSaltmeranAudioProcessor other;
        ASSERT_TRUE (other.savePreset (without));
    }
    const auto choose = [&] (const juce::File& preset) {
        presetMenu.rescan();
        for (int id = 1; id < presetMenu.getEntryCounter(); ++id)
            if (presetMenu.getPath (id - 1) == preset.getFullPathName())
                presetMenu.handleMenuResult (id);
        tick();
    };

    // Moved away while it plays: still in use.
    ASSERT_TRUE (wav.moveFileTo (away));
    tick();
    EXPECT_TRUE (p.irLoaded.load());
    expectName (white, "moved away while in use");

    choose (without);
    choose (withCab);
    EXPECT_FALSE (p.irLoaded.load());
    EXPECT_TRUE (f.editor->alert().isVisible());
    f.editor->alert().okClicked();
    expectName (grey, "chosen while the file is away");

    // Put back, the preset chosen again: the response plays within a second.
    ASSERT_TRUE (away.moveFileTo (wav));
    choose (withCab);
    for (int i = 0; i < 20 && ! p.irLoaded.load(); ++i)
        tick();
    ASSERT_TRUE (p.irLoaded.load());
    tick();
    expectName (white, "back, and chosen again");

    // Gone again, and dropped when the host prepares anew.
    ASSERT_TRUE (wav.moveFileTo (away));
    p.prepareToPlay (48000.0, 256);
    tick();
    EXPECT_FALSE (p.irLoaded.load());
    expectName (grey, "dropped");
    p.releaseResources();
}

// Whether the response is in use, not whether its file is there, colours its name: a
// file that is there but holds no sound the loader takes (text named .wav), chosen by
// the host, is grey beside a usable one in the same folder.
TEST_F (EditorRefresh, APresentFileThatCannotBeLoadedHasAGreyName)
{
    Refresh f;
    auto& p = f.processor;
    auto& irMenu = f.get<TalvenIrMenu> (W::irMenu);
    TemporaryFolder responses;
    const auto bytes = wavtest::wavFile ({}, wavtest::int16Samples (std::vector<int> (256, 1000)));
    const auto write = [&] (const char* name, const void* data, size_t size) {
        const auto file = responses.get().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (data, size));
        return file;
    };
    const auto writeWav = [&] (const char* name) { return write (name, bytes.data(), bytes.size()); };
    const juce::String text ("not a sound");
    const struct
    {
        juce::File file;
        bool inUse;
    } cases[] {
        { writeWav ("Cab.wav"), true },
        { write ("Notes.wav", text.toRawUTF8(), text.getNumBytesAsUTF8()), false },
        { writeWav ("Room.wav"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        ASSERT_TRUE (c.file.existsAsFile());
        p.setIrPath (c.file.getFullPathName());
        for (int i = 0; i < 20 && p.getImpulseResponseOutcome().path != c.file.getFullPathName(); ++i)
            p.timerCallback();
        ASSERT_EQ (p.getImpulseResponseOutcome().path, c.file.getFullPathName());
        f.tick();

        EXPECT_EQ (p.irLoaded.load(), c.inUse);
        EXPECT_EQ (irMenu.getText(), c.file.getFileNameWithoutExtension());
        EXPECT_EQ (irMenu.findColour (juce::Label::textColourId),
                   juce::Colour (c.inUse ? TalvenIrMenu::presentTextColour : TalvenIrMenu::missingTextColour));
        EXPECT_EQ (f.editor->alert().isVisible(), ! c.inUse);
        if (f.editor->alert().isVisible())
            f.editor->alert().okClicked();
    }
}

TEST_F (EditorRefresh, AHostChangeMarksThePresetModifiedOnce)
{
    Refresh f;
    // The current sound as a preset file, loaded.
    ASSERT_TRUE (f.processor.savePreset (f.presets.get().getChildFile ("Current.tsp")));
    f.processor.setPresetPath ("Current.tsp");
    f.processor.presetJustLoaded = true;
    f.settle();
    auto& menu = f.get<TalvenSaltmeranPresetMenu> (W::presetMenu);
    const auto name = menu.getText();
    ASSERT_EQ (name, "Current");

    setParameter (f.processor, ampGain, 0.9f);
    f.tick();
    EXPECT_EQ (menu.getText(), name + "*");
    setParameter (f.processor, ampGain, 0.3f);
    f.tick();
    f.tick();
    EXPECT_EQ (menu.getText(), name + "*");
}

TEST_F (EditorRefresh, ALoadReReadsThePresetNameOnThreeTicksWithoutAMarkForItsOwnChanges)
{
    Refresh f;
    auto& p = f.processor;
    auto& menu = f.get<TalvenSaltmeranPresetMenu> (W::presetMenu);

    // A preset file that holds the current sound.
    const auto file = f.presets.get().getChildFile ("Saved.tsp");
    ASSERT_TRUE (p.savePreset (file));
    p.setPresetPath ("Saved.tsp");
    p.presetJustLoaded = true;
    p.parametersChanged = true;
    f.tick();
    EXPECT_EQ (menu.getText(), "Saved");
    EXPECT_TRUE (f.editor->presetNameRefreshPending);

    // The load's own echo (a parameter change on the next tick) leaves no mark.
    setParameter (p, ampGain, parameter (p, ampGain));
    f.tick();
    EXPECT_EQ (menu.getText(), "Saved");
    f.tick();
    EXPECT_EQ (f.editor->presetNameRefreshCount, 3);
    f.tick();
    EXPECT_FALSE (f.editor->presetNameRefreshPending);
    EXPECT_EQ (menu.getText(), "Saved");

    // A sound that differs from the file is marked by the comparison.
    setParameter (p, ampGain, parameter (p, ampGain) > 0.5f ? 0.1f : 0.9f);
    f.processor.presetJustLoaded = true;
    f.tick();
    EXPECT_EQ (menu.getText(), "Saved*");
}

TEST_F (EditorRefresh, ThePresetNameReReadsScanThePresetFoldersOnce)
{
    Refresh f;
    auto& p = f.processor;
    auto& menu = f.get<TalvenSaltmeranPresetMenu> (W::presetMenu);
    ASSERT_TRUE (p.savePreset (f.presets.get().getChildFile ("One.tsp")));
    p.setPresetPath ("One.tsp");
    p.presetJustLoaded = true;
    f.tick();
    const int entries = menu.getEntryCounter();

    // A file that appears after the first re-read is not found by the later ones: they
    // do not scan the folders again.
    ASSERT_TRUE (p.savePreset (f.presets.get().getChildFile ("Two.tsp")));
    f.tick();
    f.tick();
    EXPECT_EQ (menu.getEntryCounter(), entries);
    EXPECT_EQ (menu.getText(), "One");

    // The next load scans again.
    p.setPresetPath ("Two.tsp");
    p.presetJustLoaded = true;
    f.tick();
    EXPECT_EQ (menu.getEntryCounter(), entries + 1);
    EXPECT_EQ (menu.getText(), "Two");
}

//==============================================================================
namespace
{
// A processor whose value reads can run a piece of work once, on another thread, at
// a chosen moment of the editor's refresh: a change landing while the refresh runs.
class InterruptedProcessor : public HollowmereSaltmeranAudioProcessor
{
public:
    void interruptAtRead (int index, std::function<void()> work)
    {
        triggerIndex = index;
        interruption = std::move (work);
    }

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    float getParameter (int index) override
    {
        if (index == triggerIndex && interruption)
        {
            auto work = std::move (interruption);
            interruption = nullptr;
            std::thread (work).join();
        }
        return HollowmereSaltmeranAudioProcessor::getParameter (index);
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

private:
    int triggerIndex = -1;
    std::function<void()> interruption;
};
} // namespace

TEST_F (EditorRefresh, AChangeLandingDuringARefreshIsShownOnTheNextTick)
{
    EditorFixture<InterruptedProcessor> f;
    f.openSettled();
    auto& p = f.processor;

    // ampGain is read early in the refresh; the change lands after that read, while
    // the refresh goes on (at the read of the last parameter).
    setParameter (p, ampGain, 0.2f);
    p.interruptAtRead (autoResample, [&p] { setParameter (p, ampGain, 0.8f); });
    f.tick();
    f.tick();
    EXPECT_NEAR (f.get<juce::Slider> (W::ampGainKnob).getValue(), 0.8, 1e-6);
    EXPECT_EQ (f.get<TalvenSaltmeranPresetMenu> (W::presetMenu).getText().getLastCharacter(), '*');
}

TEST_F (EditorRefresh, AMicrophoneChangeLandingDuringARefreshSwapsThePadOnTheNextTick)
{
    EditorFixture<InterruptedProcessor> f;
    f.openSettled();
    auto& p = f.processor;
    setParameter (p, micType1, 0.0f);
    setParameter (p, micAngle1, 0.0f);
    // Ribbon 1, angled, lands after the microphone menu has been read.
    p.interruptAtRead (autoResample, [&p] {
        setParameter (p, micType1, 1.0f);
        setParameter (p, micAngle1, 1.0f);
    });
    f.tick();
    f.tick();
    EXPECT_EQ (f.get<ComboBoxCustom> (W::micMenu1).getSelectedId(), 4);
    EXPECT_EQ (f.get (W::micSlider1).getBounds(), juce::Rectangle<int> (-18, 254, 295, 246));
}

TEST_F (EditorRefresh, ChangesFromAnotherThreadAreNeverLostWhileTheEditorRefreshes)
{
    Refresh f;
    auto& p = f.processor;
    std::atomic<bool> done { false };
    constexpr int changes = 4000;
    std::thread writer ([&] {
        for (int i = 1; i <= changes; ++i)
        {
            setParameter (p, ampGain, static_cast<float> (i) / changes);
            setParameter (p, micType2, static_cast<float> (i % 4) / 3.0f);
        }
        done = true;
    });
    while (! done)
        f.tick();
    writer.join();
    f.tick();

    EXPECT_NEAR (f.get<juce::Slider> (W::ampGainKnob).getValue(), 1.0, 1e-6);
    EXPECT_EQ (f.get<ComboBoxCustom> (W::micMenu2).getSelectedId(), changes % 4 + 1);
    // Dynamic 57 on the second pad, straight or angled.
    const bool angled = f.value (micAngle2) != 0.0f;
    EXPECT_EQ (f.get (W::micSlider2).getBounds(),
               angled ? juce::Rectangle<int> (377, 277, 273, 229) : juce::Rectangle<int> (359, 277, 291, 223));
    EXPECT_FALSE (anyFlagRaised (p));
}

//==============================================================================
namespace
{
// A processor that reports stored values as a faulty host state might hold them.
class OddValueProcessor : public HollowmereSaltmeranAudioProcessor
{
public:
    float oddValue = 0.0f;
    int oddIndex = -1;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    float getParameter (int index) override
    {
        return index == oddIndex ? oddValue : HollowmereSaltmeranAudioProcessor::getParameter (index);
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
};
} // namespace

TEST_F (EditorRefresh, ValuesOutsideTheRangeAreLimitedBeforeTheyChooseAnything)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        int index;
        W widget;
        float value;
        int expectedItem;
    } menus[] = {
        { cabType1, W::cabMenu1, nan, 0 },   { cabType1, W::cabMenu1, 3.0f, 4 },   { cabType1, W::cabMenu1, -2.0f, 0 },
        { inChannel, W::inChannelMenu, 1.5f, 3 }, { micType2, W::micMenu2, -1.0f, 0 },
        { micType2, W::micMenu2, std::numeric_limits<float>::infinity(), 3 },
    };
    for (const auto& c : menus)
    {
        SCOPED_TRACE (std::string (ParameterTable::id (c.index)) + " " + std::to_string (c.value));
        EditorFixture<OddValueProcessor> f;
        f.openSettled();
        f.processor.oddIndex = c.index;
        f.processor.oddValue = c.value;
        f.processor.parametersChanged = true;
        f.processor.mic2Changed = true;
        f.tick();
        EXPECT_EQ (f.get<ComboBoxCustom> (c.widget).getSelectedItemIndex(), c.expectedItem);
        // The pad follows a valid microphone.
        if (c.widget == W::micMenu2)
        {
            EXPECT_EQ (f.get (W::micSlider2).getY(), c.expectedItem == 0 ? 277 : 254);
        }
    }

    // Switches: a NaN is off, anything above 0 on.
    for (const float v : { nan, -1.0f, 2.0f })
    {
        EditorFixture<OddValueProcessor> f;
        f.openSettled();
        f.processor.oddIndex = gateOn;
        f.processor.oddValue = v;
        f.processor.parametersChanged = true;
        f.tick();
        EXPECT_EQ (f.get<juce::Button> (W::gateOnSwitch).getToggleState(), v > 0.0f) << v;
    }
}

//==============================================================================
TEST_F (EditorRefresh, AnIdleTickRepaintsNothing)
{
    Refresh f;
    auto* recorder = new RepaintRecorder(); // owned by the editor from here on
    auto& repaints = *recorder;
    f.editor->setCachedComponentImage (recorder);

    f.processor.inputLevel = 0.3f;
    f.processor.clipLed = 0.0f;
    f.tick();
    repaints.areas.clear();

    for (int i = 0; i < 5; ++i)
        f.tick();
    EXPECT_TRUE (repaints.areas.empty()) << repaints.areas.size() << " repaints";

    // The recorder does see repaints: a meter that moves asks for its own area only.
    f.processor.inputLevel = 0.9f;
    f.tick();
    const auto meterArea = f.get (W::inputMeter).getBoundsInParent() + f.get (W::inContainer).getPosition();
    ASSERT_EQ (repaints.areas.size(), 1u);
    EXPECT_EQ (repaints.areas[0], meterArea);

    f.editor->setCachedComponentImage (nullptr);
}
