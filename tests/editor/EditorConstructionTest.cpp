// The editor as built: its component tree (names, classes, bounds, pictures), the
// overlays, the z-order, the flags and timer it starts with, and the microphone pads'
// placement.
#include "editor/EditorTestSupport.h"

#include "editor/controls/Talven2StateButton.h"
#include "editor/controls/Talven2StateKickButton.h"
#include "editor/controls/TalvenFxSpeedKnob.h"
#include "editor/controls/TalvenHorizontalSlider.h"
#include "editor/controls/TalvenImage.h"
#include "editor/controls/TalvenKnob.h"
#include "editor/controls/TalvenMicSlider.h"
#include "editor/controls/TalvenVerticalSwitch.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/dialogs/TalvenSplashScreen.h"
#include "editor/menus/ComboBoxCustom.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "editor/resources/BuiltInTypeface.h"
#include "processor/BuiltInPictures.h"

#include <functional>
#include <typeindex>

using namespace EditorTest;

class EditorConstruction : public EditorSuite
{
};

namespace
{
using P = PictureId;
// P::count lies one past the last picture id, so it marks rows that carry no picture. Those rows
// also list 0 frames.
constexpr P none = P::count;

struct ExpectedWidget
{
    const char* path; // component names from the editor down, "/" between; "#n": the n-th of that name
    // Compared with typeid of the dynamic object, so the row names the exact class and a subclass
    // would not match.
    std::type_index type;
    // Relative to the parent named by the path: a child under inContainer_ is placed within that
    // container, not within the editor.
    juce::Rectangle<int> bounds;
    P picture;
    // The number of frames the widget's strip must report. Single images list 1, rows without a
    // picture 0.
    int frames;
};

// Built once as a function-local static and shared by the lookup loop and the final child count.
// Each path segment is resolved within its parent, so micMenu1_ under both cabTypeLeftBG_ and
// micTypeLeftBG_, and outputContainer_ nested in outputContainer_, need no "#". Only the two
// cabOnButton1_ siblings directly under cabContainer_ do.
const std::vector<ExpectedWidget>& expectedTree()
{
    using ImageComponent = juce::ImageComponent;
    static const std::vector<ExpectedWidget> rows = {
        { "inContainer_", typeid (ImageComponent), { 0, 0, 650, 30 }, P::topBar, 1 },
        { "inContainer_/inChannelMenu_", typeid (ComboBoxCustom), { 2, 8, 54, 15 }, none, 0 },
        { "inContainer_/inputKnob_", typeid (TalvenKnob), { 59, 3, 26, 26 }, P::smallKnob, 51 },
        { "inContainer_/inputMeter_", typeid (TalvenImage), { 89, 9, 43, 12 }, P::inputMeter, 10 },
        { "inContainer_/fileButton_", typeid (Talven2StateKickButton), { 140, 6, 27, 18 }, P::fileButton, 2 },
        { "inContainer_/presetMenu_", typeid (TalvenSaltmeranPresetMenu), { 172, 5, 138, 20 }, none, 0 },
        { "inContainer_/presetDecButton_", typeid (Talven2StateKickButton), { 309, 7, 14, 16 }, P::previousArrow, 2 },
        { "inContainer_/presetIncButton_", typeid (Talven2StateKickButton), { 323, 7, 14, 16 }, P::nextArrow, 2 },
        { "inContainer_/presetABButton_", typeid (Talven2StateButton), { 344, 5, 47, 20 }, P::abButton, 2 },
        { "inContainer_/presetCopyButton_", typeid (Talven2StateKickButton), { 394, 5, 47, 20 }, P::copyButtonA, 2 },
        { "inContainer_/gateOnSwitch_", typeid (Talven2StateButton), { 450, 14, 32, 12 }, P::gateOnSwitch, 2 },
        { "inContainer_/gateThrKnob_", typeid (TalvenKnob), { 487, 13, 15, 15 }, P::gateKnob, 51 },
        { "inContainer_/gateAttKnob_", typeid (TalvenKnob), { 511, 13, 15, 15 }, P::gateKnob, 51 },
        { "inContainer_/gateDecKnob_", typeid (TalvenKnob), { 535, 13, 15, 15 }, P::gateKnob, 51 },
        { "inContainer_/cabsetButton_", typeid (Talven2StateButton), { 559, 6, 29, 18 }, P::cabinetPanelButton, 2 },
        { "inContainer_/hiqButton_", typeid (Talven2StateButton), { 592, 5, 29, 19 }, P::hiqButton, 2 },

        { "bypassButton_", typeid (Talven2StateButton), { 626, 5, 21, 21 }, P::bypassButton, 2 },
        { "ampOnSwitch_", typeid (Talven2StateButton), { 33, 97, 76, 48 }, P::ampOnSwitch, 2 },
        { "ampGainKnob_", typeid (TalvenKnob), { 109, 85, 48, 50 }, P::gainKnob, 101 },
        { "ampLowKnob_", typeid (TalvenKnob), { 157, 85, 47, 50 }, P::lowKnob, 101 },
        { "ampMidKnob_", typeid (TalvenKnob), { 204, 85, 46, 50 }, P::midKnob, 101 },
        { "ampHighKnob_", typeid (TalvenKnob), { 252, 85, 46, 50 }, P::highKnob, 101 },
        { "ampPresKnob_", typeid (TalvenKnob), { 299, 85, 46, 50 }, P::presenceKnob, 101 },
        { "ampMasterKnob_", typeid (TalvenKnob), { 347, 85, 44, 50 }, P::masterKnob, 101 },
        { "ampTypeSwitch_", typeid (TalvenVerticalSwitch), { 393, 79, 13, 34 }, P::ampTypeSwitch, 3 },
        { "ampChannelSwitch_", typeid (TalvenVerticalSwitch), { 393, 119, 13, 24 }, P::ampChannelSwitch, 2 },
        { "fxOnSwitch_", typeid (Talven2StateButton), { 596, 109, 14, 14 }, P::fxOnSwitch, 2 },
        { "fxSyncButton_", typeid (Talven2StateButton), { 596, 89, 14, 13 }, P::syncButton, 2 },
        { "fxSpeedKnob_", typeid (TalvenFxSpeedKnob), { 449, 84, 46, 50 }, P::speedKnob, 101 },
        { "fxDepthKnob_", typeid (TalvenKnob), { 497, 84, 46, 50 }, P::depthKnob, 101 },
        { "fxReverbKnob_", typeid (TalvenKnob), { 545, 84, 46, 50 }, P::reverbKnob, 101 },

        { "cabContainer_", typeid (ImageComponent), { 32, 160, 588, 110 }, none, 0 },
        { "cabContainer_/monoStereoButton_", typeid (Talven2StateButton), { 280, 78, 24, 20 }, P::monoStereoButton, 2 },
        { "cabContainer_/cabOnButton1_#0", typeid (Talven2StateButton), { 7, 0, 20, 20 }, P::cabinetOnToggle, 2 },
        { "cabContainer_/cabTypeLeftBG_", typeid (ImageComponent), { 31, 0, 240, 21 }, P::menuBackground, 1 },
        { "cabContainer_/cabTypeLeftBG_/micMenu1_", typeid (ComboBoxCustom), { 0, 0, 207, 18 }, none, 0 },
        { "cabContainer_/cabTypeLeftBG_/cabOnButton1_", typeid (Talven2StateKickButton), { 207, 3, 14, 16 }, P::previousArrow, 2 },
        { "cabContainer_/cabTypeLeftBG_/cabMenuInc1_", typeid (Talven2StateKickButton), { 222, 3, 14, 16 }, P::nextArrow, 2 },
        { "cabContainer_/cabOnButton2_", typeid (Talven2StateButton), { 559, 0, 20, 20 }, P::cabinetOnToggle, 2 },
        { "cabContainer_/cabTypeRightBG_", typeid (ImageComponent), { 315, 0, 240, 21 }, P::menuBackground, 1 },
        { "cabContainer_/cabTypeRightBG_/cabMenu2_", typeid (ComboBoxCustom), { 32, 0, 207, 18 }, none, 0 },
        { "cabContainer_/cabTypeRightBG_/cabMenuDec2_", typeid (Talven2StateKickButton), { 3, 3, 14, 16 }, P::previousArrow, 2 },
        { "cabContainer_/cabTypeRightBG_/cabMenuInc2_", typeid (Talven2StateKickButton), { 18, 3, 14, 16 }, P::nextArrow, 2 },
        { "cabContainer_/cabOnButton1_#1", typeid (Talven2StateButton), { 7, 26, 20, 20 }, P::phaseToggle, 2 },
        { "cabContainer_/micTypeLeftBG_", typeid (ImageComponent), { 31, 26, 240, 21 }, P::menuBackground, 1 },
        { "cabContainer_/micTypeLeftBG_/micMenu1_", typeid (ComboBoxCustom), { 0, 0, 207, 18 }, none, 0 },
        { "cabContainer_/micTypeLeftBG_/micMenuDec1_", typeid (Talven2StateKickButton), { 207, 3, 14, 16 }, P::previousArrow, 2 },
        { "cabContainer_/micTypeLeftBG_/micMenuInc1_", typeid (Talven2StateKickButton), { 222, 3, 14, 16 }, P::nextArrow, 2 },
        { "cabContainer_/micPhaseButton2_", typeid (Talven2StateButton), { 559, 26, 20, 20 }, P::phaseToggle, 2 },
        { "cabContainer_/micTypeRightBG_", typeid (ImageComponent), { 315, 26, 240, 21 }, P::menuBackground, 1 },
        { "cabContainer_/micTypeRightBG_/micMenu2_", typeid (ComboBoxCustom), { 32, 0, 207, 18 }, none, 0 },
        { "cabContainer_/micTypeRightBG_/micMenuDec2_", typeid (Talven2StateKickButton), { 3, 3, 14, 16 }, P::previousArrow, 2 },
        { "cabContainer_/micTypeRightBG_/micMenuInc2_", typeid (Talven2StateKickButton), { 18, 3, 14, 16 }, P::nextArrow, 2 },
        { "cabContainer_/micAngleButton1_", typeid (Talven2StateButton), { 7, 52, 20, 20 }, P::angleToggle1, 2 },
        { "cabContainer_/micAngleButton2_", typeid (Talven2StateButton), { 559, 52, 20, 20 }, P::angleToggle2, 2 },
        { "cabContainer_/cabMicMonoSliderBG_", typeid (ImageComponent), { 146, 52, 292, 21 }, P::monoBalanceBackground, 1 },
        { "cabContainer_/cabMicMonoSliderBG_/monoPanning_", typeid (TalvenHorizontalSlider), { 0, 0, 292, 9 }, P::sliderThumb, 1 },
        { "cabContainer_/micVolPanLeftBG_", typeid (ImageComponent), { 31, 52, 240, 21 }, P::mic1VolPanBackground, 1 },
        { "cabContainer_/micVolPanLeftBG_/micVol1_", typeid (TalvenHorizontalSlider), { 0, 0, 116, 9 }, P::sliderThumb, 1 },
        { "cabContainer_/micVolPanLeftBG_/micPan1_", typeid (TalvenHorizontalSlider), { 125, 0, 116, 9 }, P::sliderThumb, 1 },
        { "cabContainer_/micVolPanRightBG_", typeid (ImageComponent), { 315, 52, 240, 21 }, P::mic2VolPanBackground, 1 },
        { "cabContainer_/micVolPanRightBG_/micVol2_", typeid (TalvenHorizontalSlider), { 124, 0, 116, 8 }, P::sliderThumb, 1 },
        { "cabContainer_/micVolPanRightBG_/micPan2_", typeid (TalvenHorizontalSlider), { 0, 0, 116, 8 }, P::sliderThumb, 1 },
        { "cabContainer_/cabMicImage_", typeid (ImageComponent), { 279, 5, 28, 35 }, P::cabinetEmblem, 1 },

        { "outputContainer_", typeid (ImageComponent), { 0, 470, 650, 30 }, P::outputBar, 1 },
        { "outputContainer_/autoResamplerButton_", typeid (Talven2StateButton), { 105, 6, 27, 18 }, P::autoResampleButton, 2 },
        { "outputContainer_/irMenu_", typeid (TalvenIrMenu), { 185, 4, 290, 21 }, none, 0 },
        { "outputContainer_/irLoadButton_", typeid (Talven2StateKickButton), { 141, 5, 20, 20 }, P::irLoadButton, 2 },
        { "outputContainer_/irUnloadButton_", typeid (Talven2StateKickButton), { 162, 5, 20, 20 }, P::irUnloadButton, 2 },
        { "outputContainer_/irDecButton_", typeid (Talven2StateKickButton), { 479, 5, 14, 20 }, P::irPreviousArrow, 2 },
        { "outputContainer_/irIncButton_", typeid (Talven2StateKickButton), { 494, 5, 14, 20 }, P::irNextArrow, 2 },
        { "outputContainer_/outputContainer_", typeid (Talven2StateButton), { 518, 6, 27, 18 }, P::limiterButton, 2 },
        { "outputContainer_/outputClipLed_", typeid (TalvenImage), { 558, 9, 12, 12 }, P::clipLight, 2 },
        { "outputContainer_/outputKnob_", typeid (TalvenKnob), { 580, 3, 26, 26 }, P::smallKnob, 51 },
        { "outputContainer_/aboutShowButton_", typeid (Talven2StateKickButton), { 10, 10, 80, 10 }, none, 0 },
    };
    return rows;
}

// Resolves a path one segment at a time from `root`. For "cabContainer_/cabOnButton1_#1" it takes
// cabContainer_, then asks childNamed for name cabOnButton1_ with occurrence 1. A segment without
// "#" uses occurrence 0. The first segment that finds nothing makes the whole lookup nullptr.
juce::Component* find (juce::Component& root, const juce::String& path)
{
    auto* at = &root;
    for (const auto& segment : juce::StringArray::fromTokens (path, "/", ""))
    {
        const auto name = segment.upToFirstOccurrenceOf ("#", false, false);
        const int occurrence = segment.contains ("#") ? segment.fromFirstOccurrenceOf ("#", false, false).getIntValue() : 0;
        at = childNamed (*at, name, occurrence);
        if (at == nullptr)
            return nullptr;
    }
    return at;
}

// A widget of the given class given the picture and the size of `shown`, drawn the
// same way: what `shown` must look like if it holds that picture.
template <typename WidgetType>
juce::Image referenceRendering (juce::Component& shown, const juce::Image& picture, double value)
{
    // A fresh widget of the same class, holding the expected picture and sized to `shown`'s local
    // bounds. Any difference in the rendered pixels must therefore come from the picture.
    WidgetType reference ("reference");
    reference.setImage (picture);
    reference.setBounds (shown.getLocalBounds());
    // Only sliders take the value, so the reference thumb sits where the shown one does. Other
    // classes ignore `value`.
    if constexpr (std::is_base_of_v<juce::Slider, WidgetType>)
        reference.setValue (value, juce::dontSendNotification);
    return render (reference);
}

// Checks that `widget` shows `picture` with `frames` frames.
void expectPicture (juce::Component& widget, P picture, int frames, const char* path)
{
    SCOPED_TRACE (path);
    // Rows with no picture compare against an empty Image. Otherwise the built-in picture is
    // decoded for each check.
    const auto expected = picture == none ? juce::Image() : BuiltInPictures::decode (picture);
    // Strip-based widgets hold the whole strip image and report their frame count, so both are
    // compared directly.
    const auto expectStrip = [&] (const FilmStrip& strip) {
        EXPECT_TRUE (samePixels (strip.stripImage, expected));
        EXPECT_EQ (strip.frameCount, frames);
    };

    // The casts are tried in this order and the first one that succeeds picks the check.
    // Containers and plain images are ImageComponents and must draw their picture centred.
    if (auto* image = dynamic_cast<juce::ImageComponent*> (&widget))
    {
        if (picture == none)
            EXPECT_FALSE (image->getImage().isValid());
        else
            EXPECT_TRUE (samePixels (image->getImage(), expected));
        EXPECT_EQ (image->getImagePlacement().getFlags(), juce::RectanglePlacement::centred);
    }
    else if (auto* knob = dynamic_cast<TalvenKnob*> (&widget))
        expectStrip (knob->getStrip());
    else if (auto* lever = dynamic_cast<TalvenVerticalSwitch*> (&widget))
        expectStrip (lever->getStrip());
    else if (auto* toggle = dynamic_cast<Talven2StateButton*> (&widget))
        expectStrip (toggle->getStrip());
    else if (auto* meter = dynamic_cast<TalvenImage*> (&widget))
        expectStrip (meter->getStrip());
    else if (auto* kick = dynamic_cast<Talven2StateKickButton*> (&widget))
    {
        // A kick button with no picture, as aboutShowButton_ lists, must render blank. The
        // face-size and pixel checks below would otherwise divide by its 0 frames.
        if (picture == none)
        {
            EXPECT_TRUE (ControlTest::isBlank (render (*kick)));
            return;
        }
        // The face is one frame: the picture's full width by its height divided by the frame
        // count, so the frames stack vertically.
        EXPECT_EQ (kick->getFaceSize(), juce::Rectangle<int> (expected.getWidth(), expected.getHeight() / frames));
        EXPECT_TRUE (samePixels (render (*kick), referenceRendering<Talven2StateKickButton> (*kick, expected, 0.0)));
    }
    else if (auto* slider = dynamic_cast<TalvenHorizontalSlider*> (&widget))
        EXPECT_TRUE (samePixels (render (*slider),
                                 referenceRendering<TalvenHorizontalSlider> (*slider, expected, slider->getValue())));
    else
        EXPECT_EQ (picture, none);
}
} // namespace

