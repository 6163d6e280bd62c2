/*
 * Draws every built-in picture into a vector indexed by PictureId, then builds composite views
 * from them: the editor assembled from the panel placements in three PanelState variants, plus an
 * about box and a save dialog, each drawn over a copy of the hidden-panel editor. Those composites
 * and one row of sample frames per picture become Items, which SheetLayout flows into rows 1400
 * pixels wide. The layout runs twice through the same lambda: first with an empty visitor to
 * measure the sheet height, then to draw each cell's caption, checker backdrop and scaled image.
 * Both passes must see the same items in the same order, or the drawn cells would not fit the
 * measured height.
 */
#include "tools/pictures/ContactSheet.h"

#include "tools/pictures/ArtText.h"
#include "tools/pictures/PanelLayout.h"
#include "tools/pictures/Pictures.h"

#include <cmath>
#include <vector>

namespace
{
using Pictures = std::vector<juce::Image>;

const juce::Image& pictureOf (const Pictures& all, PictureId id)
{
    // Indexes by the enum's value, so `all` must hold the pictures in PictureId order, as
    // contactSheet fills it by drawing ids 0 to pictureCount - 1.
    return all[static_cast<std::size_t> (id)];
}

int frameHeightOf (PictureId id)
{
    const auto& info = pictureInfo (id);
    // Strips stack their frames vertically, so one frame is the total height over the frame count,
    // with integer division; for example a 330-pixel strip of 11 frames gives 30.
    return info.height / info.frames;
}

// Copies frame `frame` of a strip into `target`, stretched as the widgets draw it.
void drawFrame (juce::Graphics& g, const Pictures& all, PictureId id, int frame, juce::Rectangle<int> target)
{
    const auto& info = pictureInfo (id);
    const int h = frameHeightOf (id);
    // The source is the frame's row band, `info.width` wide and h tall; the destination is
    // `target`, so the frame is scaled to the target's size.
    g.drawImage (pictureOf (all, id), target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, frame * h,
                 info.width, h);
}

// The switches that vary between the composite editor views; the defaults give the
// cabinet-panel-shown stereo view.
struct PanelState
{
    bool cabinetPanelShown = true;
    bool stereo = true;
    bool lit = true;            // toggles and lamps alternate on and off when set, else all off
    int microphone1 = 1, microphone2 = 3;
    bool angled1 = false, angled2 = true;
};

// The frame the editor would show for the n-th placement in a lively state.
int frameFor (const panel::Placement& p, int index, const PanelState& state)
{
    // The checks run in this order, so a strip that matches an earlier test never reaches the
    // switch below.
    const int frames = pictureInfo (p.picture).frames;
    if (frames == 1)
        return 0;
    // Strips with many frames get a value from a fixed table, cycled by placement index; for 11
    // frames and 0.62, ceil(0.62 * 10) = ceil(6.2) = 7.
    if (frames > 10)
    {
        static constexpr float values[] = { 0.62f, 0.35f, 0.8f, 0.5f, 0.25f, 0.7f, 0.45f, 0.9f, 0.15f, 0.55f };
        const float v = values[index % 10];
        return static_cast<int> (std::ceil (v * static_cast<float> (frames - 1)));
    }
    if (p.picture == PictureId::inputMeter)
        return 6;
    if (frames == 3)
        return 1;
    switch (p.picture)
    {
        case PictureId::fileButton: case PictureId::previousArrow: case PictureId::nextArrow:
        case PictureId::copyButtonA: case PictureId::copyButtonB: case PictureId::irLoadButton:
        case PictureId::irUnloadButton: case PictureId::irPreviousArrow: case PictureId::irNextArrow:
            return 0; // momentary buttons at rest
        case PictureId::monoStereoButton:
            return state.stereo ? 1 : 0;
        default:
            // Alternating on the placement index makes neighbouring toggles and lamps differ when
            // `lit` is set.
            return state.lit ? (index % 2) : 0;
    }
}

// The mono and stereo cabinet layers need the cabinet panel shown as well as the matching stereo
// setting; every other layer is always drawn.
bool layerShown (panel::Layer layer, const PanelState& state)
{
    switch (layer)
    {
        case panel::Layer::cabinetPanel: return state.cabinetPanelShown;
        case panel::Layer::cabinetMono: return state.cabinetPanelShown && ! state.stereo;
        case panel::Layer::cabinetStereo: return state.cabinetPanelShown && state.stereo;
        default: return true;
    }
}

void drawMenuText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    const art::TextStyle style { 13.0f, false, 0.0f, juce::Colours::white };
    art::drawText (g, text, area.toFloat(), style);
}

