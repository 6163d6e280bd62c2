#pragma once

// Every built-in picture of the editor, the about box, the dialogs and the microphone
// pads: its name, size and frame count. The picture generator (tools/pictures) draws
// exactly these, the build compiles them in, and the widgets take them by id.
//
// A strip of N frames holds its frames stacked top to bottom; frame height = height / N.
// Plain C++ so that the generator can use it without the editor.

#include <cstddef>

enum class PictureId
{
    // The editor's panel pictures, in the order of the editor's image table.
    background,          // editor background
    topBar,              // top bar background
    smallKnob,           // input and output gain
    inputMeter,          // input level meter (cached)
    fileButton,          // file menu
    previousArrow,       // preset, cabinet and microphone menus
    nextArrow,           // preset, cabinet and microphone menus
    abButton,            // A/B channel button
    copyButtonA,         // copy face while channel A is active (cached)
    copyButtonB,         // copy face while channel B is active (cached)
    gateOnSwitch,
    gateKnob,            // threshold, attack, decay
    cabinetPanelButton,
    hiqButton,           // oversampling
    bypassButton,
    ampOnSwitch,
    gainKnob,
    lowKnob,
    midKnob,
    highKnob,
    presenceKnob,
    masterKnob,
    ampTypeSwitch,       // A / B / C, top to bottom
    ampChannelSwitch,    // Clean / Drive
    fxOnSwitch,
    syncButton,          // tempo sync
    speedKnob,
    depthKnob,
    reverbKnob,
    monoStereoButton,    // cabinet mode
    cabinetOnToggle,     // both cabinets
    menuBackground,      // cabinet and microphone menus (cached)
    phaseToggle,         // both microphones
    angleToggle1,
    angleToggle2,
    monoBalanceBackground,
    sliderThumb,         // all five horizontal sliders
    mic1VolPanBackground, // (cached)
    mic2VolPanBackground, // (cached)
    cabinetEmblem,       // cabinet panel centre picture
    outputBar,           // output bar background
    autoResampleButton,  // (cached)
    irLoadButton,
    irUnloadButton,
    irPreviousArrow,
    irNextArrow,
    limiterButton,
    clipLight,

    // About box.
    aboutBox,
    aboutClose,

    // Dialogs: file dialogs, alert and new-folder boxes.
    dialogBackground,
    dialogTitleSaveAs,
    dialogTitleLoad,
    dialogButtonOk,
    dialogButtonCancel,
    dialogButtonSave,
    dialogButtonLoad,
    dialogButtonNewFolder,
    alertIconWarning,
    alertIconFailure,
    alertBackground,

    // Microphone pads: index = (microphone - 1) x 4 + (pad - 1) x 2 + angled.
    micPad0, micPad1, micPad2, micPad3, micPad4, micPad5, micPad6, micPad7,
    micPad8, micPad9, micPad10, micPad11, micPad12, micPad13, micPad14, micPad15,

    count
};

struct PictureInfo
{
    PictureId id;
    const char* name; // also the PNG file's name without ".png"
    int width;
    int height;
    int frames;
};