// Every row must resolve to a widget with its exact class, bounds and picture, and the editor must
// be 650 × 500. ASSERT_NE ends the test at the first path that is not found.
TEST_F (EditorConstruction, EveryWidgetHasItsNameClassBoundsAndPicture)
{
    EditorFixture<> f;
    auto& editor = f.open();
    EXPECT_EQ (editor.getWidth(), 650);
    EXPECT_EQ (editor.getHeight(), 500);

    for (const auto& row : expectedTree())
    {
        SCOPED_TRACE (row.path);
        auto* widget = find (editor, row.path);
        ASSERT_NE (widget, nullptr);
        EXPECT_EQ (std::type_index (typeid (*widget)), row.type);
        EXPECT_EQ (widget->getBounds(), row.bounds);
        expectPicture (*widget, row.picture, row.frames, row.path);
    }

    // Nothing more than the table: every widget and container of the editor is a row.
    int tabled = 0;
    // std::function lets the lambda call itself. It counts every child but descends only into
    // ImageComponents, which is what each container in the table is.
    std::function<void (juce::Component&)> count = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            ++tabled;
            if (dynamic_cast<juce::ImageComponent*> (child) != nullptr)
                count (*child);
        }
    };
    count (editor);
    // The two microphone pads (micSlider1_, micSlider2_) and the five overlays are direct children
    // of the editor that have no row here. With them, the count must equal the rows plus 7, so a
    // stray extra component fails.
    const int pads = 2, overlays = 5;
    EXPECT_EQ (tabled, static_cast<int> (expectedTree().size()) + pads + overlays);
}

