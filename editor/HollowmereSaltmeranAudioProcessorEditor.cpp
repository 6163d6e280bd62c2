/*
 * Builds the plugin's editor from the EditorLayout table and turns widget events into processor
 * parameter changes. Each row is created by WidgetFactory, stored in widgets at the slot of its
 * EditorWidget id, parented and sized, and registered as a listener. Listener callbacks map a
 * component back to its row through idOf, which is a linear search, and send values to the
 * processor. One-off changes from menus, buttons and stepping are wrapped in host gestures through
 * gestures, while slider drags open and close their gestures around the value changes. Preset and
 * IR file work goes to EditorFileActions, which holds references to the overlay dialogs, so those
 * dialogs are created before it and destroyed after it. Construction ends by raising the
 * processor's change flags and starting the refresh timer.
 */
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"

#include "editor/actions/EditorFileActions.h"
#include "editor/controls/ControlRange.h"
#include "editor/controls/FilmStrip.h"
#include "editor/controls/Talven2StateKickButton.h"
#include "editor/controls/TalvenMicSlider.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/dialogs/TalvenSplashScreen.h"
#include "editor/layout/MicPadLayout.h"
#include "editor/layout/WidgetFactory.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "editor/resources/BuiltInTypeface.h"
#include "processor/BuiltInPictures.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

namespace
{
using W = EditorWidget;

// Font height shared by the preset menu and the IR menu.
constexpr float menuFontHeight = 13.0f;

// Kinds that buildWidget and sliderValueChanged treat as juce::Slider. A micPad is included here,
// but buildWidget skips it when adding listeners because createPads registers the pads.
bool isSlider (WidgetClass kind) noexcept
{
    return kind == WidgetClass::knob || kind == WidgetClass::fxSpeedKnob || kind == WidgetClass::verticalSwitch
        || kind == WidgetClass::horizontalSlider || kind == WidgetClass::micPad;
}

// Kinds that buildWidget casts to juce::Button so it can receive buttonClicked.
bool isButton (WidgetClass kind) noexcept
{
    return kind == WidgetClass::toggleButton || kind == WidgetClass::kickButton;
}

// The dialogs and the about box, hidden until an action shows them.
struct OverlayPlace
{
    const char* name;
    WidgetBounds bounds;
};
// The two browsers share one rectangle, and the overwrite box and the alert share another.
constexpr OverlayPlace aboutPlace { "aboutContainer_", { 95, 60, 460, 381 } };
constexpr OverlayPlace savePresetPlace { "savePresetBrowser_", { 50, 50, 550, 400 } };
constexpr OverlayPlace overwritePlace { "overwritePresetComponent_", { 82, 150, 486, 200 } };
constexpr OverlayPlace irBrowserPlace { "irBrowser_", { 50, 50, 550, 400 } };
constexpr OverlayPlace alertPlace { "alert_", { 82, 150, 486, 200 } };

juce::Rectangle<int> rectangle (const WidgetBounds& b)
{
    return { b.x, b.y, b.width, b.height };
}

// Adds the overlay as a hidden child, since addChildComponent does not make it visible, and places
// it. The overlay must already exist. The reference is returned so the caller can go on to
// configure it.
template <typename OverlayType>
OverlayType& addOverlay (juce::Component& parent, std::unique_ptr<OverlayType>& overlay, const OverlayPlace& place)
{
    parent.addChildComponent (overlay.get());
    overlay->setBounds (rectangle (place.bounds));
    return *overlay;
}
} // namespace

