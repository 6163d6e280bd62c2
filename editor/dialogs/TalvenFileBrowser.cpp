#include "editor/dialogs/TalvenFileBrowser.h"

#include "editor/dialogs/DialogButtons.h"
#include "editor/dialogs/DialogImages.h"
#include "editor/dialogs/ModalHandOver.h"

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

constexpr int modeFlags[] {
    Flags::openMode | Flags::canSelectFiles,
    Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems,
    Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems,
    Flags::openMode | Flags::canSelectDirectories,
    Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting,
};

juce::String listedFiles (const juce::String& wildcard)
{
    return wildcard.trim().isEmpty() ? juce::String ("*") : wildcard;
}
} // namespace

int TalvenFileBrowser::browserFlagsFor (int mode) noexcept
{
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
    if (const int browserFlags = browserFlagsFor (mode); browserFlags != 0)
        buildComponents (browserFlags);
}

TalvenFileBrowser::~TalvenFileBrowser()
{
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
    fileFilter = std::make_unique<DialogFileFilter> ((browserFlags & Flags::canSelectFiles) != 0 ? wildcard : juce::String(),
                                                     (browserFlags & Flags::canSelectDirectories) != 0 ? "*" : "");

    backgroundImage = getDialogBackgroundImage();
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    titleImage = getDialogTitleImage (titleImageIndex);

    fileBrowser = std::make_unique<juce::FileBrowserComponent> (browserFlags, initialFile, fileFilter.get(), nullptr);
    addAndMakeVisible (*fileBrowser);
    fileBrowser->setBounds (0, 50, backgroundImage.getWidth(), 375);
    fileBrowser->addListener (this);

    okButton = DialogButtons::make ("OK", okImageIndex);
    cancelButton = DialogButtons::make ("CANCEL", cancelImageIndex);
    okButton->setBounds (375, 435, 108, 30);
    cancelButton->setBounds (494, 435, 108, 30);
    for (auto* button : { okButton.get(), cancelButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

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
        fileBrowser->refresh();
        fileBrowser->setFileName ({});
    }
    if (newFolderComponent != nullptr)
        newFolderComponent->setBounds (32, 100, 486, 200);
    setVisible (true);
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

void TalvenFileBrowser::newFolderClicked()
{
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

void TalvenFileBrowser::fileDoubleClicked (const juce::File&)
{
    if (okButton != nullptr)
        okButton->triggerClick();
}

void TalvenFileBrowser::timerCallback()
{
    if (fileBrowser == nullptr)
        return;
    if (mode == saveFileMode)
        DialogButtons::setAvailable (*okButton, fileBrowser->currentFileIsValid());
    else if (mode == openFileMode)
    {
        const auto selected = fileBrowser->getSelectedFile (0);
        DialogButtons::setAvailable (*okButton, selected.getFullPathName().isNotEmpty() && selected.existsAsFile());
    }
}