TEST_F (EditorConstruction, BackgroundIsDrawnOverTheWholeEditor)
{
    EditorFixture<> f;
    auto& editor = f.open();
    // A cleared 650 × 500 ARGB image. Both sides are converted to RGB before comparing, so alpha
    // differences are ignored.
    juce::Image painted (juce::Image::ARGB, 650, 500, true);
    {
        juce::Graphics g (painted);
        editor.paint (g);
    }
    EXPECT_TRUE (samePixels (painted.convertedToFormat (juce::Image::RGB),
                             BuiltInPictures::decode (PictureId::background).convertedToFormat (juce::Image::RGB)));
}

// The five overlays must be hidden, carry their class and bounds, and follow one another in child
// order after micSlider2_. None of them may start nested modal. The output bar must come after
// both pads, and JUCE paints later children on top.
TEST_F (EditorConstruction, OverlaysAreHiddenChildrenAfterThePadsAndTheOutputBarCoversThePads)
{
    EditorFixture<> f;
    auto& editor = f.open();

    const struct
    {
        const char* name;
        std::type_index type;
        juce::Rectangle<int> bounds;
    } overlays[] = {
        { "aboutContainer_", typeid (TalvenSplashScreen), { 95, 60, 460, 381 } },
        { "savePresetBrowser_", typeid (TalvenSaltmeranPresetBrowser), { 50, 50, 550, 400 } },
        { "overwritePresetComponent_", typeid (TalvenSaltmeranOverwriteComponent), { 82, 150, 486, 200 } },
        { "irBrowser_", typeid (TalvenSaltmeranIrBrowser), { 50, 50, 550, 400 } },
        { "alert_", typeid (TalvenAlertComponent), { 82, 150, 486, 200 } },
    };
    // The starting index is the second pad's, so every overlay must sit above it and above the
    // overlay listed before it.
    int previous = editor.getIndexOfChildComponent (&editor.widget (EditorWidget::micSlider2));
    for (const auto& overlay : overlays)
    {
        SCOPED_TRACE (overlay.name);
        auto* child = childNamed (editor, overlay.name);
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (std::type_index (typeid (*child)), overlay.type);
        EXPECT_EQ (child->getBounds(), overlay.bounds);
        EXPECT_FALSE (child->isVisible());
        EXPECT_GT (editor.getIndexOfChildComponent (child), previous);
        previous = editor.getIndexOfChildComponent (child);
    }
    EXPECT_EQ (editor.savePresetBrowser().nestedModal, 0);
    EXPECT_EQ (editor.irBrowser().nestedModal, 0);
    EXPECT_EQ (editor.overwritePresetComponent().nestedModal, 0);
    EXPECT_EQ (editor.alert().nestedModal, 0);

    const int outputBar = editor.getIndexOfChildComponent (childNamed (editor, "outputContainer_"));
    EXPECT_GT (outputBar, editor.getIndexOfChildComponent (childNamed (editor, "micSlider1_")));
    EXPECT_GT (outputBar, editor.getIndexOfChildComponent (childNamed (editor, "micSlider2_")));
}