//==============================================================================
HollowmereSaltmeranAudioProcessorEditor::HollowmereSaltmeranAudioProcessorEditor (HollowmereSaltmeranAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      gestures (p)
{
    // A TooltipWindow built with a null parent sits on the desktop rather than inside the editor,
    // so it does not inherit the editor's LookAndFeel and is given it explicitly.
    setLookAndFeel (&lookAndFeel);
    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
    tooltipWindow->setLookAndFeel (&lookAndFeel);

    backgroundImage = BuiltInPictures::decode (PictureId::background);
    const auto& backgroundInfo = pictureInfo (PictureId::background);
    // If the background fails to decode, the editor still takes the size recorded for that
    // picture, and paint then draws nothing.
    setSize (backgroundImage.isValid() ? backgroundImage.getWidth() : backgroundInfo.width,
             backgroundImage.isValid() ? backgroundImage.getHeight() : backgroundInfo.height);

    // This may be null. setMicPadImage then leaves the pads as they are.
    micPadStrips = processor.micPadImages();

    // Rows are built in table order, and a row's parent is looked up with widget(row.parent), so a
    // parent row must come before its children. The special widgets and pads are set up only after
    // every row exists.
    for (const auto* row = EditorLayout::begin(); row != EditorLayout::end(); ++row)
        buildWidget (*row);
    configureSpecialWidgets();
    createPads();

    // The output bar covers the lower part of the pads.
    widget (W::outputContainer).toFront (false);
    // Pad visibility is set after createPads, and it depends on the cabinet on/off parameters.
    updateCabinetWidgets();

    // Overlays are added after all widgets so they sit above them. They must exist before the
    // actions object, which takes references to them.
    createOverlays();
    actions = std::make_unique<EditorFileActions> (
        processor, EditorFileActions::Widgets { presetMenu(), irMenu(), *savePresetBrowser_, *overwritePresetComponent_,
                                                *irBrowser_, *alert_, skipIrPathUpdate });

    raiseRefreshFlags();
    startTimer (refreshIntervalMs);
}

// Teardown runs in dependency order. The timer stops before any child goes. actions goes before
// the overlays it references. Widgets are released newest first, so children are released before
// the earlier-built parents they were added to. The LookAndFeel is detached last, before the
// lookAndFeel member is destroyed.
HollowmereSaltmeranAudioProcessorEditor::~HollowmereSaltmeranAudioProcessorEditor()
{
    // A drag still held when the editor closes ends here for the host; what the
    // widgets report while they go is no longer passed on.
    gestures.close();
    stopTimer();
    actions.reset();
    alert_.reset();
    irBrowser_.reset();
    overwritePresetComponent_.reset();
    savePresetBrowser_.reset();
    aboutContainer_.reset();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        it->reset();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void HollowmereSaltmeranAudioProcessorEditor::buildWidget (const WidgetRow& row)
{
    // Any widget already held in this slot is replaced.
    auto& slot = widgets[static_cast<std::size_t> (row.id)];
    slot = WidgetFactory::create (row);
    auto& component = *slot;

    // W::editor as a parent means the editor itself. Any other parent is a widget built by an
    // earlier row.
    auto& parent = row.parent == W::editor ? static_cast<juce::Component&> (*this) : widget (row.parent);
    if (row.visible)
        parent.addAndMakeVisible (component);
    else
        parent.addChildComponent (component);
    component.setBounds (rectangle (row.bounds));
    WidgetFactory::dress (component, row);

    // The pads and the balance and volume/pan rows take their values elsewhere.
    if (row.parameter != noParameter && row.kind != WidgetClass::horizontalSlider && row.kind != WidgetClass::micPad)
        WidgetFactory::showValue (component, row, parameterValue (row.parameter));

    // A negative doubleClickValue means the row has no double-click reset. Otherwise the row is
    // assumed to be a slider.
    if (row.doubleClickValue >= 0.0)
        static_cast<juce::Slider&> (component).setDoubleClickReturnValue (true, row.doubleClickValue);

    // Exactly one listener kind is added per row. The pads are left out here because createPads
    // adds them.
    if (row.kind == WidgetClass::comboBox)
        static_cast<ComboBoxCustom&> (component).addListener (this);
    else if (row.kind == WidgetClass::presetMenu || row.kind == WidgetClass::irMenu)
        static_cast<juce::Label&> (component).addListener (this);
    else if (isButton (row.kind))
        static_cast<juce::Button&> (component).addListener (this);
    else if (isSlider (row.kind) && row.kind != WidgetClass::micPad)
        static_cast<juce::Slider&> (component).addListener (this);
}

void HollowmereSaltmeranAudioProcessorEditor::configureSpecialWidgets()
{
    // Any active channel other than 0 counts as channel B for the A/B toggle and the copy button
    // face.
    const bool channelB = processor.getActiveChannel() != 0;
    widgetAs<juce::Button> (W::presetABButton).setToggleState (channelB, juce::dontSendNotification);
    showCopyFace (channelB);
    // Set without notification, so buttonClicked does not run and the panel flag is not written
    // back.
    widgetAs<juce::Button> (W::cabsetButton).setToggleState (processor.cabinetPanelVisible.load(), juce::dontSendNotification);

    auto& presets = presetMenu();
    presets.setRootFolder (processor.getPresetsFolder().getFullPathName());
    presets.setWildcard ("*.tsp");
    presets.setCurrentFile (processor.getPresetPath());
    presets.setFont (BuiltInTypeface::font (menuFontHeight));

    auto& responses = irMenu();
    responses.setWildcard ("*.wav");
    responses.setIrFile (processor.getIrPath());
    responses.setJustificationType (juce::Justification::centred);
    responses.setFont (BuiltInTypeface::font (menuFontHeight));

    // The speed knob shows its value in a popup parented to the editor.
    widgetAs<juce::Slider> (W::fxSpeedKnob).setPopupDisplayEnabled (true, false, this);
    widgetAs<juce::Slider> (W::ampTypeSwitch).setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    widgetAs<juce::Button> (W::autoResamplerButton).setTooltip ("IR Auto Resample");

    // The balance row reports its value back once the message loop runs, so a value
    // the slider had to adjust reaches the processor (one it only rounded to its step
    // is no change: see sliderValueChanged).
    widgetAs<juce::Slider> (W::monoPanning).setValue (parameterValue (micRatio), juce::sendNotificationAsync);
}

void HollowmereSaltmeranAudioProcessorEditor::createPads()
{
    const std::pair<W, W> pads[] = { { W::micSlider1, W::micMenu1 }, { W::micSlider2, W::micMenu2 } };
    const W angleButtons[] = { W::micAngleButton1, W::micAngleButton2 };
    // Pad i shows the X/Y pair at row.parameter and row.parameter + 1. Its picture follows the
    // matching mic menu's selected id and angle toggle, and i == 0 selects the first pad.
    for (int i = 0; i < 2; ++i)
    {
        const auto& row = EditorLayout::row (pads[i].first);
        auto& pad = widgetAs<TalvenMicSlider> (row.id);
        pad.setX (parameterValue (row.parameter));
        pad.setY (parameterValue (row.parameter + 1));
        setMicPadImage (widgetAs<ComboBoxCustom> (pads[i].second).getSelectedId(),
                        widgetAs<juce::Button> (angleButtons[i]).getToggleState(), i == 0);
        pad.addListener (this);
    }
}

void HollowmereSaltmeranAudioProcessorEditor::createOverlays()
{
    aboutContainer_ = std::make_unique<TalvenSplashScreen> (aboutPlace.name);
    addOverlay (*this, aboutContainer_, aboutPlace);

    savePresetBrowser_ = std::make_unique<TalvenSaltmeranPresetBrowser> (
        savePresetPlace.name, processor.getPresetsFolder(), "*.tsp", &processor, &presetMenu());
    // Every dialog except the about box is set up for nested modality. The about box only receives
    // its version text when shown.
    addOverlay (*this, savePresetBrowser_, savePresetPlace).setNestedModal (0);

    overwritePresetComponent_ = std::make_unique<TalvenSaltmeranOverwriteComponent> (overwritePlace.name, &processor, &presetMenu());
    addOverlay (*this, overwritePresetComponent_, overwritePlace).setNestedModal (0);

    irBrowser_ = std::make_unique<TalvenSaltmeranIrBrowser> (
        irBrowserPlace.name, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), "*.wav", &processor, &irMenu());
    addOverlay (*this, irBrowser_, irBrowserPlace).setNestedModal (0);

    alert_ = std::make_unique<TalvenAlertComponent> (alertPlace.name);
    addOverlay (*this, alert_, alertPlace).setNestedModal (0);
}

// Marks every change flag on the processor, plus the editor's own preset-name refresh with its
// counter at zero, so each of these is seen as changed. The constructor calls this just before
// starting the timer.
void HollowmereSaltmeranAudioProcessorEditor::raiseRefreshFlags()
{
    skipIrPathUpdate = false;
    processor.presetJustLoaded = true;
    processor.parametersChanged = true;
    processor.channelChanged = true;
    processor.cabinet1Changed = true;
    processor.cabinet2Changed = true;
    processor.cabinetModeChanged = true;
    processor.mic1Changed = true;
    processor.mic2Changed = true;
    presetNameRefreshPending = true;
    presetNameRefreshCount = 0;
}

//==============================================================================
void HollowmereSaltmeranAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The background is scaled to the editor's full size. An invalid image leaves the area
    // unpainted.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage.getWidth(),
                     backgroundImage.getHeight());
}

