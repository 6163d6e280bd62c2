/*
 * Tests a combo box that keeps text items numbered by id, tracks one selection and tells listeners
 * of changes either at once or later through the message loop. TestBox overrides launchPopup so
 * that showPopup hands over the built menu and options instead of opening a window, and the tests
 * can then read the ticked item, the target and the sizes. Most cases start from a fresh box
 * holding the four routing items with ids 1 to 4. Each case checks text, id and index right after
 * the action, then again after pumpMessages has delivered what was posted. Further tests cover
 * listener order and deletion, pop-up sizing by box height, mouse handling, the tooltip and
 * painting from the ComboBox colour ids.
 */
#include "editor/menus/ComboBoxCustom.h"

#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using menutest::pumpMessages;

// A box whose pop-up is recorded instead of opened.
class TestBox : public ComboBoxCustom
{
public:
    using ComboBoxCustom::ComboBoxCustom;

    // Counts calls of launchPopup. The mouse, key and showPopup tests compare it to tell whether a
    // pop-up was asked for.
    int launches = 0;
    juce::PopupMenu shownMenu;
    // Copied at launch so the tests can read the target, the visible item, the width and the row
    // height after launchPopup has returned.
    std::unique_ptr<juce::PopupMenu::Options> shownOptions;

protected:
    // No window is shown, so the box stays marked active until popupMenuFinished is called, which
    // the one-at-a-time test relies on.
    void launchPopup (juce::PopupMenu menu, const juce::PopupMenu::Options& options) override
    {
        ++launches;
        shownMenu = std::move (menu);
        shownOptions = std::make_unique<juce::PopupMenu::Options> (options);
    }
};

struct RecordingListener : ComboBoxCustom::Listener
{
    std::vector<int> seenIds; // the box's selected id at each call
    // When set, each call also appends tag, so several listeners sharing one vector record the
    // order in which the box called them.
    std::vector<int>* order = nullptr;
    int tag = 0;

    void comboBoxChanged (ComboBoxCustom* box) override
    {
        // Reading the id inside the callback shows what the box holds at delivery time, which for
        // coalesced async changes is the last one.
        seenIds.push_back (box->getSelectedId());
        if (order != nullptr)
            order->push_back (tag);
    }
};

// The editor's input-routing box.
void addRoutingItems (ComboBoxCustom& box)
{
    box.addItem ("Input L", 1);
    box.addItem ("Input R", 2);
    box.addItem ("Sum L+R", 3);
    box.addItem ("Stereo", 4);
}

// Builds a key with no text character, so only the code and the modifiers reach keyPressed.
juce::KeyPress key (int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (code, mods, 0);
}

// One row: a set-up on a fresh box with the four routing items and a listener, then the
// state expected at once and the listener calls expected before and after the message
// loop ran.
struct SelectionCase
{
    const char* what;
    std::function<void (TestBox&)> act;
    juce::String text;
    int selectedId;
    int selectedIndex;
    // Counts calls seen right after act, before any posted message is delivered; callsAfterPump
    // counts all calls once the loop has run.
    int callsAtOnce;
    int callsAfterPump;
};

