/*
 * A modal file dialog built around the framework's browser. The constructor turns the dialog mode
 * into browser flags and, when they are valid, builds the filter, the browser, the buttons and,
 * for saving, the new-folder box. show enters the modal state and starts a 200 ms timer. The
 * timer's callback, also run on selection changes, enables OK only when the chosen file fits the
 * mode. OK, CANCEL and Escape all end in hide, and the parts are destroyed in an order that lets
 * none outlive what it points at.
 */
#include "editor/dialogs/TalvenFileBrowser.h"

#include "editor/dialogs/DialogButtons.h"
#include "editor/dialogs/DialogImages.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/menus/MenuPaths.h"

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

// Row mode - 1 serves each mode from openFileMode to saveFileMode; only the save row warns about
// overwriting.
constexpr int modeFlags[] {
    Flags::openMode | Flags::canSelectFiles,
    Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems,
    Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems,
    Flags::openMode | Flags::canSelectDirectories,
    Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting,
};

juce::String listedFiles (const juce::String& wildcard)
{
    // A blank or whitespace-only pattern lists every file.
    return wildcard.trim().isEmpty() ? juce::String ("*") : wildcard;
}

// Returns the first direct child of that type, or nullptr; grandchildren are not searched.
template <class ChildType>
ChildType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<ChildType*> (child))
            return found;
    return nullptr;
}

// A folder typed in the folder box that the framework resolves to an absolute path.
bool isAbsoluteFolderText (const juce::String& text)
{
    // For example, "/tmp", "~" and "~/x" pass, while a relative "x" or "~x" does not.
    return text.startsWithChar ('/') || text == "~" || text.startsWith ("~/");
}
} // namespace

int TalvenFileBrowser::browserFlagsFor (int mode) noexcept
{
    // Any mode outside the range gives 0, and the constructor then builds nothing.
    return mode >= openFileMode && mode <= saveFileMode ? modeFlags[mode - 1] : 0;
}

TalvenFileBrowser::TalvenFileBrowser (const juce::String& name,
                                      const juce::File& initialFileOrDirectory,
                                      const juce::String& wildcardPattern,
                                      int dialogMode,
                                      int titleIndex,
                                      int okIndex)
    : juce::Component (name),
      wildcard (listedFiles (wildcardPattern)),
      initialFile (initialFileOrDirectory),
      mode (dialogMode),
      titleImageIndex (titleIndex),
      okImageIndex (okIndex)
{
    // With flags 0 there is no browser and no button, so the methods that use them check for null
    // first.
    if (const int browserFlags = browserFlagsFor (mode); browserFlags != 0)
        buildComponents (browserFlags);
}

TalvenFileBrowser::~TalvenFileBrowser()
{
    // The timer stops first so that no callback reaches parts already destroyed.
    stopTimer();
    okButton.reset();
    cancelButton.reset();
    newFolderButton.reset();
    newFolderComponent.reset(); // holds a pointer to the browser
    fileBrowser.reset();        // holds a pointer to the filter
    fileFilter.reset();
}