// Draws the pad picture for each pad placement whose microphone and angle match, into the first or
// second pad's bounds. `x` and `y` are fractions of the knob's travel: for example x = 0.35 moves
// the picture by ceil(padTravelWidth * 0.35), and y = 0.3 picks frame ceil(9.6) = 10 of the strip.
void drawPad (juce::Graphics& g, const Pictures& all, int microphone, bool angled, bool first, float x, float y)
{
    for (const auto& pad : panel::padPlacements)
    {
        if (pad.microphone != microphone || pad.angled != angled)
            continue;
        const auto bounds = (first ? pad.firstPad : pad.secondPad).rectangle();
        const auto id = micPadPicture (microphone, first ? 1 : 2, angled);
        const auto& info = pictureInfo (id);
        const int knobX = static_cast<int> (std::ceil (static_cast<float> (panel::padTravelWidth) * x));
        // On the first pad the picture is shifted by the difference between its hit width and the
        // picture width before the knob offset is added; the second pad uses the knob offset
        // alone.
        const int drawX = knobX + (first ? (pad.hitWidthFirst - info.width) : 0);
        const int frame = static_cast<int> (std::ceil (32.0f * y));
        // Saving the state restores the clip after each pad, so the clip reductions don't
        // accumulate across loop iterations.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (bounds);
        drawFrame (g, all, id, frame, { bounds.getX() + drawX, bounds.getY(), info.width, frameHeightOf (id) });
    }
}

// The editor as it looks with every picture in place.
juce::Image assemblePanel (const Pictures& all, const PanelState& state)
{
    // A transparent 650 x 500 canvas with the background picture drawn at its origin.
    juce::Image editor (juce::Image::ARGB, 650, 500, true);
    juce::Graphics g (editor);
    g.drawImageAt (pictureOf (all, PictureId::background), 0, 0);

    // Indexed in parallel with `panel::textAreas` by the same `i`, so there must be at least as
    // many texts here as text areas.
    static const char* const menuTexts[] = { "Stereo", "Crunch Rhythm", "Black Tolex (2 x 12)", "Blonde Vintage (1 x 10)",
                                             "Dynamic 57", "Condenser 1", "No impulse response loaded" };
    // Draws only the text areas that belong to `layer`, and only when that layer is shown in
    // `state`.
    auto drawTexts = [&] (panel::Layer layer) {
        for (std::size_t i = 0; i < std::size (panel::textAreas); ++i)
        {
            const auto& t = panel::textAreas[i];
            if (t.layer == layer && layerShown (layer, state))
                drawMenuText (g, menuTexts[i], { t.x, t.y, t.width, t.height });
        }
    };

    auto drawLayer = [&] (panel::Layer layer) {
        // The index counts only the placements drawn in this layer, so it restarts at zero for
        // each layer and drives the frame and slider choices.
        int index = 0;
        for (const auto& p : panel::placements)
        {
            if (p.layer != layer || ! layerShown (layer, state))
                continue;
            const juce::Rectangle<int> bounds (p.x, p.y, p.width, p.height);
            if (p.picture == PictureId::sliderThumb)
            {
                static constexpr float values[] = { 0.5f, 0.8f, 0.3f, 0.65f, 0.5f };
                const auto& thumb = pictureInfo (PictureId::sliderThumb);
                // The thumb slides within the track, offset by a fraction of the free width; for a
                // 120-pixel track, a 20-pixel thumb and 0.5, it sits 50 pixels in.
                const int x = p.x + static_cast<int> (std::ceil (static_cast<float> (p.width - thumb.width) * values[index % 5]));
                g.drawImageAt (pictureOf (all, PictureId::sliderThumb), x, p.y);
            }
            else
            {
                drawFrame (g, all, p.picture, frameFor (p, index, state), bounds);
            }
            ++index;
        }
    };

    // The order of these calls is the stacking order: the top bar and the editor first, then the
    // cabinet layers and the pads over them, and the output bar last.
    drawLayer (panel::Layer::topBar);
    drawTexts (panel::Layer::topBar);
    drawLayer (panel::Layer::editor);
    for (auto layer : { panel::Layer::cabinetPanel, panel::Layer::cabinetMono, panel::Layer::cabinetStereo })
        drawLayer (layer);
    drawTexts (panel::Layer::cabinetPanel);
    drawPad (g, all, state.microphone1, state.angled1, true, 0.35f, 0.3f);
    drawPad (g, all, state.microphone2, state.angled2, false, 0.6f, 0.7f);
    drawLayer (panel::Layer::outputBar);
    drawTexts (panel::Layer::outputBar);
    return editor;
}