TEST (ComboBoxCustom, SelectionNotificationAndKeyRules)
{
    using juce::KeyPress;
    // Turns a key press into an action that also checks keyPressed's return, so a row pins both
    // whether the box claimed the key and what it did to the selection.
    auto handled = [] (bool expected, const juce::KeyPress& k) {
        return [expected, k] (TestBox& box) { EXPECT_EQ (box.keyPressed (k), expected); };
    };
    // Chains two actions so that a row can first place a selection quietly and then act on it.
    auto then = [] (std::function<void (TestBox&)> first, std::function<void (TestBox&)> second) {
        return [first, second] (TestBox& box) {
            first (box);
            second (box);
        };
    };
    // Sets the starting selection without notifying, so that only the step under test can produce
    // listener calls.
    auto selectQuietly = [] (int index) {
        return [index] (TestBox& box) { box.setSelectedItemIndex (index, juce::dontSendNotification); };
    };

    // Key rows pin the stepping rules. Down or right from nothing picks index 0, and up or left
    // from nothing changes nothing yet is still claimed. Steps stop at either end without
    // notifying, and a shift, ctrl or alt modifier or any other key leaves the key unclaimed. Key
    // and pop-up changes reach listeners only after the loop runs.
    const SelectionCase cases[] {
        { "index 2 without notification", selectQuietly (2), "Sum L+R", 3, 2, 0, 0 },
        { "the same id twice changes nothing",
          [] (TestBox& b) {
              b.setSelectedId (3, juce::dontSendNotification);
              // Selecting the id that is already selected sends nothing even synchronously, so the
              // call count stays 0.
              b.setSelectedId (3, juce::sendNotificationSync);
          },
          "Sum L+R", 3, 2, 0, 0 },
        { "index out of range clears", then (selectQuietly (2), selectQuietly (7)), "", 0, -1, 0, 0 },
        { "id without an item clears", [] (TestBox& b) { b.setSelectedId (9, juce::dontSendNotification); }, "", 0, -1, 0, 0 },
        { "id 0 on a fresh box is no change", [] (TestBox& b) { b.setSelectedId (0, juce::sendNotificationSync); }, "", 0, -1, 0, 0 },
        { "asynchronous notification arrives later",
          [] (TestBox& b) { b.setSelectedId (2, juce::sendNotificationAsync); }, "Input R", 2, 1, 0, 1 },
        { "plain notification is asynchronous too",
          [] (TestBox& b) { b.setSelectedId (2, juce::sendNotification); }, "Input R", 2, 1, 0, 1 },
        { "synchronous notification arrives at once",
          [] (TestBox& b) { b.setSelectedId (2, juce::sendNotificationSync); }, "Input R", 2, 1, 1, 1 },
        { "two changes before delivery give one call",
          [] (TestBox& b) {
              // Both async changes are made before the loop runs, and a single call is delivered
              // that sees id 4 from the second change.
              b.setSelectedId (1, juce::sendNotificationAsync);
              b.setSelectedItemIndex (3, juce::sendNotificationAsync);
          },
          "Stereo", 4, 3, 0, 1 },
        { "down with nothing selected takes the first", handled (true, key (KeyPress::downKey)), "Input L", 1, 0, 0, 1 },
        { "right steps like down", then (selectQuietly (1), handled (true, key (KeyPress::rightKey))), "Sum L+R", 3, 2, 0, 1 },
        { "up with nothing selected does nothing", handled (true, key (KeyPress::upKey)), "", 0, -1, 0, 0 },
        { "left steps like up", then (selectQuietly (2), handled (true, key (KeyPress::leftKey))), "Input R", 2, 1, 0, 1 },
        { "down on the last item stays", then (selectQuietly (3), handled (true, key (KeyPress::downKey))), "Stereo", 4, 3, 0, 0 },
        { "up on the first item stays", then (selectQuietly (0), handled (true, key (KeyPress::upKey))), "Input L", 1, 0, 0, 0 },
        { "shift+down is not ours",
          then (selectQuietly (0), handled (false, key (KeyPress::downKey, juce::ModifierKeys::shiftModifier))),
          "Input L", 1, 0, 0, 0 },
        { "ctrl+up is not ours",
          then (selectQuietly (1), handled (false, key (KeyPress::upKey, juce::ModifierKeys::ctrlModifier))),
          "Input R", 2, 1, 0, 0 },
        { "alt+right is not ours",
          then (selectQuietly (1), handled (false, key (KeyPress::rightKey, juce::ModifierKeys::altModifier))),
          "Input R", 2, 1, 0, 0 },
        { "a letter is not ours", then (selectQuietly (1), handled (false, key ('a'))), "Input R", 2, 1, 0, 0 },
        { "a pop-up choice notifies later",
          [] (TestBox& b) { ComboBoxCustom::popupMenuFinished (3, &b); }, "Sum L+R", 3, 2, 0, 1 },
        { "a dismissed pop-up changes nothing",
          then (selectQuietly (1), [] (TestBox& b) { ComboBoxCustom::popupMenuFinished (0, &b); }), "Input R", 2, 1, 0, 0 },
        { "choosing the ticked item notifies nobody",
          then (selectQuietly (1), [] (TestBox& b) { ComboBoxCustom::popupMenuFinished (2, &b); }), "Input R", 2, 1, 0, 0 },
        { "an empty item text adds nothing",
          [] (TestBox& b) {
              // The empty text is refused, so id 5 never exists, and selecting it clears the
              // selection as any unknown id does.
              b.addItem ({}, 5);
              EXPECT_EQ (b.getNumItems(), 4);
              b.setSelectedId (5, juce::dontSendNotification);
          },
          "", 0, -1, 0, 0 },
        { "a repeated id: lookup by id takes the last item, the index the first",
          [] (TestBox& b) {
              b.addItem ("Again 2", 2);
              b.setSelectedId (2, juce::dontSendNotification);
          },
          "Again 2", 2, -1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row gets its own box and listener, so counts and selections never carry over
        // between rows.
        TestBox box ("inChannelMenu_");
        addRoutingItems (box);
        RecordingListener listener;
        box.addListener (&listener);

        c.act (box);
        EXPECT_EQ (box.getText(), c.text);
        EXPECT_EQ (box.getSelectedId(), c.selectedId);
        EXPECT_EQ (box.getSelectedItemIndex(), c.selectedIndex);
        // At this point only synchronous calls can have arrived; async ones are still queued.
        EXPECT_EQ (static_cast<int> (listener.seenIds.size()), c.callsAtOnce);

        pumpMessages();
        EXPECT_EQ (static_cast<int> (listener.seenIds.size()), c.callsAfterPump);
        if (! listener.seenIds.empty())
        {
            // When calls arrived, the last of them must see the id the row ends on.
            EXPECT_EQ (listener.seenIds.back(), c.selectedId) << "the listener sees the final selection";
        }
        // None of these selection or key rows may ask for a pop-up.
        EXPECT_EQ (box.launches, 0);
    }
}

TEST (ComboBoxCustom, ItemsAreLookedUpByPositionAndId)
{
    ComboBoxCustom box ("micMenu1_");
    addRoutingItems (box);
    EXPECT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemText (0), "Input L");
    EXPECT_EQ (box.getItemText (3), "Stereo");
    // Positions out of range give empty text and id 0 rather than failing.
    EXPECT_EQ (box.getItemText (4), "");
    EXPECT_EQ (box.getItemText (-1), "");
    EXPECT_EQ (box.getItemId (2), 3);
    EXPECT_EQ (box.getItemId (4), 0);
    // Id 4 sits at position 3, and an unknown id maps to -1.
    EXPECT_EQ (box.indexOfItemId (4), 3);
    EXPECT_EQ (box.indexOfItemId (7), -1);
    EXPECT_EQ (box.getName(), "micMenu1_");
}

