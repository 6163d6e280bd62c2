/*
 * Holds constant tables that place each panel picture, each menu text area and each microphone pad
 * on the 650 x 500 editor, plus a lookup by component name over the placements. A placement ties a
 * picture of the picture table to a rectangle, a layer and a component name. placementOf scans
 * that table by name, and boundsOf turns the match into a float rectangle, so drawing code can
 * position labels and scales without repeating coordinates. The arrays are constexpr, so a lookup
 * with a literal name can run at compile time. Moving a row here also moves any label the
 * background prints from it.
 */
#pragma once

// Where the editor shows its panel pictures and texts, in editor coordinates (the
// parents' offsets added): the background prints its labels around these places, and
// the contact sheet assembles the panel from them. Rows stand in the editor's z-order.

#include "processor/PictureTable.h"

#include <juce_graphics/juce_graphics.h>

namespace panel
{
// Tells which part of the panel a row belongs to. The cabinet rows are split so that the mono
// balance row and the stereo volume and pan rows, which all sit at y = 212, can be told apart.
enum class Layer
{
    topBar,          // the top bar and its children
    editor,          // the amplifier and effect area
    cabinetPanel,    // the cabinet panel, both cabinet modes
    cabinetMono,     // the cabinet panel's mono balance row
    cabinetStereo,   // the cabinet panel's volume and pan rows
    outputBar        // the output bar and its children
};

// One row of the table: the picture shown, the rectangle it takes, the layer it belongs to, and
// the component name that placementOf matches against.
struct Placement
{
    PictureId picture;
    int x, y, width, height;
    Layer layer;
    const char* widget; // the widget's component name
};

// A later row paints over an earlier one where they overlap: the arrows at x = 270 and 285 lie
// inside the menu background spanning 63..303. One picture can fill several rows (previousArrow
// appears five times), and a widget name can repeat; placementOf only ever returns the first row
// carrying a name.
inline constexpr Placement placements[] = {
    { PictureId::topBar, 0, 0, 650, 30, Layer::topBar, "inContainer_" },
    { PictureId::smallKnob, 59, 3, 26, 26, Layer::topBar, "inputKnob_" },
    { PictureId::inputMeter, 89, 9, 43, 12, Layer::topBar, "inputMeter_" },
    { PictureId::fileButton, 140, 6, 27, 18, Layer::topBar, "fileButton_" },
    { PictureId::previousArrow, 309, 7, 14, 16, Layer::topBar, "presetDecButton_" },
    { PictureId::nextArrow, 323, 7, 14, 16, Layer::topBar, "presetIncButton_" },
    { PictureId::abButton, 344, 5, 47, 20, Layer::topBar, "presetABButton_" },
    { PictureId::copyButtonA, 394, 5, 47, 20, Layer::topBar, "presetCopyButton_" },
    { PictureId::gateOnSwitch, 450, 14, 32, 12, Layer::topBar, "gateOnSwitch_" },
    { PictureId::gateKnob, 487, 13, 15, 15, Layer::topBar, "gateThrKnob_" },
    { PictureId::gateKnob, 511, 13, 15, 15, Layer::topBar, "gateAttKnob_" },
    { PictureId::gateKnob, 535, 13, 15, 15, Layer::topBar, "gateDecKnob_" },
    { PictureId::cabinetPanelButton, 559, 6, 29, 18, Layer::topBar, "cabsetButton_" },
    { PictureId::hiqButton, 592, 5, 29, 19, Layer::topBar, "hiqButton_" },

    { PictureId::bypassButton, 626, 5, 21, 21, Layer::editor, "bypassButton_" },
    { PictureId::ampOnSwitch, 33, 97, 76, 48, Layer::editor, "ampOnSwitch_" },
    { PictureId::gainKnob, 109, 85, 48, 50, Layer::editor, "ampGainKnob_" },
    { PictureId::lowKnob, 157, 85, 47, 50, Layer::editor, "ampLowKnob_" },
    { PictureId::midKnob, 204, 85, 46, 50, Layer::editor, "ampMidKnob_" },
    { PictureId::highKnob, 252, 85, 46, 50, Layer::editor, "ampHighKnob_" },
    { PictureId::presenceKnob, 299, 85, 46, 50, Layer::editor, "ampPresKnob_" },
    { PictureId::masterKnob, 347, 85, 44, 50, Layer::editor, "ampMasterKnob_" },
    { PictureId::ampTypeSwitch, 393, 79, 13, 34, Layer::editor, "ampTypeSwitch_" },
    { PictureId::ampChannelSwitch, 393, 119, 13, 24, Layer::editor, "ampChannelSwitch_" },
    { PictureId::fxOnSwitch, 596, 109, 14, 14, Layer::editor, "fxOnSwitch_" },
    { PictureId::syncButton, 596, 89, 14, 13, Layer::editor, "fxSyncButton_" },
    { PictureId::speedKnob, 449, 84, 46, 50, Layer::editor, "fxSpeedKnob_" },
    { PictureId::depthKnob, 497, 84, 46, 50, Layer::editor, "fxDepthKnob_" },
    { PictureId::reverbKnob, 545, 84, 46, 50, Layer::editor, "fxReverbKnob_" },

    { PictureId::monoStereoButton, 312, 238, 24, 20, Layer::cabinetPanel, "monoStereoButton_" },
    { PictureId::cabinetOnToggle, 39, 160, 20, 20, Layer::cabinetPanel, "cabOnButton1_" },
    { PictureId::menuBackground, 63, 160, 240, 21, Layer::cabinetPanel, "cabTypeLeftBG_" },
    { PictureId::previousArrow, 270, 163, 14, 16, Layer::cabinetPanel, "cabOnButton1_" },
    { PictureId::nextArrow, 285, 163, 14, 16, Layer::cabinetPanel, "cabMenuInc1_" },
    { PictureId::cabinetOnToggle, 591, 160, 20, 20, Layer::cabinetPanel, "cabOnButton2_" },
    { PictureId::menuBackground, 347, 160, 240, 21, Layer::cabinetPanel, "cabTypeRightBG_" },
    { PictureId::previousArrow, 350, 163, 14, 16, Layer::cabinetPanel, "cabMenuDec2_" },
    { PictureId::nextArrow, 365, 163, 14, 16, Layer::cabinetPanel, "cabMenuInc2_" },
    { PictureId::phaseToggle, 39, 186, 20, 20, Layer::cabinetPanel, "cabOnButton1_" },
    { PictureId::menuBackground, 63, 186, 240, 21, Layer::cabinetPanel, "micTypeLeftBG_" },
    { PictureId::previousArrow, 270, 189, 14, 16, Layer::cabinetPanel, "micMenuDec1_" },
    { PictureId::nextArrow, 285, 189, 14, 16, Layer::cabinetPanel, "micMenuInc1_" },
    { PictureId::phaseToggle, 591, 186, 20, 20, Layer::cabinetPanel, "micPhaseButton2_" },
    { PictureId::menuBackground, 347, 186, 240, 21, Layer::cabinetPanel, "micTypeRightBG_" },
    { PictureId::previousArrow, 350, 189, 14, 16, Layer::cabinetPanel, "micMenuDec2_" },
    { PictureId::nextArrow, 365, 189, 14, 16, Layer::cabinetPanel, "micMenuInc2_" },
    { PictureId::angleToggle1, 39, 212, 20, 20, Layer::cabinetPanel, "micAngleButton1_" },
    { PictureId::angleToggle2, 591, 212, 20, 20, Layer::cabinetPanel, "micAngleButton2_" },
    { PictureId::monoBalanceBackground, 178, 212, 292, 21, Layer::cabinetMono, "cabMicMonoSliderBG_" },
    { PictureId::sliderThumb, 178, 212, 292, 9, Layer::cabinetMono, "monoPanning_" },
    { PictureId::mic1VolPanBackground, 63, 212, 240, 21, Layer::cabinetStereo, "micVolPanLeftBG_" },
    { PictureId::sliderThumb, 63, 212, 116, 9, Layer::cabinetStereo, "micVol1_" },
    { PictureId::sliderThumb, 188, 212, 116, 9, Layer::cabinetStereo, "micPan1_" },
    { PictureId::mic2VolPanBackground, 347, 212, 240, 21, Layer::cabinetStereo, "micVolPanRightBG_" },
    { PictureId::sliderThumb, 471, 212, 116, 8, Layer::cabinetStereo, "micVol2_" },
    { PictureId::sliderThumb, 347, 212, 116, 8, Layer::cabinetStereo, "micPan2_" },
    { PictureId::cabinetEmblem, 311, 165, 28, 35, Layer::cabinetPanel, "cabMicImage_" },

    { PictureId::outputBar, 0, 470, 650, 30, Layer::outputBar, "outputContainer_" },
    { PictureId::autoResampleButton, 105, 476, 27, 18, Layer::outputBar, "autoResamplerButton_" },
    { PictureId::irLoadButton, 141, 475, 20, 20, Layer::outputBar, "irLoadButton_" },
    { PictureId::irUnloadButton, 162, 475, 20, 20, Layer::outputBar, "irUnloadButton_" },
    { PictureId::irPreviousArrow, 479, 475, 14, 20, Layer::outputBar, "irDecButton_" },
    { PictureId::irNextArrow, 494, 475, 14, 20, Layer::outputBar, "irIncButton_" },
    { PictureId::limiterButton, 518, 476, 27, 18, Layer::outputBar, "outputContainer_" },
    { PictureId::clipLight, 558, 479, 12, 12, Layer::outputBar, "outputClipLed_" },
    { PictureId::smallKnob, 580, 473, 26, 26, Layer::outputBar, "outputKnob_" },
};

// The menus' text areas (white text of height 13 is drawn there by the editor).
struct TextArea
{
    int x, y, width, height;
    Layer layer;
    const char* widget;
};

// Each area lies inside a window or background drawn elsewhere. For example, the preset menu's
// text at x 172..310 sits within the top bar's window at 169..339, just ahead of the arrows at
// 309..337.
inline constexpr TextArea textAreas[] = {
    { 2, 8, 54, 15, Layer::topBar, "inChannelMenu_" },
    { 172, 5, 138, 20, Layer::topBar, "presetMenu_" },
    { 63, 160, 207, 18, Layer::cabinetPanel, "micMenu1_" },
    { 379, 160, 207, 18, Layer::cabinetPanel, "cabMenu2_" },
    { 63, 186, 207, 18, Layer::cabinetPanel, "micMenu1_" },
    { 379, 186, 207, 18, Layer::cabinetPanel, "micMenu2_" },
    { 185, 474, 290, 21, Layer::outputBar, "irMenu_" },
};

// The first placement of a widget by its component name; the background takes its
// labels' places from here.
constexpr const Placement& placementOf (const char* widget)
{
    // Linear scan in table order, so the first row whose name matches wins.
    for (const auto& p : placements)
    {
        const char* a = p.widget;
        const char* b = widget;
        // A hand-written string compare, since std::strcmp cannot be used in a constant
        // expression. Both pointers advance while the characters agree and the row's name has not
        // ended.
        while (*a != 0 && *a == *b)
        {
            ++a;
            ++b;
        }
        // The names match only if both strings end at the same place. A name that is a prefix of
        // another, such as "micVol" against "micVol1_", stops at a zero facing a non-zero and
        // fails.
        if (*a == *b)
            return p;
    }
    // With no match, the top bar's row is returned, so an unknown name gives the rectangle 0, 0,
    // 650 x 30 rather than an error.
    return placements[0];
}

// Float bounds for code that draws around a widget. For example, boundsOf ("ampGainKnob_") gives
// 109, 85, 48 x 50, whose centre is (133, 110).
inline juce::Rectangle<float> boundsOf (const char* widget)
{
    const auto& p = placementOf (widget);
    return juce::Rectangle<int> (p.x, p.y, p.width, p.height).toFloat();
}
} // namespace panel

