/*
 * Implements a drop-down list as a plain component. The items live in a vector, the shown text
 * lives in a child label, and the chosen id lives in a juce::Value. setSelectedId is the one place
 * that writes the label text, lastCurrentId and currentId together. It reports changes through
 * sendChange and the async updater to the box's own listeners. The pop-up menu is built from the
 * items and shown asynchronously, and its choice comes back through the static popupMenuFinished.
 * Look-and-feel, colour and parent changes replace the label with a new one that carries over its
 * text and settings, so the label object changes over the box's life.
 */
#include "editor/menus/ComboBoxCustom.h"

#include <algorithm>
#include <cmath>

namespace
{
// The label font is 0.85 x box height, capped at 13: a 12-pixel box gets 10.2, and a 20-pixel box
// gets 13 rather than 17.
constexpr float maxFontHeight = 13.0f;
constexpr float fontHeightPerBoxHeight = 0.85f;
// Pop-up rows take the box's height clamped to 12..24, so a 30-pixel box still gives 24-pixel rows
// and an 8-pixel box gives 12.
constexpr int minPopupRowHeight = 12;
constexpr int maxPopupRowHeight = 24;
// Auto-repeat intervals in milliseconds, handed to beginDragAutoRepeat on press and on drag.
constexpr int pressAutoRepeatMs = 300;
constexpr int dragAutoRepeatMs = 50;

// Keys count only without shift, ctrl or alt.
bool isPlainKey (const juce::KeyPress& key, int keyCode)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}
} // namespace

ComboBoxCustom::ComboBoxCustom (const juce::String& name)
    : juce::Component (name),
      noChoicesMessage (juce::translate ("(no choices)"))
{
    setRepaintsOnMouseActivity (true);
    // Builds the first label through rebuildLabel; until then label is null, and most methods
    // dereference it.
    lookAndFeelChanged();
    // Any write to currentId reaches valueChanged, which selects that id.
    currentId.addListener (this);
}

ComboBoxCustom::~ComboBoxCustom()
{
    currentId.removeListener (this);
    // An open pop-up is closed here; dismissAllActiveMenus closes every active pop-up menu, not
    // only this box's.
    if (menuActive)
        juce::PopupMenu::dismissAllActiveMenus();
    label.reset();
}

//==============================================================================
void ComboBoxCustom::addItem (const juce::String& text, int id)
{
    // Because empty texts are refused, an empty label never matches an item and always means
    // nothing is selected.
    if (text.isNotEmpty())
        items.push_back ({ text, id });
}

juce::String ComboBoxCustom::getItemText (int index) const
{
    // Out-of-range indices, including the -1 from indexOfItemId, give an empty text.
    return juce::isPositiveAndBelow (index, getNumItems()) ? items[static_cast<size_t> (index)].text : juce::String();
}

int ComboBoxCustom::getItemId (int index) const noexcept
{
    // Out-of-range indices give id 0, which itemForId treats as no item.
    return juce::isPositiveAndBelow (index, getNumItems()) ? items[static_cast<size_t> (index)].id : 0;
}

int ComboBoxCustom::indexOfItemId (int id) const noexcept
{
    const auto found = std::find_if (items.begin(), items.end(), [id] (const ItemInfo& item) { return item.id == id; });
    return found == items.end() ? -1 : static_cast<int> (found - items.begin());
}

const ComboBoxCustom::ItemInfo* ComboBoxCustom::itemForId (int id) const noexcept
{
    // Id 0 stands for no selection and never finds an item.
    if (id == 0)
        return nullptr;
    // Searches from the back, so with items (A,5) and (B,5) this finds B, while indexOfItemId(5)
    // gives 0.
    const auto found = std::find_if (items.rbegin(), items.rend(), [id] (const ItemInfo& item) { return item.id == id; });
    return found == items.rend() ? nullptr : &*found;
}

//==============================================================================
int ComboBoxCustom::getSelectedId() const
{
    const auto* item = itemForId (currentId.getValue());
    // If the label shows other text than the item with the current id, nothing counts as selected.
    return item != nullptr && item->text == getText() ? item->id : 0;
}

int ComboBoxCustom::getSelectedItemIndex() const
{
    const int index = indexOfItemId (currentId.getValue());
    // When no item has the id, the index is -1 and -1 comes back either way.
    return getText() == getItemText (index) ? index : -1;
}

void ComboBoxCustom::setSelectedId (int id, juce::NotificationType notification)
{
    const auto* item = itemForId (id);
    const auto newText = item != nullptr ? item->text : juce::String();
    // Nothing changes and nothing is sent when both id and text are already current.
    if (lastCurrentId == id && label->getText() == newText)
        return;

    // Set without notification so that labelTextChanged does not queue a second update.
    label->setText (newText, juce::dontSendNotification);
    // lastCurrentId is updated before currentId so that valueChanged, reached through the
    // assignment, sees equal ids and does not select again.
    lastCurrentId = id;
    currentId = id;
    repaint();
    sendChange (notification);
}