TEST (ComboBoxCustom, ListenersRunLastAddedFirstOnceEachAndStopWhenTheBoxIsDeleted)
{
    std::vector<int> order;
    RecordingListener first, second;
    first.order = second.order = &order;
    first.tag = 1;
    second.tag = 2;

    auto box = std::make_unique<ComboBoxCustom> ("box");
    addRoutingItems (*box);
    box->addListener (&first);
    box->addListener (&second);
    // The repeated add and the null add still leave two entries. The sync change calls second,
    // then first, once each, which gives {2, 1}.
    box->addListener (&second);
    box->addListener (nullptr);
    box->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));

    // A listener that deletes the box: the one added before it is not called.
    struct Deleter : ComboBoxCustom::Listener
    {
        std::unique_ptr<ComboBoxCustom>* owner = nullptr;
        // Deletes the box from inside its own notification. Being added last it runs first, and no
        // listener after it may then be reached.
        void comboBoxChanged (ComboBoxCustom*) override { owner->reset(); }
    } deleter;
    deleter.owner = &box;
    box->addListener (&deleter);
    order.clear();
    box->setSelectedId (2, juce::sendNotificationAsync);
    pumpMessages();
    EXPECT_EQ (box, nullptr);
    EXPECT_TRUE (order.empty());

    // A pending update of a deleted box is never delivered.
    auto other = std::make_unique<ComboBoxCustom> ("other");
    addRoutingItems (*other);
    other->addListener (&first);
    other->setSelectedId (3, juce::sendNotificationAsync);
    // The async update is queued, then the box is destroyed before the loop runs, so the pump must
    // deliver nothing for first to record.
    other.reset();
    pumpMessages();
    EXPECT_TRUE (order.empty());
}

TEST (ComboBoxCustom, PopupListsTheItemsWithTheSelectedOneTicked)
{
    TestBox box ("cabMenu1_");
    addRoutingItems (box);
    // Width 207 and height 18 should reach the options as the minimum width and the standard item
    // height.
    box.setBounds (0, 0, 207, 18);
    box.setSelectedId (3, juce::dontSendNotification);

    box.showPopup();
    ASSERT_EQ (box.launches, 1);
    EXPECT_EQ (menutest::describe (box.shownMenu),
               juce::StringArray ({ "1 Input L", "2 Input R", "3 Sum L+R ticked", "4 Stereo" }));
    const auto& options = *box.shownOptions;
    EXPECT_EQ (options.getTargetComponent(), &box);
    // Item 3 is the selected id, which the options ask to keep in view.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 3);
    EXPECT_EQ (options.getMinimumWidth(), 207);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 18);
    EXPECT_TRUE (box.isPopupActive());

    // One pop-up at a time: return, a press and a second call open nothing more.
    EXPECT_TRUE (box.keyPressed (key (juce::KeyPress::returnKey)));
    // While a pop-up is active, return is still claimed, but neither it, the mouse press nor a
    // second showPopup launches anything.
    box.mouseDown (menutest::mouseEventOn (box, juce::ModifierKeys::leftButtonModifier));
    box.showPopup();
    EXPECT_EQ (box.launches, 1);

    // Result 0 is a dismissal: the pop-up becomes inactive, the selection stays 3, and showPopup
    // can open again afterwards.
    ComboBoxCustom::popupMenuFinished (0, &box);
    EXPECT_FALSE (box.isPopupActive());
    EXPECT_EQ (box.getSelectedId(), 3);
    box.showPopup();
    EXPECT_EQ (box.launches, 2);

    // A completion after the box is gone does nothing.
    ComboBoxCustom::popupMenuFinished (2, nullptr);
}

