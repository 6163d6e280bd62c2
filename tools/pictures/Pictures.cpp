/*
 * Maps each picture id to the function that draws it, and packs encoded pictures into one binary
 * blob. draw looks the id up in the drawers table and calls the function with the table's
 * PictureInfo. encodePng turns an image into PNG bytes, and makeBlob joins a list of such PNGs
 * behind a header of offsets. All sixteen microphone pads share one wrapper that turns their id
 * into a strip index.
 */
#include "tools/pictures/Pictures.h"

#include "tools/pictures/MicPadPictures.h"
#include "tools/pictures/PictureGroups.h"

namespace pictures
{
namespace
{
juce::Image drawMicPad (const PictureInfo& info)
{
    // Relies on micPad0..micPad15 being consecutive in PictureId, which gives indexes 0..15; for
    // example, micPad5 maps to 5.
    return drawMicPadStrip (static_cast<int> (info.id) - static_cast<int> (PictureId::micPad0));
}

using DrawFunction = juce::Image (*) (const PictureInfo&);

struct Drawer
{
    PictureId id;
    DrawFunction draw;
};

// Which function draws which picture, in the picture table's order.
constexpr Drawer drawers[] = {
    { PictureId::background, drawBackground },
    { PictureId::topBar, drawTopBar },
    { PictureId::smallKnob, drawKnobStrip },
    { PictureId::inputMeter, drawInputMeter },
    { PictureId::fileButton, drawButtonStrip },
    { PictureId::previousArrow, drawArrowStrip },
    { PictureId::nextArrow, drawArrowStrip },
    { PictureId::abButton, drawButtonStrip },
    { PictureId::copyButtonA, drawButtonStrip },
    { PictureId::copyButtonB, drawButtonStrip },
    { PictureId::gateOnSwitch, drawButtonStrip },
    { PictureId::gateKnob, drawKnobStrip },
    { PictureId::cabinetPanelButton, drawButtonStrip },
    { PictureId::hiqButton, drawButtonStrip },
    { PictureId::bypassButton, drawButtonStrip },
    { PictureId::ampOnSwitch, drawAmpOnSwitch },
    { PictureId::gainKnob, drawKnobStrip },
    { PictureId::lowKnob, drawKnobStrip },
    { PictureId::midKnob, drawKnobStrip },
    { PictureId::highKnob, drawKnobStrip },
    { PictureId::presenceKnob, drawKnobStrip },
    { PictureId::masterKnob, drawKnobStrip },
    { PictureId::ampTypeSwitch, drawLeverStrip },
    { PictureId::ampChannelSwitch, drawLeverStrip },
    { PictureId::fxOnSwitch, drawButtonStrip },
    { PictureId::syncButton, drawButtonStrip },
    { PictureId::speedKnob, drawKnobStrip },
    { PictureId::depthKnob, drawKnobStrip },
    { PictureId::reverbKnob, drawKnobStrip },
    { PictureId::monoStereoButton, drawButtonStrip },
    { PictureId::cabinetOnToggle, drawButtonStrip },
    { PictureId::menuBackground, drawMenuBackground },
    { PictureId::phaseToggle, drawButtonStrip },
    { PictureId::angleToggle1, drawButtonStrip },
    { PictureId::angleToggle2, drawButtonStrip },
    { PictureId::monoBalanceBackground, drawSliderBackground },
    { PictureId::sliderThumb, drawSliderThumb },
    { PictureId::mic1VolPanBackground, drawSliderBackground },
    { PictureId::mic2VolPanBackground, drawSliderBackground },
    { PictureId::cabinetEmblem, drawCabinetEmblem },
    { PictureId::outputBar, drawOutputBar },
    { PictureId::autoResampleButton, drawButtonStrip },
    { PictureId::irLoadButton, drawButtonStrip },
    { PictureId::irUnloadButton, drawButtonStrip },
    { PictureId::irPreviousArrow, drawArrowStrip },
    { PictureId::irNextArrow, drawArrowStrip },
    { PictureId::limiterButton, drawButtonStrip },
    { PictureId::clipLight, drawClipLight },
    { PictureId::aboutBox, drawAboutBox },
    { PictureId::aboutClose, drawAboutClose },
    { PictureId::dialogBackground, drawDialogBackground },
    { PictureId::dialogTitleSaveAs, drawDialogTitle },
    { PictureId::dialogTitleLoad, drawDialogTitle },
    { PictureId::dialogButtonOk, drawDialogButton },
    { PictureId::dialogButtonCancel, drawDialogButton },
    { PictureId::dialogButtonSave, drawDialogButton },
    { PictureId::dialogButtonLoad, drawDialogButton },
    { PictureId::dialogButtonNewFolder, drawDialogButton },
    { PictureId::alertIconWarning, drawAlertIcon },
    { PictureId::alertIconFailure, drawAlertIcon },
    { PictureId::alertBackground, drawAlertBackground },
    { PictureId::micPad0, drawMicPad }, { PictureId::micPad1, drawMicPad },
    { PictureId::micPad2, drawMicPad }, { PictureId::micPad3, drawMicPad },
    { PictureId::micPad4, drawMicPad }, { PictureId::micPad5, drawMicPad },
    { PictureId::micPad6, drawMicPad }, { PictureId::micPad7, drawMicPad },
    { PictureId::micPad8, drawMicPad }, { PictureId::micPad9, drawMicPad },
    { PictureId::micPad10, drawMicPad }, { PictureId::micPad11, drawMicPad },
    { PictureId::micPad12, drawMicPad }, { PictureId::micPad13, drawMicPad },
    { PictureId::micPad14, drawMicPad }, { PictureId::micPad15, drawMicPad },
};

// Checks only that the table has pictureCount rows; which ids those rows hold is not checked here.
static_assert (sizeof (drawers) / sizeof (drawers[0]) == pictureCount, "one drawer per picture");

void appendUint32 (juce::MemoryOutputStream& out, std::size_t value)
{
    // A value above 32 bits trips the debug assertion; otherwise only its low 32 bits are written.
    jassert (value <= 0xffffffffu);
    out.writeInt (static_cast<int> (static_cast<juce::uint32> (value))); // little-endian
}
} // namespace

juce::Image draw (PictureId id)
{
    // Linear search where the first row with the id wins; an id with no row gives a null image.
    for (const auto& drawer : drawers)
        if (drawer.id == id)
            return drawer.draw (pictureInfo (id));
    return {};
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    // An invalid image or a failed write yields an empty block, never a partial PNG.
    if (! image.isValid() || ! png.writeImageToStream (image, out))
        return {};
    return out.getMemoryBlock();
}

juce::MemoryBlock makeBlob (const std::vector<juce::MemoryBlock>& pngs)
{
    juce::MemoryOutputStream out;
    appendUint32 (out, pngs.size());
    // The header holds the count, then one offset per picture start plus the end of the last
    // picture: n + 2 words in all, with offsets counted from the blob's start. For example, PNGs
    // of 100 and 50 bytes give 2, 16, 116, 166, followed by the data.
    std::size_t offset = 4 * (pngs.size() + 2);
    appendUint32 (out, offset);
    for (const auto& png : pngs)
    {
        // Each offset is the previous one plus that PNG's size, so an empty PNG produces two equal
        // offsets.
        offset += png.getSize();
        appendUint32 (out, offset);
    }
    for (const auto& png : pngs)
        out.write (png.getData(), png.getSize());
    return out.getMemoryBlock();
}
} // namespace pictures