inline constexpr PictureInfo pictureTable[] = {
    { PictureId::background, "background", 650, 500, 1 },
    { PictureId::topBar, "topBar", 650, 30, 1 },
    { PictureId::smallKnob, "smallKnob", 26, 1326, 51 },
    { PictureId::inputMeter, "inputMeter", 46, 160, 10 },
    { PictureId::fileButton, "fileButton", 29, 36, 2 },
    { PictureId::previousArrow, "previousArrow", 14, 32, 2 },
    { PictureId::nextArrow, "nextArrow", 14, 32, 2 },
    { PictureId::abButton, "abButton", 47, 40, 2 },
    { PictureId::copyButtonA, "copyButtonA", 47, 40, 2 },
    { PictureId::copyButtonB, "copyButtonB", 47, 40, 2 },
    { PictureId::gateOnSwitch, "gateOnSwitch", 32, 24, 2 },
    { PictureId::gateKnob, "gateKnob", 15, 765, 51 },
    { PictureId::cabinetPanelButton, "cabinetPanelButton", 29, 38, 2 },
    { PictureId::hiqButton, "hiqButton", 29, 38, 2 },
    { PictureId::bypassButton, "bypassButton", 21, 42, 2 },
    { PictureId::ampOnSwitch, "ampOnSwitch", 76, 96, 2 },
    { PictureId::gainKnob, "gainKnob", 48, 5050, 101 },
    { PictureId::lowKnob, "lowKnob", 47, 5050, 101 },
    { PictureId::midKnob, "midKnob", 46, 5050, 101 },
    { PictureId::highKnob, "highKnob", 46, 5050, 101 },
    { PictureId::presenceKnob, "presenceKnob", 46, 5050, 101 },
    { PictureId::masterKnob, "masterKnob", 44, 5050, 101 },
    { PictureId::ampTypeSwitch, "ampTypeSwitch", 13, 102, 3 },
    { PictureId::ampChannelSwitch, "ampChannelSwitch", 13, 48, 2 },
    { PictureId::fxOnSwitch, "fxOnSwitch", 14, 28, 2 },
    { PictureId::syncButton, "syncButton", 14, 26, 2 },
    { PictureId::speedKnob, "speedKnob", 46, 5050, 101 },
    { PictureId::depthKnob, "depthKnob", 46, 5050, 101 },
    { PictureId::reverbKnob, "reverbKnob", 46, 5050, 101 },
    { PictureId::monoStereoButton, "monoStereoButton", 24, 40, 2 },
    { PictureId::cabinetOnToggle, "cabinetOnToggle", 20, 40, 2 },
    { PictureId::menuBackground, "menuBackground", 240, 21, 1 },
    { PictureId::phaseToggle, "phaseToggle", 20, 40, 2 },
    { PictureId::angleToggle1, "angleToggle1", 20, 40, 2 },
    { PictureId::angleToggle2, "angleToggle2", 20, 40, 2 },
    { PictureId::monoBalanceBackground, "monoBalanceBackground", 292, 21, 1 },
    { PictureId::sliderThumb, "sliderThumb", 10, 8, 1 },
    { PictureId::mic1VolPanBackground, "mic1VolPanBackground", 240, 21, 1 },
    { PictureId::mic2VolPanBackground, "mic2VolPanBackground", 240, 21, 1 },
    { PictureId::cabinetEmblem, "cabinetEmblem", 28, 35, 1 },
    { PictureId::outputBar, "outputBar", 650, 30, 1 },
    { PictureId::autoResampleButton, "autoResampleButton", 27, 36, 2 },
    { PictureId::irLoadButton, "irLoadButton", 20, 40, 2 },
    { PictureId::irUnloadButton, "irUnloadButton", 20, 40, 2 },
    { PictureId::irPreviousArrow, "irPreviousArrow", 14, 40, 2 },
    { PictureId::irNextArrow, "irNextArrow", 14, 40, 2 },
    { PictureId::limiterButton, "limiterButton", 27, 36, 2 },
    { PictureId::clipLight, "clipLight", 13, 26, 2 },

    { PictureId::aboutBox, "aboutBox", 460, 381, 1 },
    { PictureId::aboutClose, "aboutClose", 15, 15, 1 },

    { PictureId::dialogBackground, "dialogBackground", 640, 480, 1 },
    { PictureId::dialogTitleSaveAs, "dialogTitleSaveAs", 100, 20, 1 },
    { PictureId::dialogTitleLoad, "dialogTitleLoad", 100, 20, 1 },
    { PictureId::dialogButtonOk, "dialogButtonOk", 108, 60, 2 },
    { PictureId::dialogButtonCancel, "dialogButtonCancel", 108, 60, 2 },
    { PictureId::dialogButtonSave, "dialogButtonSave", 108, 60, 2 },
    { PictureId::dialogButtonLoad, "dialogButtonLoad", 108, 60, 2 },
    { PictureId::dialogButtonNewFolder, "dialogButtonNewFolder", 108, 60, 2 },
    { PictureId::alertIconWarning, "alertIconWarning", 50, 50, 1 },
    { PictureId::alertIconFailure, "alertIconFailure", 50, 50, 1 },
    { PictureId::alertBackground, "alertBackground", 486, 200, 1 },

    { PictureId::micPad0, "micPad0", 291, 7359, 33 },
    { PictureId::micPad1, "micPad1", 273, 7557, 33 },
    { PictureId::micPad2, "micPad2", 291, 7359, 33 },
    { PictureId::micPad3, "micPad3", 273, 7557, 33 },
    { PictureId::micPad4, "micPad4", 292, 7392, 33 },
    { PictureId::micPad5, "micPad5", 276, 7590, 33 },
    { PictureId::micPad6, "micPad6", 293, 7392, 33 },
    { PictureId::micPad7, "micPad7", 274, 7590, 33 },
    { PictureId::micPad8, "micPad8", 295, 8052, 33 },
    { PictureId::micPad9, "micPad9", 295, 8052, 33 },
    { PictureId::micPad10, "micPad10", 296, 8052, 33 },
    { PictureId::micPad11, "micPad11", 296, 8052, 33 },
    { PictureId::micPad12, "micPad12", 295, 8118, 33 },
    { PictureId::micPad13, "micPad13", 295, 8118, 33 },
    { PictureId::micPad14, "micPad14", 296, 8118, 33 },
    { PictureId::micPad15, "micPad15", 296, 8118, 33 },
};

inline constexpr std::size_t pictureCount = static_cast<std::size_t> (PictureId::count);
static_assert (sizeof (pictureTable) / sizeof (pictureTable[0]) == pictureCount,
               "one row per picture");

constexpr const PictureInfo& pictureInfo (PictureId id) noexcept
{
    return pictureTable[static_cast<std::size_t> (id)];
}

// The microphone-pad strip for microphone 1..4, pad 1..2 and angle.
constexpr PictureId micPadPicture (int microphone, int pad, bool angled) noexcept
{
    return static_cast<PictureId> (static_cast<int> (PictureId::micPad0)
                                   + (microphone - 1) * 4 + (pad - 1) * 2 + (angled ? 1 : 0));
}

// Rows must stand in id order; checked at compile time.
constexpr bool pictureTableIsInIdOrder() noexcept
{
    for (std::size_t i = 0; i < pictureCount; ++i)
        if (static_cast<std::size_t> (pictureTable[i].id) != i)
            return false;
    return true;
}
static_assert (pictureTableIsInIdOrder(), "rows in id order");