// Returns a copy of the editor darkened by a translucent black wash, with the about box at 95, 60
// and its close button 438 pixels right of and 7 pixels below the box's corner.
juce::Image assembleAboutBox (const Pictures& all, const juce::Image& editor)
{
    juce::Image result = editor.createCopy();
    juce::Graphics g (result);
    g.setColour (juce::Colour (0x50000000));
    g.fillAll();
    // Opacity is reset after the translucent fill because images are drawn with the current
    // colour's opacity.
    g.setOpacity (1.0f);
    g.drawImageAt (pictureOf (all, PictureId::aboutBox), 95, 60);
    g.drawImageAt (pictureOf (all, PictureId::aboutClose), 95 + 438, 60 + 7);
    const art::TextStyle version { 15.0f, false, 0.0f, juce::Colour (0xff323232), juce::Justification::bottomLeft };
    // The version line is bottom-aligned in a 350 x 16 strip, placed 90 pixels right of and 105
    // pixels below the box's corner.
    art::drawText (g, "1.1.3 (64bit)", { 95.0f + 90.0f, 60.0f + 105.0f, 350.0f, 16.0f }, version);
    return result;
}

// Returns a copy of the editor with the save dialog on it and an overwrite alert on top of that;
// all positions are offsets from the dialog's and the alert's corners.
juce::Image assembleDialogs (const Pictures& all, const juce::Image& editor)
{
    juce::Image result = editor.createCopy();
    juce::Graphics g (result);
    // The save-preset dialog at 50, 50, 550 x 400 with its title and buttons.
    const juce::Rectangle<int> dialog (50, 50, 550, 400);
    // The background picture is stretched to the dialog's 550 x 400 rectangle.
    g.drawImage (pictureOf (all, PictureId::dialogBackground), dialog.toFloat());
    g.drawImageAt (pictureOf (all, PictureId::dialogTitleSaveAs), dialog.getX() + 225, dialog.getY() + 12);
    drawFrame (g, all, PictureId::dialogButtonNewFolder, 0, { dialog.getX() + 10, dialog.getY() + 357, 108, 30 });
    drawFrame (g, all, PictureId::dialogButtonSave, 0, { dialog.getX() + 317, dialog.getY() + 357, 108, 30 });
    // Cancel is shown in frame 1, the pressed face, while the other buttons show frame 0.
    drawFrame (g, all, PictureId::dialogButtonCancel, 1, { dialog.getX() + 435, dialog.getY() + 357, 108, 30 });
    // Its alert over it, with the warning icon, a message and two buttons.
    const juce::Rectangle<int> alert (dialog.getX() + 32, dialog.getY() + 100, 486, 200);
    g.drawImageAt (pictureOf (all, PictureId::alertBackground), alert.getX(), alert.getY());
    g.drawImageAt (pictureOf (all, PictureId::alertIconWarning), alert.getX() + 218, alert.getY() + 12);
    const art::TextStyle message { 15.0f, false, 0.0f, juce::Colours::black };
    art::drawText (g, "The preset already exists. Overwrite it?", juce::Rectangle<int> (alert.getX() + 6, alert.getY() + 56, 472, 92).toFloat(), message);
    drawFrame (g, all, PictureId::dialogButtonOk, 0, { alert.getX() + 129, alert.getY() + 154, 108, 30 });
    drawFrame (g, all, PictureId::dialogButtonCancel, 0, { alert.getX() + 248, alert.getY() + 154, 108, 30 });
    return result;
}

