/*
 * Holds the editor's widget table as a constexpr array of rows. Small helper functions build the
 * rows: each fills in the defaults and then changes one field. Compile-time checks make sure there
 * is one row per EditorWidget, that row i has id i, and that every parent comes before its
 * children. The editor can therefore create the widgets in array order and find a row by its id
 * with plain indexing. The combo item lists sit beside the rows and are reached through itemTexts
 * and itemCount by their ComboItems tag.
 */
#include "editor/layout/EditorWidgets.h"

#include <iterator>

namespace
{
using W = EditorWidget;
using P = PictureId;
constexpr W editor = W::editor;

// Every other helper starts from this one. It gives a row that is not cached, is visible, and has
// no double-click value, no item list and no stepping (stepTarget W::count, step 0). Picture and
// parameter are optional and default to none.
constexpr WidgetRow widget (W id, const char* name, WidgetClass kind, W parent, WidgetBounds bounds,
                             P picture = noPicture, int parameter = noParameter)
{
    // The positional order follows WidgetRow's fields: picture, cachedPicture false, parameter,
    // doubleClickValue, visible true, items, stepTarget, step.
    return { id, name, kind, parent, bounds, picture, false, parameter, noDoubleClick, true,
             ComboItems::none, W::count, 0 };
}

// Takes the row by value and returns the changed copy. It can therefore wrap any helper inside the
// constexpr array, as in cached (kick (...)). hidden works the same way, and the two nest.
constexpr WidgetRow cached (WidgetRow row)
{
    row.cachedPicture = true;
    return row;
}

// A hidden row is still created but not shown. Here that applies to the two microphone volume/pan
// panels, which share the strip at y 52 with the visible mono balance panel.
constexpr WidgetRow hidden (WidgetRow row)
{
    row.visible = false;
    return row;
}

// Panels and containers are image components. One with no picture, such as cabContainer, gets no
// image in WidgetFactory::dress and only holds its children.
constexpr WidgetRow panel (W id, const char* name, W parent, WidgetBounds bounds, P picture = noPicture)
{
    return widget (id, name, WidgetClass::imageComponent, parent, bounds, picture);
}

// The kind argument lets the effect speed knob use this helper with its own class while keeping
// the knob defaults.
constexpr WidgetRow knob (W id, const char* name, W parent, WidgetBounds bounds, P picture, int parameter,
                           double doubleClickValue, WidgetClass kind = WidgetClass::knob)
{
    auto row = widget (id, name, kind, parent, bounds, picture, parameter);
    row.doubleClickValue = doubleClickValue;
    return row;
}

// Toggles without a parameter, such as presetABButton and cabsetButton, have only a picture, and
// showValue skips them.
constexpr WidgetRow toggle (W id, const char* name, W parent, WidgetBounds bounds, P picture,
                             int parameter = noParameter)
{
    return widget (id, name, WidgetClass::toggleButton, parent, bounds, picture, parameter);
}

constexpr WidgetRow kick (W id, const char* name, W parent, WidgetBounds bounds, P picture = noPicture)
{
    return widget (id, name, WidgetClass::kickButton, parent, bounds, picture);
}

// Makes a previous/next button: a kick button that also names the combo box it moves and the step,
// -1 or +1.
constexpr WidgetRow stepper (W id, const char* name, W parent, WidgetBounds bounds, P picture, W target, int step)
{
    auto row = kick (id, name, parent, bounds, picture);
    row.stepTarget = target;
    row.step = step;
    return row;
}

// items picks the list that dressComboBox fills in; combo boxes have no picture, so the items are
// their whole dressing.
constexpr WidgetRow combo (W id, const char* name, W parent, WidgetBounds bounds, int parameter, ComboItems items)
{
    auto row = widget (id, name, WidgetClass::comboBox, parent, bounds, noPicture, parameter);
    row.items = items;
    return row;
}

// Every slider gets the same thumb picture; only its bounds and parameter differ.
constexpr WidgetRow slider (W id, const char* name, W parent, WidgetBounds bounds, int parameter)
{
    return widget (id, name, WidgetClass::horizontalSlider, parent, bounds, P::sliderThumb, parameter);
}

// Order matters in two ways. It must follow the EditorWidget enum, which is checked below. It is
// also the creation order, so a later sibling is stacked above an earlier one. Bounds are relative
// to the parent row. Example: cabMenu1 at { 0, 0 } sits at the top-left of cabTypeLeftBG, which is
// at { 31, 0 } in cabContainer, which is at { 32, 160 } in the editor. The menu therefore lands at
// 63, 160 in the editor.
constexpr WidgetRow rows[] = {
    // Top bar.
    panel (W::inContainer, "inContainer_", editor, { 0, 0, 650, 30 }, P::topBar),
    combo (W::inChannelMenu, "inChannelMenu_", W::inContainer, { 2, 8, 54, 15 }, inChannel, ComboItems::inputRouting),
    knob (W::inputKnob, "inputKnob_", W::inContainer, { 59, 3, 26, 26 }, P::smallKnob, inputVol, 0.5),
    cached (widget (W::inputMeter, "inputMeter_", WidgetClass::meter, W::inContainer, { 89, 9, 43, 12 }, P::inputMeter)),
    kick (W::fileButton, "fileButton_", W::inContainer, { 140, 6, 27, 18 }, P::fileButton),
    widget (W::presetMenu, "presetMenu_", WidgetClass::presetMenu, W::inContainer, { 172, 5, 138, 20 }),
    kick (W::presetDecButton, "presetDecButton_", W::inContainer, { 309, 7, 14, 16 }, P::previousArrow),
    kick (W::presetIncButton, "presetIncButton_", W::inContainer, { 323, 7, 14, 16 }, P::nextArrow),
    toggle (W::presetABButton, "presetABButton_", W::inContainer, { 344, 5, 47, 20 }, P::abButton),
    cached (kick (W::presetCopyButton, "presetCopyButton_", W::inContainer, { 394, 5, 47, 20 }, P::copyButtonA)),
    toggle (W::gateOnSwitch, "gateOnSwitch_", W::inContainer, { 450, 14, 32, 12 }, P::gateOnSwitch, gateOn),
    knob (W::gateThrKnob, "gateThrKnob_", W::inContainer, { 487, 13, 15, 15 }, P::gateKnob, gateThr, 0.0),
    knob (W::gateAttKnob, "gateAttKnob_", W::inContainer, { 511, 13, 15, 15 }, P::gateKnob, gateAtt, floatPointOne),
    knob (W::gateDecKnob, "gateDecKnob_", W::inContainer, { 535, 13, 15, 15 }, P::gateKnob, gateDec, floatPointOne),
    toggle (W::cabsetButton, "cabsetButton_", W::inContainer, { 559, 6, 29, 18 }, P::cabinetPanelButton),
    toggle (W::hiqButton, "hiqButton_", W::inContainer, { 592, 5, 29, 19 }, P::hiqButton, hiq),

    // Amplifier and effect area.
    toggle (W::bypassButton, "bypassButton_", editor, { 626, 5, 21, 21 }, P::bypassButton, bypass),
    toggle (W::ampOnSwitch, "ampOnSwitch_", editor, { 33, 97, 76, 48 }, P::ampOnSwitch, ampOn),
    knob (W::ampGainKnob, "ampGainKnob_", editor, { 109, 85, 48, 50 }, P::gainKnob, ampGain, 0.5),
    knob (W::ampLowKnob, "ampLowKnob_", editor, { 157, 85, 47, 50 }, P::lowKnob, ampLow, 0.5),
    knob (W::ampMidKnob, "ampMidKnob_", editor, { 204, 85, 46, 50 }, P::midKnob, ampMid, 0.5),
    knob (W::ampHighKnob, "ampHighKnob_", editor, { 252, 85, 46, 50 }, P::highKnob, ampHigh, 0.5),
    knob (W::ampPresKnob, "ampPresKnob_", editor, { 299, 85, 46, 50 }, P::presenceKnob, ampPresence, 0.5),
    knob (W::ampMasterKnob, "ampMasterKnob_", editor, { 347, 85, 44, 50 }, P::masterKnob, ampMaster, 0.5),
    widget (W::ampTypeSwitch, "ampTypeSwitch_", WidgetClass::verticalSwitch, editor, { 393, 79, 13, 34 }, P::ampTypeSwitch, ampType),
    widget (W::ampChannelSwitch, "ampChannelSwitch_", WidgetClass::verticalSwitch, editor, { 393, 119, 13, 24 }, P::ampChannelSwitch, ampChannel),
    toggle (W::fxOnSwitch, "fxOnSwitch_", editor, { 596, 109, 14, 14 }, P::fxOnSwitch, fxOn),
    toggle (W::fxSyncButton, "fxSyncButton_", editor, { 596, 89, 14, 13 }, P::syncButton, fxSync),
    knob (W::fxSpeedKnob, "fxSpeedKnob_", editor, { 449, 84, 46, 50 }, P::speedKnob, fxSpeed, 0.5, WidgetClass::fxSpeedKnob),
    knob (W::fxDepthKnob, "fxDepthKnob_", editor, { 497, 84, 46, 50 }, P::depthKnob, fxDepth, 0.5),
    knob (W::fxReverbKnob, "fxReverbKnob_", editor, { 545, 84, 46, 50 }, P::reverbKnob, fxReverb, 0.5),

    // Cabinet panel.
    panel (W::cabContainer, "cabContainer_", editor, { 32, 160, 588, 110 }),
    toggle (W::monoStereoButton, "monoStereoButton_", W::cabContainer, { 280, 78, 24, 20 }, P::monoStereoButton, cabIrType),
    toggle (W::cabOnButton1, "cabOnButton1_", W::cabContainer, { 7, 0, 20, 20 }, P::cabinetOnToggle, cabOn1),
    cached (panel (W::cabTypeLeftBG, "cabTypeLeftBG_", W::cabContainer, { 31, 0, 240, 21 }, P::menuBackground)),
    combo (W::cabMenu1, "micMenu1_", W::cabTypeLeftBG, { 0, 0, 207, 18 }, cabType1, ComboItems::cabinets),
    stepper (W::cabMenuDec1, "cabOnButton1_", W::cabTypeLeftBG, { 207, 3, 14, 16 }, P::previousArrow, W::cabMenu1, -1),
    stepper (W::cabMenuInc1, "cabMenuInc1_", W::cabTypeLeftBG, { 222, 3, 14, 16 }, P::nextArrow, W::cabMenu1, +1),
    toggle (W::cabOnButton2, "cabOnButton2_", W::cabContainer, { 559, 0, 20, 20 }, P::cabinetOnToggle, cabOn2),
    cached (panel (W::cabTypeRightBG, "cabTypeRightBG_", W::cabContainer, { 315, 0, 240, 21 }, P::menuBackground)),
    combo (W::cabMenu2, "cabMenu2_", W::cabTypeRightBG, { 32, 0, 207, 18 }, cabType2, ComboItems::cabinets),
    stepper (W::cabMenuDec2, "cabMenuDec2_", W::cabTypeRightBG, { 3, 3, 14, 16 }, P::previousArrow, W::cabMenu2, -1),
    stepper (W::cabMenuInc2, "cabMenuInc2_", W::cabTypeRightBG, { 18, 3, 14, 16 }, P::nextArrow, W::cabMenu2, +1),
    toggle (W::micPhaseButton1, "cabOnButton1_", W::cabContainer, { 7, 26, 20, 20 }, P::phaseToggle, micPhase1),
    cached (panel (W::micTypeLeftBG, "micTypeLeftBG_", W::cabContainer, { 31, 26, 240, 21 }, P::menuBackground)),
    combo (W::micMenu1, "micMenu1_", W::micTypeLeftBG, { 0, 0, 207, 18 }, micType1, ComboItems::microphones),
    stepper (W::micMenuDec1, "micMenuDec1_", W::micTypeLeftBG, { 207, 3, 14, 16 }, P::previousArrow, W::micMenu1, -1),
    stepper (W::micMenuInc1, "micMenuInc1_", W::micTypeLeftBG, { 222, 3, 14, 16 }, P::nextArrow, W::micMenu1, +1),
    toggle (W::micPhaseButton2, "micPhaseButton2_", W::cabContainer, { 559, 26, 20, 20 }, P::phaseToggle, micPhase2),
    cached (panel (W::micTypeRightBG, "micTypeRightBG_", W::cabContainer, { 315, 26, 240, 21 }, P::menuBackground)),
    combo (W::micMenu2, "micMenu2_", W::micTypeRightBG, { 32, 0, 207, 18 }, micType2, ComboItems::microphones),
    stepper (W::micMenuDec2, "micMenuDec2_", W::micTypeRightBG, { 3, 3, 14, 16 }, P::previousArrow, W::micMenu2, -1),
    stepper (W::micMenuInc2, "micMenuInc2_", W::micTypeRightBG, { 18, 3, 14, 16 }, P::nextArrow, W::micMenu2, +1),
    toggle (W::micAngleButton1, "micAngleButton1_", W::cabContainer, { 7, 52, 20, 20 }, P::angleToggle1, micAngle1),
    toggle (W::micAngleButton2, "micAngleButton2_", W::cabContainer, { 559, 52, 20, 20 }, P::angleToggle2, micAngle2),
    panel (W::cabMicMonoSliderBG, "cabMicMonoSliderBG_", W::cabContainer, { 146, 52, 292, 21 }, P::monoBalanceBackground),
    slider (W::monoPanning, "monoPanning_", W::cabMicMonoSliderBG, { 0, 0, 292, 9 }, micRatio),
    hidden (cached (panel (W::micVolPanLeftBG, "micVolPanLeftBG_", W::cabContainer, { 31, 52, 240, 21 }, P::mic1VolPanBackground))),
    slider (W::micVol1, "micVol1_", W::micVolPanLeftBG, { 0, 0, 116, 9 }, micVol1),
    slider (W::micPan1, "micPan1_", W::micVolPanLeftBG, { 125, 0, 116, 9 }, micPan1),
    hidden (cached (panel (W::micVolPanRightBG, "micVolPanRightBG_", W::cabContainer, { 315, 52, 240, 21 }, P::mic2VolPanBackground))),
    slider (W::micVol2, "micVol2_", W::micVolPanRightBG, { 124, 0, 116, 8 }, micVol2),
    slider (W::micPan2, "micPan2_", W::micVolPanRightBG, { 0, 0, 116, 8 }, micPan2),
    panel (W::cabMicImage, "cabMicImage_", W::cabContainer, { 279, 5, 28, 35 }, P::cabinetEmblem),

    // Output bar.
    panel (W::outputContainer, "outputContainer_", editor, { 0, 470, 650, 30 }, P::outputBar),
    cached (toggle (W::autoResamplerButton, "autoResamplerButton_", W::outputContainer, { 105, 6, 27, 18 }, P::autoResampleButton, autoResample)),
    widget (W::irMenu, "irMenu_", WidgetClass::irMenu, W::outputContainer, { 185, 4, 290, 21 }),
    kick (W::irLoadButton, "irLoadButton_", W::outputContainer, { 141, 5, 20, 20 }, P::irLoadButton),
    kick (W::irUnloadButton, "irUnloadButton_", W::outputContainer, { 162, 5, 20, 20 }, P::irUnloadButton),
    kick (W::irDecButton, "irDecButton_", W::outputContainer, { 479, 5, 14, 20 }, P::irPreviousArrow),
    kick (W::irIncButton, "irIncButton_", W::outputContainer, { 494, 5, 14, 20 }, P::irNextArrow),
    toggle (W::outputLimiterButton, "outputContainer_", W::outputContainer, { 518, 6, 27, 18 }, P::limiterButton, limiterOn),
    widget (W::outputClipLed, "outputClipLed_", WidgetClass::meter, W::outputContainer, { 558, 9, 12, 12 }, P::clipLight),
    knob (W::outputKnob, "outputKnob_", W::outputContainer, { 580, 3, 26, 26 }, P::smallKnob, outputVol, 0.5),
    kick (W::aboutShowButton, "aboutShowButton_", W::outputContainer, { 10, 10, 80, 10 }),

    // Microphone pads: the x parameter here, the y parameter is the next one.
    widget (W::micSlider1, "micSlider1_", WidgetClass::micPad, editor, {}, noPicture, mixAxis1),
    widget (W::micSlider2, "micSlider2_", WidgetClass::micPad, editor, {}, noPicture, mixAxis2),
};

// Adding or removing a row without changing the enum, or the reverse, stops the build here.
static_assert (sizeof (rows) / sizeof (rows[0]) == editorWidgetCount, "one row per widget");

// Row i must carry id i, which lets EditorLayout::row index the array directly instead of
// searching. Example: rows[2] is inputKnob, the enum's third value.
constexpr bool rowsAreInIdOrder()
{
    for (std::size_t i = 0; i < editorWidgetCount; ++i)
        if (static_cast<std::size_t> (rows[i].id) != i)
            return false;
    return true;
}
static_assert (rowsAreInIdOrder(), "rows in id order");

// A parent is created before its children.
constexpr bool parentsComeFirst()
{
    // W::editor equals W::count, which is larger than every id, so rows whose parent is the editor
    // are skipped rather than failing the test. For every other row, the parent's id must be
    // strictly lower; for example, micMenu1's parent micTypeLeftBG comes just before it.
    for (const auto& row : rows)
        if (row.parent != W::editor && static_cast<int> (row.parent) >= static_cast<int> (row.id))
            return false;
    return true;
}
static_assert (parentsComeFirst(), "parents before children");

// The menus' own texts. Two are written differently from the texts hosts show for the
// same values ("Sum L+R" against the host's "Sum L + R", "Red Tolex (1 x 12)" against
// "Red Tolex(1 x 12)"); each side keeps its form, as users and hosts have always seen it.
constexpr const char* inputRoutingItems[] = { "Input L", "Input R", "Sum L+R", "Stereo" };
// Each list is in item order. A combo box gives entry i the item id i + 1 (see WidgetFactory), so
// "Red Tolex (1 x 12)" is id 2.
constexpr const char* cabinetItems[] = { "Black Tolex (2 x 12)", "Red Tolex (1 x 12)", "Blonde Vintage (1 x 10)",
                                         "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" };
constexpr const char* microphoneItems[] = { "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" };
} // namespace

