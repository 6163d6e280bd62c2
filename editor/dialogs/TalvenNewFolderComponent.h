#pragma once

#include "editor/controls/Talven2StateKickButton.h"
#include "editor/dialogs/TalvenAlertComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The box in the save dialog that asks for a folder name and creates that folder in the
// browser's current folder. Errors are shown in its own alert, which takes the modal
// state over while it is up. Message thread only.
class TalvenNewFolderComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::TextEditor::Listener,
                                 public juce::Timer
{
public:
    static constexpr const char* folderExistsMessage = "The folder name already exist! Try different name.";
    static constexpr const char* createFailedMessage = "Couldn't create the folder! Try different name.";

    // `fileBrowser` is the owning dialog's browser (not owned; may be null).
    TalvenNewFolderComponent (const juce::String& componentName,
                              juce::FileBrowserComponent* fileBrowser,
                              const juce::String& prompt);
    ~TalvenNewFolderComponent() override;

    void paint (juce::Graphics& g) override;

    virtual void setNestedModal (int value);
    // Clears the name field and enters the modal state; OK follows the field.
    virtual void show();
    virtual void hide();

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    // Return clicks OK, Escape clicks CANCEL (delivered later, and only to an enabled button).
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    // OK follows the name as it is typed (and every 200 ms).
    void textEditorTextChanged (juce::TextEditor&) override { timerCallback(); }
    void textEditorFocusLost (juce::TextEditor&) override {}
    // Escape with the focus elsewhere in the box (its buttons, the box itself) cancels
    // as well; it never reaches the dialog beneath.
    bool keyPressed (const juce::KeyPress& key) override;

    // Every 200 ms while shown: OK is available while the name field holds a name.
    void timerCallback() override;

    juce::Image backgroundImage;
    int nestedModal = 0;
    std::unique_ptr<juce::Label> promptLabel;             // "titleText_"
    std::unique_ptr<juce::TextEditor> textEditor;         // "textEditor_"
    std::unique_ptr<Talven2StateKickButton> okButton;     // "OK"
    std::unique_ptr<Talven2StateKickButton> cancelButton; // "CANCEL"
    std::unique_ptr<TalvenAlertComponent> alert;          // "alertComponent_"
    juce::FileBrowserComponent* fileBrowser = nullptr;

private:
    // OK: creates the folder named in the field inside the browser's current folder.
    void createFolder();
    void showError (const juce::String& message);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenNewFolderComponent)
};