TEST (ComboBoxCustom, PopupOfAnEmptyBoxHasOneGreyedEntry)
{
    TestBox box ("empty");
    // With no items the menu still gets one disabled placeholder with id 1, and the visible-item
    // option is 0 since nothing is selected.
    box.showPopup();
    ASSERT_EQ (box.launches, 1);
    EXPECT_EQ (menutest::describe (box.shownMenu), juce::StringArray ({ "1 (no choices) disabled" }));
    EXPECT_EQ (box.shownOptions->getItemThatMustBeVisible(), 0);
}

TEST (ComboBoxCustom, BoxHeightSetsPopupRowsAndLabelFont)
{
    struct Row
    {
        int height;
        int popupRow;
        float font;
    };
    // Heights 10 and 15 give fonts of 8.5 and 12.75, which are 0.85 of the height, while 30 gives
    // 13 rather than 25.5. The popup row heights 12, 15 and 24 are above, equal to and below those
    // box heights.
    for (const Row row : { Row { 10, 12, 8.5f }, Row { 15, 15, 12.75f }, Row { 30, 24, 13.0f } })
    {
        SCOPED_TRACE (row.height);
        TestBox box ("box");
        addRoutingItems (box);
        box.setBounds (0, 0, 54, row.height);
        box.showPopup();
        EXPECT_EQ (box.shownOptions->getStandardItemHeight(), row.popupRow);
        EXPECT_FLOAT_EQ (box.getLabel().getFont().getHeight(), row.font);
        // The label covers the whole box.
        EXPECT_EQ (box.getLabel().getBounds(), box.getLocalBounds());
    }
}