// Flowing layout of labelled cells on the sheet.
class SheetLayout
{
public:
    // Cells are placed left to right, and a new row starts when a cell would cross the right
    // margin.
    explicit SheetLayout (int width) : sheetWidth (width) {}

    juce::Rectangle<int> place (int width, int height)
    {
        // The `x > margin` test keeps a cell wider than the sheet from leaving an empty row: it is
        // placed at the row's start instead.
        if (x + width > sheetWidth - margin && x > margin)
            newRow();
        const juce::Rectangle<int> cell (x, y, width, height);
        x += width + margin;
        rowHeight = juce::jmax (rowHeight, height);
        return cell;
    }

    void newRow()
    {
        // Advances even on an empty row; contactSheet's first call moves y from 24 to 24 + 0 + 24
        // = 48.
        y += rowHeight + margin;
        x = margin;
        rowHeight = 0;
    }

    // The height used so far, counting the current row and a trailing margin.
    int bottom() const { return y + rowHeight + margin; }

    static constexpr int margin = 24;

private:
    int sheetWidth;
    int x = margin, y = margin, rowHeight = 0;
};

struct Item
{
    juce::String title;
    juce::Image image;
    float scale;
};

// Up to five frames of a picture side by side: all of a short strip, else the first,
// the quarter marks and the last.
juce::Image framesOf (const juce::Image& strip, const PictureInfo& info)
{
    // With more than five frames it picks (frames - 1) * q / 4 for q = 0 to 4; for 11 frames that
    // gives 0, 2, 5, 7 and 10.
    std::vector<int> frames;
    if (info.frames <= 5)
        for (int k = 0; k < info.frames; ++k)
            frames.push_back (k);
    else
        for (int q = 0; q <= 4; ++q)
            frames.push_back ((info.frames - 1) * q / 4);
    const int h = info.height / info.frames;
    // The gap goes only between frames, so a single-frame picture gets a row exactly its own
    // width.
    const int gap = info.frames > 1 ? 4 : 0;
    juce::Image row (juce::Image::ARGB, static_cast<int> (frames.size()) * (info.width + gap) - gap, h, true);
    juce::Graphics g (row);
    for (std::size_t i = 0; i < frames.size(); ++i)
        g.drawImage (strip, static_cast<int> (i) * (info.width + gap), 0, info.width, h, 0, frames[i] * h, info.width, h);
    return row;
}

// Small pictures are enlarged so they can be judged: a largest side (width or frame height) of up
// to 30 pixels gives three times, up to 80 gives twice. Larger pictures with ids from micPad0
// onward, which relies on the enum's order, are shown at half size.
float scaleFor (const PictureInfo& info)
{
    const int side = juce::jmax (info.width, info.height / info.frames);
    if (side <= 30)
        return 3.0f;
    if (side <= 80)
        return 2.0f;
    if (info.id >= PictureId::micPad0)
        return 0.5f;
    return 1.0f;
}

void drawChecker (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xff4a4a4a));
    g.fillRect (area);
    g.setColour (juce::Colour (0xff565656));
    // 8-pixel squares, shifted by 8 on every other band, each cut to the area so the last ones
    // don't spill over.
    for (int yy = area.getY(); yy < area.getBottom(); yy += 8)
        for (int xx = area.getX() + ((yy - area.getY()) / 8 % 2) * 8; xx < area.getRight(); xx += 16)
            g.fillRect (juce::Rectangle<int> (xx, yy, 8, 8).getIntersection (area));
}
} // namespace

