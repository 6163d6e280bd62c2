#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The editor's drop-down list (input routing, cabinet and microphone types): a plain
// component with its own items, a child label that shows the chosen text, a pop-up menu
// for choosing and keyboard stepping. It selects and notifies like the framework's
// combo box, draws a flat box with a thin outline and no arrow, and tells its own
// listeners only of choices made with the pop-up or the arrow keys.
//
// Colours are looked up under the framework's juce::ComboBox colour ids
// (backgroundColourId, textColourId, outlineColourId, buttonColourId).
// Message thread only.
class ComboBoxCustom : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::Label::Listener,
                       public juce::Value::Listener,
                       public juce::AsyncUpdater
{
public:
    struct ItemInfo
    {
        juce::String text; // never empty
        int id = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void comboBoxChanged (ComboBoxCustom* box) = 0;
    };

    explicit ComboBoxCustom (const juce::String& name);
    ~ComboBoxCustom() override;

    // Items: appended in order; an empty text adds nothing. Ids are the caller's: a
    // lookup by id takes the last item with that id, indexOfItemId the first.
    void addItem (const juce::String& text, int id);
    int getNumItems() const noexcept { return static_cast<int> (items.size()); }
    juce::String getItemText (int index) const;
    int getItemId (int index) const noexcept;
    int indexOfItemId (int id) const noexcept;

    // Selection: 0 / -1 when the label does not show the selected item's text.
    int getSelectedId() const;
    int getSelectedItemIndex() const;
    void setSelectedId (int id, juce::NotificationType notification);
    void setSelectedItemIndex (int index, juce::NotificationType notification);
    juce::String getText() const;

    void setJustificationType (juce::Justification justification);
    // Only the non-editable form exists: false makes an editable label read-only.
    void setEditableText (bool isEditable);
    void setTextWhenNothingSelected (const juce::String& text);
    juce::String getTextWhenNothingSelected() const { return textWhenNothingSelected; }

    void setTooltip (const juce::String& newTooltip) override;
    juce::String getTooltip() override;

    // Null is ignored, a listener is added once; listeners must outlive the box.
    void addListener (Listener* listener);

    // Opens the pop-up menu unless one is open already.
    virtual void showPopup();
    bool isPopupActive() const noexcept { return menuActive; }

    // The pop-up's completion: a null box (deleted meanwhile) does nothing; result 0 is a
    // dismissal; any other result selects that id with asynchronous notification.
    static void popupMenuFinished (int result, ComboBoxCustom* box);

    // The menu and options the pop-up is shown with.
    juce::PopupMenu createPopupMenu();
    juce::PopupMenu::Options createPopupOptions (int selectedId);

    // The label's font for a box of this height: 0.85 x height, at most 13.
    juce::Font getTextFont() const;
    juce::Label& getLabel() const noexcept { return *label; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;
    void colourChanged() override;

    void labelTextChanged (juce::Label* labelThatHasChanged) override;
    void valueChanged (juce::Value& value) override;
    void handleAsyncUpdate() override;

protected:
    // Shows the built menu without waiting; the result reaches popupMenuFinished. Tests
    // replace it so that no menu window opens.
    virtual void launchPopup (juce::PopupMenu menu, const juce::PopupMenu::Options& options);

private:
    const ItemInfo* itemForId (int id) const noexcept;
    bool nudgeSelectedItem (int delta);
    void sendChange (juce::NotificationType notification);
    void rebuildLabel();

    std::vector<ItemInfo> items;
    juce::Value currentId;
    int lastCurrentId = 0;
    bool isButtonDown = false;
    bool menuActive = false;
    juce::Array<Listener*> listeners;
    std::unique_ptr<juce::Label> label;
    juce::String textWhenNothingSelected;
    juce::String noChoicesMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxCustom)
};