namespace EditorLayout
{
// Precondition: id is a real widget. W::editor equals W::count, which is one past the last row,
// and there is no bounds check.
const WidgetRow& row (EditorWidget id) noexcept
{
    return rows[static_cast<std::size_t> (id)];
}

// begin and end span all rows in creation order, so a range loop visits parents before their
// children.
const WidgetRow* begin() noexcept { return std::begin (rows); }
const WidgetRow* end() noexcept { return std::end (rows); }

// Returns null for ComboItems::none, for which itemCount gives 0, so a loop bounded by itemCount
// never reads through the null pointer.
const char* const* itemTexts (ComboItems items) noexcept
{
    switch (items)
    {
        case ComboItems::inputRouting: return inputRoutingItems;
        case ComboItems::cabinets: return cabinetItems;
        case ComboItems::microphones: return microphoneItems;
        case ComboItems::none: break;
    }
    return nullptr;
}

// The counts come from the arrays themselves, so adding a text to a list changes its count with no
// other edit here.
int itemCount (ComboItems items) noexcept
{
    switch (items)
    {
        case ComboItems::inputRouting: return static_cast<int> (std::size (inputRoutingItems));
        case ComboItems::cabinets: return static_cast<int> (std::size (cabinetItems));
        case ComboItems::microphones: return static_cast<int> (std::size (microphoneItems));
        case ComboItems::none: break;
    }
    return 0;
}
} // namespace EditorLayout