void ComboBoxCustom::setSelectedItemIndex (int index, juce::NotificationType notification)
{
    // An invalid index gives id 0, which clears the selection.
    setSelectedId (getItemId (index), notification);
}

juce::String ComboBoxCustom::getText() const
{
    return label->getText();
}

bool ComboBoxCustom::nudgeSelectedItem (int delta)
{
    // Every item is enabled, so the first position within the list is taken.
    const int position = getSelectedItemIndex() + delta;
    // With nothing selected (-1), +1 picks item 0; with 3 items and item 2 selected, +1 gives 3,
    // which is refused and changes nothing.
    if (! juce::isPositiveAndBelow (position, getNumItems()))
        return false;
    setSelectedItemIndex (position, juce::sendNotificationAsync);
    return true;
}

//==============================================================================
void ComboBoxCustom::setJustificationType (juce::Justification justification)
{
    label->setJustificationType (justification);
}

void ComboBoxCustom::setEditableText (bool isEditable)
{
    // Only the change from an editable label to a read-only one does anything; true and an already
    // read-only label are ignored.
    if (isEditable || ! label->isEditable())
        return;
    label->setEditable (false, false, false);
    // Once the label no longer edits, the box itself takes focus so that the arrow keys reach
    // keyPressed.
    setWantsKeyboardFocus (true);
    resized();
}

void ComboBoxCustom::setTextWhenNothingSelected (const juce::String& text)
{
    if (textWhenNothingSelected == text)
        return;
    textWhenNothingSelected = text;
    repaint();
}

void ComboBoxCustom::setTooltip (const juce::String& newTooltip)
{
    // Set on both the box and the label so that hovering either shows it; getTooltip reads the
    // label's copy.
    juce::SettableTooltipClient::setTooltip (newTooltip);
    label->setTooltip (newTooltip);
}

juce::String ComboBoxCustom::getTooltip()
{
    return label->getTooltip();
}

void ComboBoxCustom::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

//==============================================================================
void ComboBoxCustom::sendChange (juce::NotificationType notification)
{
    if (notification == juce::dontSendNotification)
        return;
    // For sendNotificationSync, handleUpdateNowIfNeeded runs the pending update at once, so
    // listeners are called before setSelectedId returns.
    triggerAsyncUpdate();
    if (notification == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
}

void ComboBoxCustom::handleAsyncUpdate()
{
    // The last added first; a listener may delete the box.
    juce::Component::BailOutChecker checker (this);
    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked (i)->comboBoxChanged (this);
        if (checker.shouldBailOut())
            return;
    }
}

void ComboBoxCustom::labelTextChanged (juce::Label*)
{
    // Text changes the label reports to its listeners are passed on to the box's listeners
    // asynchronously.
    triggerAsyncUpdate();
}

void ComboBoxCustom::valueChanged (juce::Value&)
{
    const int id = currentId.getValue();
    // Only an id differing from the last one set here is selected, with asynchronous notification.
    if (id != lastCurrentId)
        setSelectedId (id, juce::sendNotificationAsync);
}

//==============================================================================
juce::PopupMenu ComboBoxCustom::createPopupMenu()
{
    const int selectedId = getSelectedId();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    for (const auto& item : items)
        menu.addItem (item.id, item.text, true, item.id == selectedId);
    // An empty list shows one disabled item, so the menu is not blank and nothing can be chosen
    // from it.
    if (items.empty())
        menu.addItem (1, noChoicesMessage, false, false);
    return menu;
}

juce::PopupMenu::Options ComboBoxCustom::createPopupOptions (int selectedId)
{
    // The menu hangs from the box, keeps the selected item in view, is at least as wide as the box
    // and stays in one column.
    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withItemThatMustBeVisible (selectedId)
        .withMinimumWidth (getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (juce::jlimit (minPopupRowHeight, maxPopupRowHeight, getHeight()));
}

void ComboBoxCustom::showPopup()
{
    // Repeated clicks or drag events while a menu is open do not open a second one.
    if (menuActive)
        return;
    const int selectedId = getSelectedId();
    auto menu = createPopupMenu();
    // Cleared again in popupMenuFinished.
    menuActive = true;
    launchPopup (std::move (menu), createPopupOptions (selectedId));
}

void ComboBoxCustom::launchPopup (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    // forComponent hands popupMenuFinished a null box if the box was deleted before the menu
    // finished.
    menu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (popupMenuFinished, this));
}

void ComboBoxCustom::popupMenuFinished (int result, ComboBoxCustom* box)
{
    if (box == nullptr)
        return;
    box->menuActive = false;
    // Result 0 leaves the selection as it was.
    if (result != 0)
        box->setSelectedId (result, juce::sendNotificationAsync);
}

//==============================================================================
void ComboBoxCustom::mouseDown (const juce::MouseEvent& e)
{
    // Auto-repeat keeps mouseDrag arriving while the button is held.
    juce::Desktop::getInstance().beginDragAutoRepeat (pressAutoRepeatMs);
    // A pop-up-menu click (such as a right click) does not count as a press.
    isButtonDown = isEnabled() && ! e.mods.isPopupMenu();
    // The box also gets the label's mouse events; an editable label keeps clicks made on it for
    // editing.
    if (isButtonDown && (e.eventComponent == this || ! label->isEditable()))
        showPopup();
}