TEST_F (EditorConstruction, RaisesTheRefreshFlagsButNotTheImpulseResponsePathsAndRunsTheTimer)
{
    EditorFixture<> f;
    // The flags are cleared before the editor is built directly rather than through open().
    // Whatever is raised below was therefore raised by the constructor itself, before any timer
    // tick.
    clearFlags (f.processor);
    auto editor = std::make_unique<HollowmereSaltmeranAudioProcessorEditor> (f.processor);

    EXPECT_TRUE (editor->isTimerRunning());
    // A 50 ms tick. The eight refresh flags must be raised, while irPathChanged and
    // skipIrPathUpdate stay false and one preset-name refresh waits with a count of 0.
    EXPECT_EQ (editor->getTimerInterval(), 50);
    auto& p = f.processor;
    for (auto* flag : { &p.presetJustLoaded, &p.parametersChanged, &p.channelChanged, &p.cabinet1Changed,
                        &p.cabinet2Changed, &p.cabinetModeChanged, &p.mic1Changed, &p.mic2Changed })
        EXPECT_TRUE (flag->load());
    EXPECT_FALSE (p.irPathChanged.load());
    EXPECT_FALSE (editor->skipIrPathUpdate);
    EXPECT_TRUE (editor->presetNameRefreshPending);
    EXPECT_EQ (editor->presetNameRefreshCount, 0);
}

