/*
 * Maps the indices of dialog buttons, titles and alert icons to built-in picture ids through small
 * lookup tables, and decodes a fresh image on each call.
 */
#include "editor/dialogs/DialogImages.h"

#include "processor/BuiltInPictures.h"

namespace
{
struct IndexedPicture
{
    int index;
    PictureId picture;
};

// Index 1 has no entry here, so it and every unknown index fall back to the OK face in
// getDialogButtonImage.
constexpr IndexedPicture buttonFaces[] {
    { 3, PictureId::dialogButtonCancel },
    { 5, PictureId::dialogButtonSave },
    { 6, PictureId::dialogButtonLoad },
    { 8, PictureId::dialogButtonNewFolder },
};

constexpr IndexedPicture titles[] {
    { 1, PictureId::dialogTitleSaveAs },
    { 2, PictureId::dialogTitleLoad },
};

// A linear search in which the first entry with the index wins; it returns nullptr when none
// matches.
template <std::size_t n>
const IndexedPicture* find (const IndexedPicture (&table)[n], int index) noexcept
{
    for (const auto& entry : table)
        if (entry.index == index)
            return &entry;
    return nullptr;
}
} // namespace

juce::Image getDialogButtonImage (int index)
{
    const auto* face = find (buttonFaces, index);
    return BuiltInPictures::decode (face != nullptr ? face->picture : PictureId::dialogButtonOk);
}

juce::Image getAlertIconImage (int type)
{
    return BuiltInPictures::decode (type == 4 ? PictureId::alertIconFailure : PictureId::alertIconWarning);
}

juce::Image getDialogTitleImage (int index)
{
    const auto* title = find (titles, index);
    // An unknown index gives a null image, which the file dialog's paint then skips.
    return title != nullptr ? BuiltInPictures::decode (title->picture) : juce::Image();
}

juce::Image getDialogBackgroundImage()
{
    return BuiltInPictures::decode (PictureId::dialogBackground);
}

juce::Image getAlertBackgroundImage()
{
    return BuiltInPictures::decode (PictureId::alertBackground);
}