TEST (ComboBoxCustom, MousePressOpensThePopupOnlyForAnEnabledBoxAndTheLeftButton)
{
    using juce::ModifierKeys;
    struct Row
    {
        const char* what;
        ModifierKeys mods;
        bool enabled;
        int launches;
    };
    const Row rows[] {
        { "left press", ModifierKeys::leftButtonModifier, true, 1 },
        { "right press", ModifierKeys::rightButtonModifier, true, 0 },
        { "left press on a disabled box", ModifierKeys::leftButtonModifier, false, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        TestBox box ("box");
        addRoutingItems (box);
        box.setBounds (0, 0, 54, 15);
        // Each row runs press, a real drag and release. On an enabled box the left press opens
        // once, and the drag opens nothing more while that pop-up is active.
        box.setEnabled (row.enabled);
        box.mouseDown (menutest::mouseEventOn (box, row.mods));
        box.mouseDrag (menutest::mouseEventOn (box, row.mods, { 20.0f, 5.0f }, true));
        box.mouseUp (menutest::mouseEventOn (box, row.mods));
        EXPECT_EQ (box.launches, row.launches);
    }

    // A drag after the pop-up of the press was dismissed opens it again.
    TestBox box ("box");
    box.setBounds (0, 0, 54, 15);
    box.mouseDown (menutest::mouseEventOn (box, ModifierKeys::leftButtonModifier));
    ComboBoxCustom::popupMenuFinished (0, &box);
    // Passing false for dragged marks a move that does not yet count as a drag, so nothing
    // reopens.
    box.mouseDrag (menutest::mouseEventOn (box, ModifierKeys::leftButtonModifier, { 4.0f, 3.0f }, false));
    EXPECT_EQ (box.launches, 1) << "not dragged yet";
    box.mouseDrag (menutest::mouseEventOn (box, ModifierKeys::leftButtonModifier, { 20.0f, 5.0f }, true));
    EXPECT_EQ (box.launches, 2);
}

TEST (ComboBoxCustom, TooltipLivesOnTheLabelToo)
{
    ComboBoxCustom box ("box");
    box.setTooltip ("Input routing");
    EXPECT_EQ (box.getTooltip(), "Input routing");
    EXPECT_EQ (box.getLabel().getTooltip(), "Input routing");
    EXPECT_TRUE (box.getWantsKeyboardFocus());
    EXPECT_FALSE (box.getLabel().isEditable());
}

// Painting: the box's colours come from the juce::ComboBox colour ids set on it.
class ComboBoxCustomPaint : public ::testing::Test
{
protected:
    const juce::Colour background { 0xff202080 };
    const juce::Colour outline { 0xff20c020 };
    const juce::Colour text { 0xffffffff };

    // Sets the three ComboBox colour ids that painting reads; the label's text colour follows
    // textColourId.
    void colour (ComboBoxCustom& box) const
    {
        box.setColour (juce::ComboBox::backgroundColourId, background);
        box.setColour (juce::ComboBox::outlineColourId, outline);
        box.setColour (juce::ComboBox::textColourId, text);
    }

    static juce::Image render (ComboBoxCustom& box, const char* name)
    {
        // Renders at scale 1 so that each pixel read maps to one component pixel.
        auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
        // When the environment variable is set, each render is also written as a PNG named after
        // the case into that folder, resolved against the working directory, replacing any older
        // file.
        if (const auto* dir = std::getenv ("HOLLOWMERE_SNAPSHOT_DIR"))
        {
            const auto file = juce::File::getCurrentWorkingDirectory()
                                  .getChildFile (juce::String (dir))
                                  .getChildFile (juce::String (name) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        return image;
    }

    // Pixels in the box's middle row that are not the background.
    int inkInMiddleRow (const juce::Image& image) const
    {
        int ink = 0;
        // Skips three pixels at each side so the outline is not counted; for a 15-pixel-high box
        // the row read is y 7.
        for (int x = 3; x < image.getWidth() - 3; ++x)
            if (image.getPixelAt (x, image.getHeight() / 2) != background)
                ++ink;
        return ink;
    }
};

TEST_F (ComboBoxCustomPaint, FlatFillThinOutlineAndLabelInTheTextColour)
{
    ComboBoxCustom box ("box");
    addRoutingItems (box);
    box.setBounds (0, 0, 80, 15);
    colour (box);
    EXPECT_EQ (box.getLabel().findColour (juce::Label::textColourId), text);
    EXPECT_EQ (box.getLabel().findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    auto empty = render (box, "combo-empty");
    // Corners (0,0) and (79,14) are outline, and (40,1), just inside the top edge, is already
    // background.
    EXPECT_EQ (empty.getPixelAt (0, 0), outline);
    EXPECT_EQ (empty.getPixelAt (79, 14), outline);
    EXPECT_EQ (empty.getPixelAt (40, 1), background) << "the outline is one pixel wide";
    EXPECT_EQ (inkInMiddleRow (empty), 0) << "nothing selected, no text when nothing is selected";

    box.setSelectedId (4, juce::dontSendNotification);
    auto chosen = render (box, "combo-stereo");
    // Selecting Stereo puts more than three non-background pixels into the middle row.
    EXPECT_GT (inkInMiddleRow (chosen), 3);
    bool textColourSeen = false;
    // Rows 2 to 12 leave out the top and bottom edges; at least one pixel must be exactly the text
    // colour.
    for (int x = 0; x < 80; ++x)
        for (int y = 2; y < 13; ++y)
            textColourSeen = textColourSeen || chosen.getPixelAt (x, y) == text;
    EXPECT_TRUE (textColourSeen);

    // Disabling leaves the outline colour unchanged at the left edge.
    box.setEnabled (false);
    EXPECT_EQ (render (box, "combo-disabled").getPixelAt (0, 7), outline);
}

TEST_F (ComboBoxCustomPaint, TextWhenNothingSelectedAtHalfAlpha)
{
    ComboBoxCustom box ("box");
    box.setBounds (0, 0, 80, 15);
    colour (box);
    box.setTextWhenNothingSelected ("none");
    EXPECT_EQ (box.getTextWhenNothingSelected(), "none");
    const auto image = render (box, "combo-nothing-selected");
    int ink = 0;
    bool fullText = false;
    // Scans inside the border: the placeholder must leave ink there but no pixel exactly in the
    // text colour.
    for (int x = 2; x < 78; ++x)
        for (int y = 2; y < 13; ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            ink += pixel != background ? 1 : 0;
            fullText = fullText || pixel == text;
        }
    EXPECT_GT (ink, 5);
    EXPECT_FALSE (fullText) << "the placeholder is drawn at half alpha";
}

} // namespace