void TalvenFileBrowser::buildComponents (int browserFlags)
{
    // Files match the wildcard only when files can be chosen, and folders match "*" only when
    // folders can; an empty pattern admits nothing of that kind.
    fileFilter = std::make_unique<DialogFileFilter> ((browserFlags & Flags::canSelectFiles) != 0 ? wildcard : juce::String(),
                                                     (browserFlags & Flags::canSelectDirectories) != 0 ? "*" : "");

    backgroundImage = getDialogBackgroundImage();
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    titleImage = getDialogTitleImage (titleImageIndex);

    fileBrowser = std::make_unique<DialogBrowserComponent> (browserFlags, initialFile, fileFilter.get());
    addAndMakeVisible (*fileBrowser);
    fileBrowser->setBounds (0, 50, backgroundImage.getWidth(), 375);
    fileBrowser->addListener (this);

    nameBox = findChild<juce::TextEditor> (*fileBrowser);
    folderBox = findChild<juce::ComboBox> (*fileBrowser);
    jassert (nameBox != nullptr && folderBox != nullptr);
    if (nameBox != nullptr)
    {
        nameBox->onReturnKey = [this] { nameEntered(); };
        nameBox->onEscapeKey = [this] { cancelFromKeyboard(); };
    }
    if (folderBox != nullptr)
        folderBox->onChange = [this, frameworkChange = folderBox->onChange] {
            if (isAbsoluteFolderText (folderBox->getText().trim().unquoted()))
            {
                if (frameworkChange)
                    frameworkChange();
            }
            else
            {
                folderBox->setText (fileBrowser->getRoot().getFullPathName(), juce::dontSendNotification);
            }
        };

    okButton = DialogButtons::make ("OK", okImageIndex);
    cancelButton = DialogButtons::make ("CANCEL", cancelImageIndex);
    okButton->setBounds (375, 435, 108, 30);
    cancelButton->setBounds (494, 435, 108, 30);
    for (auto* button : { okButton.get(), cancelButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    // Only the save dialog gets a new-folder button and box. The box is nested, so it takes the
    // modal state from this dialog while it is up.
    if (mode == saveFileMode)
    {
        newFolderButton = DialogButtons::make ("New Folder", newFolderImageIndex);
        newFolderButton->setBounds (37, 435, 108, 30);
        addAndMakeVisible (*newFolderButton);
        newFolderButton->addListener (this);

        newFolderComponent = std::make_unique<TalvenNewFolderComponent> ("newFolderComponent_", fileBrowser.get(),
                                                                         "Please enter the name of the new folder:");
        addChildComponent (*newFolderComponent);
        newFolderComponent->setNestedModal (1);
    }

    layoutComponents();
}

void TalvenFileBrowser::layoutForEditor (juce::Component& messageBox)
{
    if (fileBrowser == nullptr)
        return;
    // A smaller layout in which the browser shrinks to 550 x 300 and the buttons move up; the
    // message box takes the same bounds show gives the new-folder box.
    fileBrowser->setBounds (0, 50, 550, 300);
    okButton->setBounds (317, 357, 108, 30);
    cancelButton->setBounds (435, 357, 108, 30);
    messageBox.setBounds (32, 100, 486, 200);
    if (newFolderButton != nullptr)
        newFolderButton->setBounds (10, 357, 108, 30);
}

void TalvenFileBrowser::paint (juce::Graphics& g)
{
    g.drawImage (backgroundImage, getLocalBounds().toFloat());
    if (titleImage.isValid())
        g.drawImageAt (titleImage, juce::roundToInt (getWidth() * 0.5) - titleImage.getWidth() / 2, 12);
}

void TalvenFileBrowser::show()
{
    ModalHandOver::enter (*this, nestedModal != 0);
    if (fileBrowser != nullptr)
    {
        // Each show re-reads the folder and empties the name box, so nothing typed last time
        // carries over.
        fileBrowser->refresh();
        fileBrowser->setFileName ({});
    }
    if (newFolderComponent != nullptr)
        newFolderComponent->setBounds (32, 100, 486, 200);
    setVisible (true);
    // A name is typed at once: the save dialog opens with its name box ready.
    if (mode == saveFileMode && nameBox != nullptr)
        nameBox->grabKeyboardFocus();
    // Sets OK's state at once instead of waiting for the first 200 ms tick.
    timerCallback();
    startTimer (200);
}

void TalvenFileBrowser::hide()
{
    ModalHandOver::leave (*this, nestedModal != 0);
    setVisible (false);
    stopTimer();
}

void TalvenFileBrowser::okClicked()
{
    hide();
}

void TalvenFileBrowser::cancelClicked()
{
    hide();
}

bool TalvenFileBrowser::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;
    cancelFromKeyboard();
    return true;
}

void TalvenFileBrowser::cancelFromKeyboard()
{
    // The name box's Escape arrives later, when a box may have come up above the dialog.
    if (isVisible() && ! isCurrentlyBlockedByAnotherModalComponent())
        cancelClicked();
}

void TalvenFileBrowser::newFolderClicked()
{
    // The new-folder box comes up only while the browser's root is an existing folder.
    if (fileBrowser != nullptr && newFolderComponent != nullptr && fileBrowser->getRoot().isDirectory())
        newFolderComponent->show();
}

void TalvenFileBrowser::setNestedModal (int value)
{
    nestedModal = value;
}

void TalvenFileBrowser::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == okButton.get())
        okClicked();
    else if (button == cancelButton.get())
        cancelClicked();
    else if (button == newFolderButton.get())
        newFolderClicked();
}

void TalvenFileBrowser::selectionChanged()
{
    // While the dialog is hidden its timer is stopped, and selection changes leave OK alone.
    if (isVisible())
        timerCallback();
}

void TalvenFileBrowser::fileDoubleClicked (const juce::File&)
{
    if (okButton == nullptr)
        return;
    // The double-click's first click chose the file just now: OK follows the choice at
    // once rather than on the next look, which may come after the click is delivered.
    timerCallback();
    okButton->triggerClick();
}

void TalvenFileBrowser::timerCallback()
{
    if (fileBrowser == nullptr)
        return;
    const auto chosen = chosenFile();
    // Save enables OK for any named file that is not a folder, whether it exists or not; open
    // requires an existing file; other modes leave OK as it is.
    if (mode == saveFileMode)
        DialogButtons::setAvailable (*okButton, chosen != juce::File() && ! chosen.isDirectory());
    else if (mode == openFileMode)
        DialogButtons::setAvailable (*okButton, chosen.getFullPathName().isNotEmpty() && chosen.existsAsFile());
}

juce::File TalvenFileBrowser::chosenFile() const
{
    if (fileBrowser == nullptr)
        return {};
    // Without an editable name box, the browser's first selection is the choice. Otherwise the
    // typed text is resolved against the current folder, as a new file when saving.
    if (nameBox == nullptr || nameBox->isReadOnly())
        return fileBrowser->getSelectedFile (0);
    return mode == saveFileMode ? MenuPaths::typedNewFile (fileBrowser->getRoot(), nameBox->getText())
                                : MenuPaths::typedFile (fileBrowser->getRoot(), nameBox->getText());
}

void TalvenFileBrowser::nameEntered()
{
    const auto file = chosenFile();
    if (file == juce::File() || nameBox == nullptr)
        return;
    // Return on a folder name moves into that folder. On a path containing "/" it moves to that
    // file's folder and keeps the file's name. On a plain name it clicks OK, which does nothing
    // while OK is disabled.
    if (file.isDirectory())
    {
        fileBrowser->setRoot (file);
        nameBox->clear();
    }
    else if (nameBox->getText().containsChar ('/'))
    {
        fileBrowser->setRoot (file.getParentDirectory());
        nameBox->setText (file.getFileName());
    }
    else if (okButton != nullptr)
    {
        okButton->triggerClick();
    }
}