TEST_F (EditorConstruction, WidgetsStartFromTheStoredValuesAndTheFirstTickSetsTheRest)
{
    EditorFixture<> f;
    auto& p = f.processor;
    // These are stored before the editor opens. The knob, the switch and the channel menu must
    // show them at once: 1.0 on inChannel is the last of its four items, "Stereo".
    setParameter (p, ampGain, 0.25f);
    setParameter (p, gateOn, 1.0f);
    setParameter (p, inChannel, 1.0f);
    setParameter (p, micVol1, 0.3f);
    setParameter (p, micPan2, 0.7f);
    auto& editor = f.open();

    EXPECT_DOUBLE_EQ (f.get<juce::Slider> (EditorWidget::ampGainKnob).getValue(), 0.25);
    EXPECT_TRUE (f.get<juce::Button> (EditorWidget::gateOnSwitch).getToggleState());
    EXPECT_EQ (f.get<ComboBoxCustom> (EditorWidget::inChannelMenu).getText(), "Stereo");
    // The volume and pan sliders wait for the first tick.
    EXPECT_DOUBLE_EQ (f.get<juce::Slider> (EditorWidget::micVol1).getValue(), 0.0);
    // Only the tick carries the stored 0.3 and 0.7 into the volume and pan sliders.
    f.tick();
    EXPECT_NEAR (f.get<juce::Slider> (EditorWidget::micVol1).getValue(), 0.3, 1e-6);
    EXPECT_NEAR (f.get<juce::Slider> (EditorWidget::micPan2).getValue(), 0.7, 1e-6);
    (void) editor;
}

