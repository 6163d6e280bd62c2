#pragma once

// The editor's component tree as data: every widget with its component name, class,
// parent, bounds, picture and the parameter it mirrors, in creation order (which is
// also the z-order among siblings). The editor builds, wires and refreshes its widgets
// from these rows; only the few widgets with actions of their own are named in code.

#include "processor/PictureTable.h"
#include "processor/ParameterTable.h"

#include <cstddef>

// One id per widget, in creation order.
enum class EditorWidget
{
    // Top bar.
    inContainer, inChannelMenu, inputKnob, inputMeter, fileButton, presetMenu,
    presetDecButton, presetIncButton, presetABButton, presetCopyButton,
    gateOnSwitch, gateThrKnob, gateAttKnob, gateDecKnob, cabsetButton, hiqButton,

    // Amplifier and effect area.
    bypassButton, ampOnSwitch, ampGainKnob, ampLowKnob, ampMidKnob, ampHighKnob,
    ampPresKnob, ampMasterKnob, ampTypeSwitch, ampChannelSwitch, fxOnSwitch,
    fxSyncButton, fxSpeedKnob, fxDepthKnob, fxReverbKnob,

    // Cabinet panel.
    cabContainer, monoStereoButton,
    cabOnButton1, cabTypeLeftBG, cabMenu1, cabMenuDec1, cabMenuInc1,
    cabOnButton2, cabTypeRightBG, cabMenu2, cabMenuDec2, cabMenuInc2,
    micPhaseButton1, micTypeLeftBG, micMenu1, micMenuDec1, micMenuInc1,
    micPhaseButton2, micTypeRightBG, micMenu2, micMenuDec2, micMenuInc2,
    micAngleButton1, micAngleButton2,
    cabMicMonoSliderBG, monoPanning,
    micVolPanLeftBG, micVol1, micPan1,
    micVolPanRightBG, micVol2, micPan2,
    cabMicImage,

    // Output bar.
    outputContainer, autoResamplerButton, irMenu, irLoadButton, irUnloadButton,
    irDecButton, irIncButton, outputLimiterButton, outputClipLed, outputKnob,
    aboutShowButton,

    // Microphone pads (their bounds follow the microphone, see MicPadLayout.h).
    micSlider1, micSlider2,

    count,
    editor = count // as a parent: the editor itself
};

inline constexpr std::size_t editorWidgetCount = static_cast<std::size_t> (EditorWidget::count);

enum class WidgetClass
{
    imageComponent,   // juce::ImageComponent (a panel or a container)
    comboBox,         // ComboBoxCustom
    knob,             // TalvenKnob
    fxSpeedKnob,      // TalvenFxSpeedKnob
    verticalSwitch,   // TalvenVerticalSwitch
    toggleButton,     // Talven2StateButton
    kickButton,       // Talven2StateKickButton
    horizontalSlider, // TalvenHorizontalSlider
    meter,            // TalvenImage
    presetMenu,       // TalvenSaltmeranPresetMenu
    irMenu,           // TalvenIrMenu
    micPad            // TalvenMicSlider
};

// Which item list a combo box holds.
enum class ComboItems
{
    none,
    inputRouting, // "Input L" .. "Stereo"
    cabinets,     // the five cabinets
    microphones   // the four microphones
};

struct WidgetBounds
{
    int x = 0, y = 0, width = 0, height = 0;
};

struct WidgetRow
{
    EditorWidget id;
    const char* name;          // component name (some names are given to several widgets)
    WidgetClass kind;
    EditorWidget parent;
    WidgetBounds bounds;
    PictureId picture;         // PictureId::count: none
    bool cachedPicture;        // fetched through the image cache rather than decoded
    int parameter;             // -1: none
    double doubleClickValue;   // knobs: the value a double-click sets; < 0: none
    bool visible;              // added visible (else hidden)
    ComboItems items;
    EditorWidget stepTarget;   // previous/next buttons: the combo box they step
    int step;                  // -1 previous, +1 next, 0 no stepping
};

inline constexpr PictureId noPicture = PictureId::count;
inline constexpr int noParameter = -1;
inline constexpr double noDoubleClick = -1.0;
// The double-click value of the gate's attack and decay: the float 0.1 widened.
inline constexpr double floatPointOne = static_cast<double> (0.1f);

namespace EditorLayout
{
// The rows, one per EditorWidget in id order.
const WidgetRow& row (EditorWidget id) noexcept;
const WidgetRow* begin() noexcept;
const WidgetRow* end() noexcept;

// The item texts of a list (ids 1..n in order) and their number.
const char* const* itemTexts (ComboItems items) noexcept;
int itemCount (ComboItems items) noexcept;
} // namespace EditorLayout