juce::Image contactSheet()
{
    Pictures all;
    for (std::size_t i = 0; i < pictureCount; ++i)
        all.push_back (pictures::draw (static_cast<PictureId> (i)));

    // `{}` gives the default PanelState, the stereo view with the cabinet panel shown.
    const auto shown = assemblePanel (all, {});
    PanelState mono;
    mono.stereo = false;
    mono.microphone1 = 2;
    mono.angled1 = true;
    mono.microphone2 = 4;
    mono.angled2 = false;
    PanelState hidden;
    hidden.cabinetPanelShown = false;
    hidden.lit = false;
    hidden.microphone1 = 1;
    hidden.angled1 = false;
    hidden.microphone2 = 1;
    hidden.angled2 = false;
    // The hidden-panel editor is also the base for the about box and dialog composites below.
    const auto hiddenPanel = assemblePanel (all, hidden);

    std::vector<Item> items {
        { "Editor: cabinet panel shown, stereo rows (twice the size)", shown, 2.0f },
        { "Cabinet panel shown, mono balance row", assemblePanel (all, mono), 1.0f },
        { "Cabinet panel hidden, everything off", hiddenPanel, 1.0f },
        { "About box over the editor", assembleAboutBox (all, hiddenPanel), 1.0f },
        { "Save dialog (550 x 400) with its overwrite question", assembleDialogs (all, hiddenPanel), 1.0f },
    };
    // One item per picture; `all[i]` and `pictureTable[i]` must describe the same picture. Titles
    // read as the name, the size and, for strips, the frame count.
    for (std::size_t i = 0; i < pictureCount; ++i)
    {
        const auto& info = pictureTable[i];
        items.push_back ({ juce::String (info.name) + "  " + juce::String (info.width) + " x " + juce::String (info.height)
                               + (info.frames > 1 ? ", " + juce::String (info.frames) + " frames" : juce::String()),
                           framesOf (all[i], info), scaleFor (info) });
    }

    // Lay out once to find the height, then draw.
    constexpr int sheetWidth = 1400, titleHeight = 16;
    auto layoutAll = [&] (auto&& visit) {
        SheetLayout layout (sheetWidth);
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            const auto& item = items[i];
            // Cells are at least 160 pixels wide so that short captions still have room, and each
            // cell's height includes the caption band.
            const int w = juce::jmax (160, static_cast<int> (std::ceil (static_cast<float> (item.image.getWidth()) * item.scale)));
            const int h = static_cast<int> (std::ceil (static_cast<float> (item.image.getHeight()) * item.scale)) + titleHeight;
            // Index 5 is the first single-picture item after the five composites, so the pictures
            // start on a fresh row.
            if (i == 0 || i == 5)
                layout.newRow();
            visit (item, layout.place (w, h));
        }
        return layout.bottom();
    };
    // The measuring pass: the visitor draws nothing, and only the returned bottom is used.
    const int height = layoutAll ([] (const Item&, juce::Rectangle<int>) {});

    juce::Image sheet (juce::Image::ARGB, sheetWidth, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2b2b2b));
    const art::TextStyle caption { 11.0f, false, 0.0f, juce::Colour (0xffe8e8e8), juce::Justification::centredLeft };
    layoutAll ([&] (const Item& item, juce::Rectangle<int> cell) {
        art::drawText (g, item.title, cell.removeFromTop (titleHeight).toFloat(), caption);
        // The picture keeps its unclamped scaled size, so a narrow image sits at the left of its
        // 160-pixel cell.
        const auto picture = cell.withSize (static_cast<int> (std::ceil (static_cast<float> (item.image.getWidth()) * item.scale)),
                                            static_cast<int> (std::ceil (static_cast<float> (item.image.getHeight()) * item.scale)));
        drawChecker (g, picture);
        // Medium-quality resampling is used when shrinking; low quality is used at scale 1 or when
        // enlarging.
        g.setImageResamplingQuality (item.scale < 1.0f ? juce::Graphics::mediumResamplingQuality
                                                       : juce::Graphics::lowResamplingQuality);
        g.drawImage (item.image, picture.toFloat());
    });
    return sheet;
}