void HollowmereSaltmeranAudioProcessorEditor::updateCabinetModeWidgets (float cabIrTypeValue)
{
    // Any cabIrType value above 0 counts as stereo. Stereo hides the mono balance background and
    // shows the left and right volume/pan backgrounds, and mono does the opposite.
    const bool stereo = cabIrTypeValue > 0.0f;
    widget (W::cabMicMonoSliderBG).setVisible (! stereo);
    widget (W::micVolPanLeftBG).setVisible (stereo);
    widget (W::micVolPanRightBG).setVisible (stereo);
}

void HollowmereSaltmeranAudioProcessorEditor::updateCabinetWidgets()
{
    // A pad is visible only while its cabinet's on parameter is above 0.
    widget (W::micSlider1).setVisible (parameterValue (cabOn1) > 0.0f);
    widget (W::micSlider2).setVisible (parameterValue (cabOn2) > 0.0f);
    updateCabinetModeWidgets (parameterValue (cabIrType));
}

void HollowmereSaltmeranAudioProcessorEditor::setMicPadImage (int micType, bool angled, bool firstPad)
{
    // With no placement for this mic/angle/pad combination, or no strips, the pad keeps its
    // current image, bounds and knob size.
    const auto* placement = MicPadLayout::placementFor (micType, angled, firstPad);
    if (placement == nullptr || micPadStrips == nullptr)
        return;

    auto& pad = widgetAs<TalvenMicSlider> (firstPad ? W::micSlider1 : W::micSlider2);
    // Strip number 1 or 2 picks the pad's image set within the mic type's strips.
    pad.setImage (micPadStrips->strip (micType, firstPad ? 1 : 2, angled), firstPad);
    pad.setBounds (rectangle (placement->bounds));
    pad.setKnobSize (placement->knobWidth, placement->knobHeight);
    pad.setDefaultArea();
}