// The balance row takes the stored value to its own step; that rounding is no change:
// opening the editor tells the host nothing and leaves the stored value as it was.
TEST_F (EditorConstruction, OpeningTellsTheHostNothingAndKeepsTheStoredBalance)
{
    // Includes values off a round step, such as 0.123457 and 0.999996, as well as both ends. The
    // slider may show each one within 0.5e-5, but the stored float must stay bit-equal and the
    // host listener must record no event.
    for (const float stored : { 0.5f, 0.8f, 0.123457f, 0.0f, 1.0f, 0.999996f })
    {
        SCOPED_TRACE (stored);
        EditorFixture<> f;
        setParameter (f.processor, micRatio, stored);
        f.processor.addListener (&f.host);
        f.open();
        f.settle();
        EXPECT_EQ (f.host.events, std::vector<HostEvent> {});
        EXPECT_EQ (parameter (f.processor, micRatio), stored);
        EXPECT_NEAR (f.get<juce::Slider> (EditorWidget::monoPanning).getValue(), stored, 0.5e-5);
    }
}

// For channel 0 and 1 in turn, the A/B button is on only for channel 1. The copy button must
// render exactly like a reference holding copyButtonB for channel 1, or copyButtonA for channel 0.
TEST_F (EditorConstruction, ChannelBActiveTurnsTheABButtonOnWithTheChannelBCopyFace)
{
    for (const int channel : { 0, 1 })
    {
        SCOPED_TRACE (channel);
        EditorFixture<> f;
        f.processor.setActiveChannel (channel);
        f.open();
        auto& copy = f.get<Talven2StateKickButton> (EditorWidget::presetCopyButton);
        EXPECT_EQ (f.get<juce::Button> (EditorWidget::presetABButton).getToggleState(), channel == 1);
        const auto face = BuiltInPictures::decode (channel == 1 ? PictureId::copyButtonB : PictureId::copyButtonA);
        EXPECT_TRUE (samePixels (render (copy), referenceRendering<Talven2StateKickButton> (copy, face, 0.0)));
    }
}

// A pad shows only while its cabinet switch is above 0. A cabIrType above 0 shows the two
// volume/pan rows and hides the mono balance row; at 0 it is the other way round.
TEST_F (EditorConstruction, CabinetSwitchesDecideWhichPadsAndRowsShow)
{
    const struct
    {
        float cabOn1Value, cabOn2Value, cabIrTypeValue;
    } cases[] = { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        EditorFixture<> f;
        setParameter (f.processor, cabOn1, c.cabOn1Value);
        setParameter (f.processor, cabOn2, c.cabOn2Value);
        setParameter (f.processor, cabIrType, c.cabIrTypeValue);
        f.open();
        const bool stereo = c.cabIrTypeValue > 0.0f;
        EXPECT_EQ (f.get (EditorWidget::micSlider1).isVisible(), c.cabOn1Value > 0.0f);
        EXPECT_EQ (f.get (EditorWidget::micSlider2).isVisible(), c.cabOn2Value > 0.0f);
        EXPECT_EQ (f.get (EditorWidget::cabMicMonoSliderBG).isVisible(), ! stereo);
        EXPECT_EQ (f.get (EditorWidget::micVolPanLeftBG).isVisible(), stereo);
        EXPECT_EQ (f.get (EditorWidget::micVolPanRightBG).isVisible(), stereo);
    }
}

//==============================================================================
namespace
{
// Expected placement of both pads for one microphone and angle: the bounds of micSlider1_ and
// micSlider2_, the first pad's hit-box size, and the second pad's hit-box width. Both pads share
// the hit-box height.
struct PadCase
{
    int microphone;
    bool angled;
    juce::Rectangle<int> first, second;
    int knobWidth, knobHeight, secondKnobWidth;
};

// The placements as the microphone pictures need them.
const PadCase padCases[] = {
    { 1, false, { 0, 277, 291, 223 }, { 359, 277, 291, 223 }, 81, 140, 81 },
    { 1, true, { -30, 277, 303, 229 }, { 377, 277, 273, 229 }, 93, 120, 93 },
    { 2, false, { 0, 276, 292, 224 }, { 358, 276, 292, 224 }, 82, 150, 82 },
    { 2, true, { -50, 276, 326, 230 }, { 376, 276, 274, 230 }, 116, 140, 114 },
    { 3, false, { 0, 256, 295, 244 }, { 354, 256, 296, 244 }, 85, 150, 85 },
    { 3, true, { -18, 256, 295, 244 }, { 372, 256, 296, 244 }, 85, 150, 85 },
    { 4, false, { 0, 254, 295, 246 }, { 354, 254, 296, 246 }, 85, 150, 85 },
    { 4, true, { -18, 254, 295, 246 }, { 372, 254, 296, 246 }, 85, 150, 85 },
};

// The pad drawn as it must look with the strip of `microphone`, `pad` and angle.
juce::Image expectedPad (TalvenMicSlider& shown, int microphone, int pad, bool angled)
{
    // A reference pad that copies the shown pad's bounds, hit-box size and pad position and takes
    // the default area, so only the strip for `microphone`, `pad` and angle can make the pixels
    // differ. The second argument to setImage is true only for pad 1.
    TalvenMicSlider reference ("reference");
    reference.setImage (MicPadImages::acquire()->strip (microphone, pad, angled), pad == 1);
    reference.setBounds (shown.getBounds());
    reference.setKnobSize (shown.getHitBox().getWidth(), shown.getHitBox().getHeight());
    reference.setDefaultArea();
    reference.setX (shown.padX);
    reference.setY (shown.padY);
    return render (reference);
}
} // namespace

