#pragma once

#include "editor/controls/Talven2StateKickButton.h"
#include "editor/dialogs/DialogFileFilter.h"
#include "editor/dialogs/TalvenNewFolderComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The base of the editor's file dialogs: the framework's file browser (folder list, path
// box, file-name box) with the dialog's own OK and CANCEL buttons and, when saving, a New
// Folder button with its new-folder box. A hidden child of the editor until shown, modal
// while visible. The base only collects the choice; the derived dialog decides what OK
// does with it. Message thread only.
//
// Names typed in the browser's boxes never reach the framework's path parsing, which
// takes "~name" for a user's home folder and leaves a relative path where there is no
// such user: the dialog reads the name box itself (chosenFile), handles its Return key,
// and lets the folder box act only on absolute paths ("/...", "~" and "~/...").
//
// Escape clicks CANCEL wherever the keyboard focus is in the dialog; a box shown above
// the dialog (new folder, question, message) takes Escape for itself and closes alone.
class TalvenFileBrowser : public juce::Component,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public juce::Timer
{
public:
    // Dialog modes.
    static constexpr int openFileMode = 1;
    static constexpr int openFilesMode = 2;
    static constexpr int openFilesAndFoldersMode = 3;
    static constexpr int openFolderMode = 4;
    static constexpr int saveFileMode = 5;

    // The browser flags of a mode; 0 for a mode outside 1..5, which builds no components.
    static int browserFlagsFor (int mode) noexcept;

    // A blank `wildcard` lists every file ("*"). `titleImageIndex` 1 shows SAVE AS, 2
    // LOAD, anything else no title; `okImageIndex` is the OK button's face.
    TalvenFileBrowser (const juce::String& componentName,
                       const juce::File& initialFileOrDirectory,
                       const juce::String& wildcard,
                       int mode,
                       int titleImageIndex,
                       int okImageIndex);
    ~TalvenFileBrowser() override;

    void paint (juce::Graphics& g) override;

    // Enters the modal state (taking it over from a modal parent when nested), re-reads
    // the folder, empties the file-name box and starts the OK availability check.
    virtual void show();
    // Leaves the modal state (giving it back to the parent when nested) and hides.
    virtual void hide();
    virtual void buildComponents (int browserFlags);
    // Both only hide in the base.
    virtual void okClicked();
    virtual void cancelClicked();
    // Opens the new-folder box while the browser shows an existing folder.
    virtual void newFolderClicked();
    virtual void setNestedModal (int value);
    // Places the children for the derived dialogs' size; empty in the base.
    virtual void layoutComponents() {}

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    // A name typed or a file chosen: OK follows at once, so that SAVE or LOAD clicked
    // straight after is not refused by the last look at the choice.
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    // A double-click on a file clicks OK (delivered later, and only while OK is enabled),
    // with OK's availability looked at again first: the double-click's own first click
    // may just have chosen the file.
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override {}

    // Every 200 ms while shown: whether OK can be clicked.
    void timerCallback() override;

    // Escape from the dialog or from a child that passes it on (list, folder box,
    // buttons) clicks CANCEL; the name box, which keeps Escape, clicks it through its
    // own Escape callback.
    bool keyPressed (const juce::KeyPress& key) override;

    // The file the name box stands for, seen from the browser's folder: typed names are
    // joined onto the folder as they are (MenuPaths::typedFile), never read as paths of
    // their own; when saving, without the blanks around them (MenuPaths::typedNewFile).
    // The browser's folder when the box is empty (when saving, also when it holds only
    // blanks); juce::File() when the browser shows no absolute folder.
    juce::File chosenFile() const;
    // Return in the name box: a name that leads into a folder ("Sub/", "Sub/Name") moves
    // the browser there, any other name clicks OK.
    void nameEntered();

    juce::String wildcard;
    juce::File initialFile;
    int mode = 0;
    int titleImageIndex = 0;
    int okImageIndex = 1;
    int cancelImageIndex = 3;
    int newFolderImageIndex = 8;
    int nestedModal = 0;
    juce::Image backgroundImage;
    juce::Image titleImage;
    std::unique_ptr<Talven2StateKickButton> okButton;        // "OK"
    std::unique_ptr<Talven2StateKickButton> cancelButton;    // "CANCEL"
    std::unique_ptr<Talven2StateKickButton> newFolderButton; // "New Folder", save mode only
    std::unique_ptr<juce::FileBrowserComponent> fileBrowser;
    std::unique_ptr<DialogFileFilter> fileFilter;
    // The browser's own name box and folder box (owned by the browser).
    juce::TextEditor* nameBox = nullptr;
    juce::ComboBox* folderBox = nullptr;
    std::unique_ptr<TalvenNewFolderComponent> newFolderComponent; // "newFolderComponent_", save mode only

protected:
    // Places the children for the 550 x 400 size the editor gives its dialogs; the
    // message box of the derived dialog goes to the same place as the new-folder box.
    void layoutForEditor (juce::Component& messageBox);

private:
    // CANCEL for the Escape key, while the dialog is up with no box of its own above it.
    void cancelFromKeyboard();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TalvenFileBrowser)
};
