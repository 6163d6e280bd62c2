// The dialogs' picture getters: which built-in picture each index gives, and that every
// call hands out an image of its own.
#include "editor/dialogs/DialogImages.h"

#include "processor/BuiltInPictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Any invalid image, or any difference in size, counts as a mismatch, so two invalid images never
// compare equal; otherwise every pixel is compared.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// One expected mapping: calling `getter` with `index` must give an image of `width` by `height`
// whose pixels are those of `picture`.
struct Case
{
    std::function<juce::Image (int)> getter;
    int index;
    PictureId picture;
    int width, height;
};
} // namespace

TEST (DialogImages, EachIndexGivesItsPicture)
{
    // Several indices share a picture here: 0, 1 and 7 all expect the OK face, and 1 and 2 both
    // expect the warning icon.
    const Case cases[] {
        { getDialogButtonImage, 3, PictureId::dialogButtonCancel, 108, 60 },
        { getDialogButtonImage, 5, PictureId::dialogButtonSave, 108, 60 },
        { getDialogButtonImage, 6, PictureId::dialogButtonLoad, 108, 60 },
        { getDialogButtonImage, 8, PictureId::dialogButtonNewFolder, 108, 60 },
        { getDialogButtonImage, 1, PictureId::dialogButtonOk, 108, 60 },
        { getDialogButtonImage, 0, PictureId::dialogButtonOk, 108, 60 },
        { getDialogButtonImage, 7, PictureId::dialogButtonOk, 108, 60 },
        { getAlertIconImage, 4, PictureId::alertIconFailure, 50, 50 },
        { getAlertIconImage, 1, PictureId::alertIconWarning, 50, 50 },
        { getAlertIconImage, 2, PictureId::alertIconWarning, 50, 50 },
        { getDialogTitleImage, 1, PictureId::dialogTitleSaveAs, 100, 20 },
        { getDialogTitleImage, 2, PictureId::dialogTitleLoad, 100, 20 },
    };
    for (const auto& c : cases)
    {
        const auto image = c.getter (c.index);
        EXPECT_EQ (image.getWidth(), c.width) << c.index;
        EXPECT_EQ (image.getHeight(), c.height) << c.index;
        // Compared with a fresh decode of the built-in picture, so the getter must hand out
        // exactly the decoded pixels.
        EXPECT_TRUE (samePixels (image, BuiltInPictures::decode (c.picture))) << c.index;
    }
    // The faces differ from one another, so a wrong mapping would show.
    EXPECT_FALSE (samePixels (getDialogButtonImage (3), getDialogButtonImage (1)));
    EXPECT_FALSE (samePixels (getAlertIconImage (4), getAlertIconImage (1)));

    // Title indices outside the two checked above, a negative one among them, must give an invalid
    // image rather than some picture.
    for (int index : { 0, 3, -1 })
        EXPECT_FALSE (getDialogTitleImage (index).isValid()) << index;
    EXPECT_EQ (getDialogBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
    EXPECT_EQ (getAlertBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 486, 200));
}

TEST (DialogImages, EveryCallDecodesAFreshImage)
{
    auto first = getDialogButtonImage (5);
    const auto untouched = getDialogButtonImage (5);
    // A copy of a juce::Image shares its pixels, so painting `first` would also show in later
    // results if the getter handed out one shared image; `second` must differ from `first` and
    // still match `untouched`.
    first.clear (first.getBounds(), juce::Colours::magenta);
    const auto second = getDialogButtonImage (5);
    EXPECT_FALSE (samePixels (first, second));
    EXPECT_TRUE (samePixels (untouched, second));
}