//==============================================================================
EditorWidget HollowmereSaltmeranAudioProcessorEditor::idOf (const juce::Component* component) const noexcept
{
    // Returns EditorWidget::count for a component that is not in the table, and every caller
    // checks for that value.
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i].get() == component)
            return static_cast<EditorWidget> (i);
    return EditorWidget::count;
}

float HollowmereSaltmeranAudioProcessorEditor::parameterValue (int index) const
{
    // The processor's value goes through ControlValue::unit before any widget sees it.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return ControlValue::unit (processor.getParameter (index));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// Sends the value without a gesture of its own. The pad and slider paths rely on the drag gesture
// opened in sliderDragStarted.
void HollowmereSaltmeranAudioProcessorEditor::sendParameter (int index, float value)
{
    processor.setParameterNotifyingHostValue (index, value);
}

void HollowmereSaltmeranAudioProcessorEditor::sendParameterGesture (int index, float value)
{
    // Brackets a single change in begin and end for the host.
    gestures.around (index, [&] { sendParameter (index, value); });
}

void HollowmereSaltmeranAudioProcessorEditor::showParameterValue (const WidgetRow& row)
{
    auto& component = widget (row.id);
    // A pad shows two parameters, X at row.parameter and Y at the next index.
    if (row.kind == WidgetClass::micPad)
    {
        auto& pad = static_cast<TalvenMicSlider&> (component);
        pad.setX (parameterValue (row.parameter));
        pad.setY (parameterValue (row.parameter + 1));
        return;
    }
    WidgetFactory::showValue (component, row, parameterValue (row.parameter));
}

TalvenSaltmeranPresetMenu& HollowmereSaltmeranAudioProcessorEditor::presetMenu() const noexcept
{
    return widgetAs<TalvenSaltmeranPresetMenu> (W::presetMenu);
}

TalvenIrMenu& HollowmereSaltmeranAudioProcessorEditor::irMenu() const noexcept
{
    return widgetAs<TalvenIrMenu> (W::irMenu);
}

//==============================================================================
const WidgetRow* HollowmereSaltmeranAudioProcessorEditor::parameterRowOf (const juce::Component* component) const noexcept
{
    // Returns null both for components outside the table and for rows with no parameter.
    const auto id = idOf (component);
    if (id == EditorWidget::count)
        return nullptr;
    const auto& row = EditorLayout::row (id);
    return row.parameter == noParameter ? nullptr : &row;
}

void HollowmereSaltmeranAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    const auto* found = parameterRowOf (slider);
    if (found == nullptr)
        return;
    const auto& row = *found;

    if (row.kind == WidgetClass::micPad)
    {
        // The pad's slider value means nothing: it reports its two positions.
        const auto& pad = static_cast<const TalvenMicSlider&> (*slider);
        // Both pad axes are sent in the same callback, X to row.parameter and Y to row.parameter +
        // 1.
        sendParameter (row.parameter, pad.padX);
        sendParameter (row.parameter + 1, pad.padY);
        return;
    }
    // A knob or slider showing the stored value rounded to its own step has changed
    // nothing: the host hears nothing, and the stored value keeps its precision.
    const double value = slider->getValue();
    // Only knobs, the speed knob and horizontal sliders are filtered this way. The comparison is
    // exact equality on doubles, and switches and pads always send.
    const bool fineSteps = row.kind == WidgetClass::knob || row.kind == WidgetClass::fxSpeedKnob
                           || row.kind == WidgetClass::horizontalSlider;
    if (fineSteps && ControlRange::onFineStep (parameterValue (row.parameter)) == value)
        return;
    sendParameter (row.parameter, static_cast<float> (value));
}