// Both microphone types and both angles are set alike for each case. mixAxis1 0.4 and micDistance2
// 0.6 must come through as the first pad's padX and the second pad's padY. An angled pad may start
// left of the editor, e.g. microphone 2 at x = -50. The area is 210 × 120 in every case.
TEST_F (EditorConstruction, PadsTakeStripBoundsAndHitBoxOfTheirMicrophoneAndAngle)
{
    for (const auto& c : padCases)
    {
        SCOPED_TRACE ("microphone " + std::to_string (c.microphone) + (c.angled ? " angled" : ""));
        EditorFixture<> f;
        // The microphone as a stored value decodes: item k of 4 is k / 3.
        const float micValue = static_cast<float> (c.microphone - 1) / 3.0f;
        for (int index : { micType1, micType2 })
            setParameter (f.processor, index, micValue);
        for (int index : { micAngle1, micAngle2 })
            setParameter (f.processor, index, c.angled ? 1.0f : 0.0f);
        setParameter (f.processor, mixAxis1, 0.4f);
        setParameter (f.processor, micDistance2, 0.6f);
        f.open();

        auto& first = f.get<TalvenMicSlider> (EditorWidget::micSlider1);
        auto& second = f.get<TalvenMicSlider> (EditorWidget::micSlider2);
        EXPECT_EQ (first.getBounds(), c.first);
        EXPECT_EQ (second.getBounds(), c.second);
        EXPECT_EQ (first.getHitBox().getWidth(), c.knobWidth);
        EXPECT_EQ (first.getHitBox().getHeight(), c.knobHeight);
        EXPECT_EQ (second.getHitBox().getWidth(), c.secondKnobWidth);
        EXPECT_EQ (second.getHitBox().getHeight(), c.knobHeight);
        EXPECT_EQ (first.getArea(), juce::Rectangle<int> (0, 0, 210, 120));
        EXPECT_EQ (second.getArea(), juce::Rectangle<int> (0, 0, 210, 120));
        EXPECT_NEAR (first.padX, 0.4f, 1.0e-5f);
        EXPECT_NEAR (second.padY, 0.6f, 1.0e-5f);
        EXPECT_TRUE (samePixels (render (first), expectedPad (first, c.microphone, 1, c.angled)));
        EXPECT_TRUE (samePixels (render (second), expectedPad (second, c.microphone, 2, c.angled)));
    }
}

TEST_F (EditorConstruction, AMicrophoneOutsideTheTableLeavesThePadAsItWas)
{
    EditorFixture<> f;
    auto& editor = f.open();
    auto& pad = f.get<TalvenMicSlider> (EditorWidget::micSlider1);
    const auto before = pad.getBounds();
    const auto pixels = render (pad);
    // 0, 5 and -1 all lie outside microphones 1 to 4, so each call must leave the pad's bounds and
    // rendered pixels exactly as captured before.
    for (int microphone : { 0, 5, -1 })
        editor.setMicPadImage (microphone, true, true);
    EXPECT_EQ (pad.getBounds(), before);
    EXPECT_TRUE (samePixels (render (pad), pixels));
}

// Every knob must have double-click return enabled. The returns are compared for exact equality:
// 0.5 for most, 0.0 for the gate threshold, and for gate attack and decay the double value of the
// float 0.1f.
TEST_F (EditorConstruction, KnobsReturnToTheirDoubleClickValues)
{
    EditorFixture<> f;
    f.open();
    const struct
    {
        EditorWidget knob;
        double value;
    } knobs[] = {
        { EditorWidget::inputKnob, 0.5 },     { EditorWidget::gateThrKnob, 0.0 },
        { EditorWidget::gateAttKnob, 0.10000000149011612 }, { EditorWidget::gateDecKnob, 0.10000000149011612 },
        { EditorWidget::ampGainKnob, 0.5 },   { EditorWidget::ampLowKnob, 0.5 },
        { EditorWidget::ampMidKnob, 0.5 },    { EditorWidget::ampHighKnob, 0.5 },
        { EditorWidget::ampPresKnob, 0.5 },   { EditorWidget::ampMasterKnob, 0.5 },
        { EditorWidget::fxSpeedKnob, 0.5 },   { EditorWidget::fxDepthKnob, 0.5 },
        { EditorWidget::fxReverbKnob, 0.5 },  { EditorWidget::outputKnob, 0.5 },
    };
    for (const auto& k : knobs)
    {
        auto& knob = f.get<juce::Slider> (k.knob);
        SCOPED_TRACE (knob.getName().toStdString());
        EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
        EXPECT_EQ (knob.getDoubleClickReturnValue(), k.value);
    }
}