namespace panel
{
// Where the editor puts each microphone pad, by microphone (1..4) and angle, and the
// size of the pad's knob hit box. The travel area is 210 x 120 at the pad's origin.
struct Box
{
    // A plain aggregate, so it can sit in a constexpr table; rectangle() converts it to juce's
    // integer rectangle.
    int x, y, width, height;

    juce::Rectangle<int> rectangle() const { return { x, y, width, height }; }
};

// One row per microphone and angle: the two pads' boxes (the first on the editor's left half, the
// second on its right) and the sizes of their knob hit boxes.
struct PadPlacement
{
    int microphone;
    bool angled;
    Box firstPad, secondPad;
    // The two hit widths can differ while one height serves both pads. For example, microphone 2
    // angled uses widths 116 and 114 with a height of 140.
    int hitWidthFirst, hitWidthSecond, hitHeight;
};

// Eight rows: microphones 1 to 4, each unangled and then angled. Angled first pads start left of
// the editor (x = -30, -50, -18), so their boxes reach past the window's left edge, while each
// unangled first pad starts at 0.
inline constexpr PadPlacement padPlacements[] = {
    { 1, false, { 0, 277, 291, 223 }, { 359, 277, 291, 223 }, 81, 81, 140 },
    { 1, true, { -30, 277, 303, 229 }, { 377, 277, 273, 229 }, 93, 93, 120 },
    { 2, false, { 0, 276, 292, 224 }, { 358, 276, 292, 224 }, 82, 82, 150 },
    { 2, true, { -50, 276, 326, 230 }, { 376, 276, 274, 230 }, 116, 114, 140 },
    { 3, false, { 0, 256, 295, 244 }, { 354, 256, 296, 244 }, 85, 85, 150 },
    { 3, true, { -18, 256, 295, 244 }, { 372, 256, 296, 244 }, 85, 85, 150 },
    { 4, false, { 0, 254, 295, 246 }, { 354, 254, 296, 246 }, 85, 85, 150 },
    { 4, true, { -18, 254, 295, 246 }, { 372, 254, 296, 246 }, 85, 85, 150 },
};

inline constexpr int padTravelWidth = 210;
inline constexpr int padTravelHeight = 120;
} // namespace panel