void ComboBoxCustom::mouseDrag (const juce::MouseEvent& e)
{
    juce::Desktop::getInstance().beginDragAutoRepeat (dragAutoRepeatMs);
    // showPopup's guard makes the repeated drag events harmless once the menu is open.
    if (isButtonDown && e.mouseWasDraggedSinceMouseDown())
        showPopup();
}

void ComboBoxCustom::mouseUp (const juce::MouseEvent& e)
{
    if (! isButtonDown)
        return;
    isButtonDown = false;
    repaint();
    const auto onBox = e.getEventRelativeTo (this);
    // A release inside the box also opens the menu, under the same label rule as mouseDown.
    if (reallyContains (onBox.getPosition(), true) && (e.eventComponent == this || ! label->isEditable()))
        showPopup();
}

bool ComboBoxCustom::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::upKey) || isPlainKey (key, juce::KeyPress::leftKey))
    {
        nudgeSelectedItem (-1);
        // The key is consumed even when there is no item to move to.
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::downKey) || isPlainKey (key, juce::KeyPress::rightKey))
    {
        nudgeSelectedItem (1);
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        showPopup();
        return true;
    }
    return false;
}

bool ComboBoxCustom::keyStateChanged (bool isKeyDown)
{
    using juce::KeyPress;
    // Reports key-state changes as handled while any arrow key is held down.
    return isKeyDown
        && (KeyPress::isKeyCurrentlyDown (KeyPress::upKey) || KeyPress::isKeyCurrentlyDown (KeyPress::leftKey)
            || KeyPress::isKeyCurrentlyDown (KeyPress::downKey) || KeyPress::isKeyCurrentlyDown (KeyPress::rightKey));
}

//==============================================================================
void ComboBoxCustom::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ComboBox::backgroundColourId));

    // A thin outline is drawn unless the box is enabled and has focus.
    if (! (isEnabled() && hasKeyboardFocus (false)))
    {
        g.setColour (findColour (juce::ComboBox::outlineColourId));
        g.drawRect (getLocalBounds().toFloat(), 1.0f);
    }

    // The placeholder shows only while the label is empty and not being edited.
    if (textWhenNothingSelected.isNotEmpty() && label->getText().isEmpty() && ! label->isBeingEdited())
    {
        const auto font = label->getFont();
        g.setColour (findColour (juce::ComboBox::textColourId).withMultipliedAlpha (0.5f));
        g.setFont (font);
        // As many lines as fit the label's height, at least one: a 30-pixel label with a 13-pixel
        // font gives 2.
        const int lines = std::max (1, static_cast<int> (static_cast<float> (label->getHeight()) / font.getHeight()));
        g.drawFittedText (textWhenNothingSelected, label->getBounds().reduced (2, 1),
                          label->getJustificationType(), lines);
    }
}

juce::Font ComboBoxCustom::getTextFont() const
{
    return juce::Font (std::min (maxFontHeight, fontHeightPerBoxHeight * static_cast<float> (getHeight())));
}

void ComboBoxCustom::resized()
{
    // A zero-sized box leaves the label as it is; the next resize sets it.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    label->setBounds (getLocalBounds());
    label->setFont (getTextFont());
}

void ComboBoxCustom::enablementChanged()
{
    repaint();
}

void ComboBoxCustom::focusGained (FocusChangeType)
{
    repaint();
}

void ComboBoxCustom::focusLost (FocusChangeType)
{
    repaint();
}

void ComboBoxCustom::colourChanged()
{
    // Colour changes rebuild the label so that it takes the new text colour.
    lookAndFeelChanged();
}

void ComboBoxCustom::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void ComboBoxCustom::lookAndFeelChanged()
{
    repaint();
    rebuildLabel();
}

void ComboBoxCustom::rebuildLabel()
{
    // The new label copies editing state, justification, tooltip and text; bounds and font come
    // from the resized call at the end.
    auto newLabel = std::make_unique<juce::Label>();
    if (label != nullptr)
    {
        newLabel->setEditable (label->isEditable(), false, false);
        newLabel->setJustificationType (label->getJustificationType());
        newLabel->setTooltip (label->getTooltip());
        newLabel->setText (label->getText(), juce::dontSendNotification);
    }
    label = std::move (newLabel);

    addAndMakeVisible (*label);
    // The box wants focus only when the label does not edit.
    setWantsKeyboardFocus (! label->isEditable());
    label->addListener (this);
    label->addMouseListener (this, false);

    const auto textColour = findColour (juce::ComboBox::textColourId);
    // The label and its editor are transparent so the box's own background and outline show
    // through.
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, textColour);
    label->setColour (juce::TextEditor::textColourId, textColour);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::highlightColourId));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    resized();
}