TEST_F (EditorConstruction, MenusShowTheirItemsAndTheStoredFiles)
{
    EditorFixture<> f;
    f.open();
    const struct
    {
        EditorWidget box;
        std::vector<const char*> items;
    } menus[] = {
        { EditorWidget::inChannelMenu, { "Input L", "Input R", "Sum L+R", "Stereo" } },
        { EditorWidget::cabMenu1, { "Black Tolex (2 x 12)", "Red Tolex (1 x 12)", "Blonde Vintage (1 x 10)", "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" } },
        { EditorWidget::cabMenu2, { "Black Tolex (2 x 12)", "Red Tolex (1 x 12)", "Blonde Vintage (1 x 10)", "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" } },
        { EditorWidget::micMenu1, { "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" } },
        { EditorWidget::micMenu2, { "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" } },
    };
    for (const auto& menu : menus)
    {
        auto& box = f.get<ComboBoxCustom> (menu.box);
        SCOPED_TRACE (box.getName().toStdString());
        // ASSERT, because the item loop below indexes `items` by the box's own count.
        ASSERT_EQ (box.getNumItems(), static_cast<int> (menu.items.size()));
        for (int i = 0; i < box.getNumItems(); ++i)
        {
            EXPECT_EQ (box.getItemText (i), juce::String (menu.items[static_cast<std::size_t> (i)]));
            // Item ids run from 1, so item 0 has id 1.
            EXPECT_EQ (box.getItemId (i), i + 1);
        }
        // Each box has empty placeholder text, white text, a fully transparent background and
        // outline, and a centred label.
        EXPECT_EQ (box.getTextWhenNothingSelected(), "");
        EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId).getAlpha(), 0);
        EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId).getAlpha(), 0);
        EXPECT_EQ (box.getLabel().getJustificationType(), juce::Justification::centred);
    }

    auto& presetMenu = f.get<TalvenSaltmeranPresetMenu> (EditorWidget::presetMenu);
    // The preset menu is rooted at the fixture's preset folder, lists "*.tsp" files and starts on
    // the processor's preset path in a 13-point font. The IR menu lists "*.wav" and shows a
    // centred placeholder.
    EXPECT_EQ (presetMenu.getRootFolder(), f.presets.get().getFullPathName());
    EXPECT_EQ (presetMenu.getWildcard(), "*.tsp");
    EXPECT_EQ (presetMenu.getCurrentFile(), f.processor.getPresetPath());
    EXPECT_EQ (presetMenu.getFont().getHeight(), 13.0f);
    auto& irMenu = f.get<TalvenIrMenu> (EditorWidget::irMenu);
    EXPECT_EQ (irMenu.getWildcard(), "*.wav");
    EXPECT_EQ (irMenu.getText(), "(Load Impulse Response...)");
    EXPECT_EQ (irMenu.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (f.get<juce::Button> (EditorWidget::autoResamplerButton).getTooltip(), "IR Auto Resample");
}

// The combo-box label font, the popup-menu font and the slider popup font must all use the
// built-in typeface. This is checked by its name.
TEST_F (EditorConstruction, TextIsSetInTheBuiltInTypeface)
{
    EditorFixture<> f;
    auto& editor = f.open();
    auto& laf = editor.getLookAndFeel();
    const auto expected = BuiltInTypeface::get()->getName();
    auto& box = f.get<ComboBoxCustom> (EditorWidget::cabMenu1);
    EXPECT_EQ (box.getLookAndFeel().getLabelFont (box.getLabel()).getTypefacePtr()->getName(), expected);
    EXPECT_EQ (laf.getPopupMenuFont().getTypefacePtr()->getName(), expected);
    EXPECT_EQ (laf.getSliderPopupFont (f.get<juce::Slider> (EditorWidget::fxSpeedKnob)).getTypefacePtr()->getName(), expected);

    // The tooltip holds its text on one line and stays inside the screen.
    const juce::String tip ("IR Auto Resample");
    // The width "IR Auto Resample" takes in the 13-point built-in font. The tooltip box must be
    // wider than that but by less than 20, so the text stays on one line.
    const float textWidth = BuiltInTypeface::font (13.0f).getStringWidthFloat (tip);
    const juce::Rectangle<int> screen (0, 0, 800, 600);
    const auto bounds = laf.getTooltipBounds (tip, { 100, 100 }, screen);
    EXPECT_GT (static_cast<float> (bounds.getWidth()), textWidth);
    EXPECT_LT (static_cast<float> (bounds.getWidth()), textWidth + 20.0f);
    // A tip requested at (100, 100) must lie below and to the right of that point.
    EXPECT_GT (bounds.getX(), 100);
    EXPECT_GT (bounds.getY(), 100);
    // Requested near the bottom-right corner of an 800 × 600 screen, the tip must still fit inside
    // it.
    EXPECT_TRUE (screen.contains (laf.getTooltipBounds (tip, { 795, 595 }, screen)));
}