// The framework's sliders report a drag from mouse-down to mouse-up, and also wrap a
// double-click reset and a wheel step, as a drag; the pads report their own.
void HollowmereSaltmeranAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    forEachDraggedParameter (slider, &ParameterGestures::begin);
}

void HollowmereSaltmeranAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    forEachDraggedParameter (slider, &ParameterGestures::end);
}

void HollowmereSaltmeranAudioProcessorEditor::forEachDraggedParameter (juce::Slider* slider,
                                                                      void (ParameterGestures::*action) (int))
{
    // A pad opens or closes gestures for both of its parameters, so the two values sent by
    // sliderValueChanged fall inside them.
    const auto* row = parameterRowOf (slider);
    if (row == nullptr)
        return;
    (gestures.*action) (row->parameter);
    if (row->kind == WidgetClass::micPad)
        (gestures.*action) (row->parameter + 1);
}

void HollowmereSaltmeranAudioProcessorEditor::comboBoxChanged (ComboBoxCustom* box)
{
    const auto id = idOf (box);
    if (id == EditorWidget::count)
        return;
    const auto& row = EditorLayout::row (id);
    // The selection is spread evenly over 0..1. With 5 items, index 2 gives 2 / 4 = 0.5.
    const int items = box->getNumItems();
    const int index = box->getSelectedItemIndex();
    // Menus with fewer than 2 items, or no selection (index -1), send nothing. This also keeps
    // items - 1 from being zero.
    if (row.parameter == noParameter || items < 2 || index < 0)
        return;
    const float v = static_cast<float> (index) / static_cast<float> (items - 1);

    if (id == W::inChannelMenu)
    {
        // Input routing is not the host's to automate.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor.setParameter (row.parameter, v);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        return;
    }
    // The mic menus redraw their pad before the parameter is sent.
    if (id == W::micMenu1 || id == W::micMenu2)
    {
        const bool first = id == W::micMenu1;
        setMicPadImage (box->getSelectedId(),
                        widgetAs<juce::Button> (first ? W::micAngleButton1 : W::micAngleButton2).getToggleState(), first);
    }
    sendParameterGesture (row.parameter, v);
}

void HollowmereSaltmeranAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    const auto id = idOf (button);
    if (id == EditorWidget::count)
        return;
    const auto& row = EditorLayout::row (id);
    const bool on = button->getToggleState();

    // A stepping button only moves its target menu. Its own toggle state and parameter are not
    // used.
    if (row.step != 0)
    {
        stepMenu (row.stepTarget, row.step);
        return;
    }
    if (row.parameter != noParameter)
    {
        // The toggle state becomes 1 or 0. The mono/stereo button also raises the processor's
        // cabinet-mode flag, and the angle buttons redraw their pad.
        sendParameterGesture (row.parameter, on ? 1.0f : 0.0f);
        if (id == W::monoStereoButton)
            processor.cabinetModeChanged = true;
        else if (id == W::micAngleButton1)
            setMicPadImage (widgetAs<ComboBoxCustom> (W::micMenu1).getSelectedId(), on, true);
        else if (id == W::micAngleButton2)
            setMicPadImage (widgetAs<ComboBoxCustom> (W::micMenu2).getSelectedId(), on, false);
        return;
    }

    // Buttons with no parameter trigger editor or file actions.
    switch (id)
    {
        case W::cabsetButton:
            processor.cabinetPanelVisible = on;
            widget (W::cabContainer).setVisible (on);
            break;
        case W::presetABButton: switchChannel (on); break;
        case W::presetCopyButton: copyChannel(); break;
        case W::aboutShowButton: showAboutBox(); break;
        case W::fileButton: actions->showFileMenu (*button); break;
        case W::presetDecButton: actions->stepPreset (false); break;
        case W::presetIncButton: actions->stepPreset (true); break;
        case W::irLoadButton: showIrBrowser(); break;
        case W::irUnloadButton: actions->unloadIr(); break;
        case W::irDecButton: actions->stepIr (false); break;
        case W::irIncButton: actions->stepIr (true); break;
        default: break;
    }
}

void HollowmereSaltmeranAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    // Only the preset and IR menu labels are handled. Any other label is ignored.
    if (label == &presetMenu())
        actions->presetPicked();
    else if (label == &irMenu())
        actions->irPicked();
}

//==============================================================================
void HollowmereSaltmeranAudioProcessorEditor::stepMenu (EditorWidget menu, int step)
{
    // Treats item ids as 1..items and wraps around at both ends. With 4 items, stepping down from
    // id 1 gives 4, and stepping up from 4 gives 1. When nothing is selected (id 0), jlimit reads
    // it as 1.
    auto& box = widgetAs<ComboBoxCustom> (menu);
    const int items = box.getNumItems();
    if (items < 2)
        return;
    const int id = juce::jlimit (1, items, box.getSelectedId());
    const int newId = step < 0 ? (id == 1 ? items : id - 1) : (id == items ? 1 : id + 1);
    // The new id is set without notification, so comboBoxChanged does not run too. The parameter
    // is sent once, just below.
    box.setSelectedId (newId, juce::dontSendNotification);
    sendParameterGesture (EditorLayout::row (menu).parameter,
                          static_cast<float> (box.getSelectedItemIndex()) / static_cast<float> (items - 1));
}

void HollowmereSaltmeranAudioProcessorEditor::showCopyFace (bool channelB)
{
    widgetAs<Talven2StateKickButton> (W::presetCopyButton)
        .setImage (BuiltInPictures::cached (channelB ? PictureId::copyButtonB : PictureId::copyButtonA));
}

void HollowmereSaltmeranAudioProcessorEditor::switchChannel (bool channelB)
{
    // The preset menu and the copy face follow the new channel before its values are pushed.
    const int channel = channelB ? 1 : 0;
    processor.setActiveChannel (channel);
    presetMenu().setCurrentFile (processor.getChannelPresetPath (channel));
    showCopyFace (channelB);

    // The new channel's values become the current ones, for the processor and the host.
    for (int index = 0; index < ParameterTable::count; ++index)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        sendParameterGesture (index, processor.getParameter (index));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
    irMenu().setIrFile (processor.getChannelIrPath (channel));

    // These flags, along with the host display update, treat the switch like a preset load.
    processor.presetJustLoaded = true;
    processor.parametersChanged = true;
    processor.updateHostDisplay();
}

void HollowmereSaltmeranAudioProcessorEditor::copyChannel()
{
    // The argument order passed to the processor follows the A/B toggle: (1, 0) when B is shown,
    // (0, 1) otherwise.
    if (widgetAs<juce::Button> (W::presetABButton).getToggleState())
        processor.copyChannel (1, 0);
    else
        processor.copyChannel (0, 1);
}

void HollowmereSaltmeranAudioProcessorEditor::showAboutBox()
{
    // The version text is set again each time the box is shown.
    aboutContainer_->setVersionText (versionText);
    aboutContainer_->show();
}

//==============================================================================
void HollowmereSaltmeranAudioProcessorEditor::handleFileMenuResult (int itemId, HollowmereSaltmeranAudioProcessor&)
{
    // The processor argument is unused. Only the item id is passed on to the actions object.
    actions->handleFileMenuResult (itemId);
}

void HollowmereSaltmeranAudioProcessorEditor::createPresetFolder()
{
    actions->createPresetFolder();
}

void HollowmereSaltmeranAudioProcessorEditor::showIrBrowser()
{
    actions->showIrBrowser();
}
