#include "editor/dialogs/TalvenNewFolderComponent.h"

#include "editor/dialogs/DialogButtons.h"
#include "editor/dialogs/DialogImages.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/dialogs/PresetSaving.h"
#include "editor/resources/BuiltInTypeface.h"
#include "processor/PresetPaths.h"

namespace
{
constexpr float textFontHeight = 15.0f;

// The name a folder would get: the characters file names may not hold and the blanks
// at its start and end are removed, so a blank name is no name.
juce::String folderNameFrom (const juce::String& typed)
{
    return juce::File::createLegalFileName (typed.trim()).trim();
}
} // namespace

TalvenNewFolderComponent::TalvenNewFolderComponent (const juce::String& name,
                                                    juce::FileBrowserComponent* browser,
                                                    const juce::String& prompt)
    : juce::Component (name),
      backgroundImage (getAlertBackgroundImage()),
      promptLabel (std::make_unique<juce::Label> ("titleText_", prompt)),
      textEditor (std::make_unique<juce::TextEditor> ("textEditor_")),
      okButton (DialogButtons::make ("OK", 1)),
      cancelButton (DialogButtons::make ("CANCEL", 3)),
      alert (std::make_unique<TalvenAlertComponent> ("alertComponent_")),
      fileBrowser (browser)
{
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    promptLabel->setJustificationType (juce::Justification::centred);
    promptLabel->setColour (juce::Label::textColourId, juce::Colours::black.withAlpha (static_cast<juce::uint8> (250)));
    promptLabel->setFont (BuiltInTypeface::font (textFontHeight));
    addAndMakeVisible (*promptLabel);
    promptLabel->setBoundsRelative (0.0f, 0.2f, 1.0f, 0.3f); // of the box: (0, 40, 486, 60)

    textEditor->setMultiLine (false);
    textEditor->setFont (BuiltInTypeface::font (textFontHeight));
    textEditor->setBounds (20, 88, 446, 24);
    textEditor->addListener (this);
    addAndMakeVisible (*textEditor);

    okButton->setBounds (129, 154, 108, 30);
    cancelButton->setBounds (248, 154, 108, 30);
    for (auto* button : { okButton.get(), cancelButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    addChildComponent (*alert);
    alert->setBounds (0, 0, 486, 200);
    alert->setNestedModal (1);
}

TalvenNewFolderComponent::~TalvenNewFolderComponent()
{
    stopTimer();
}

void TalvenNewFolderComponent::paint (juce::Graphics& g)
{
    g.drawImage (backgroundImage, getLocalBounds().toFloat());
}

void TalvenNewFolderComponent::setNestedModal (int value)
{
    nestedModal = value;
}

void TalvenNewFolderComponent::show()
{
    textEditor->clear(); // also forgets the undo history
    ModalHandOver::enter (*this, nestedModal != 0);
    setVisible (true);
    textEditor->grabKeyboardFocus(); // ready for the name at once
    timerCallback();
    startTimer (200);
}

void TalvenNewFolderComponent::hide()
{
    ModalHandOver::leave (*this, nestedModal != 0);
    setVisible (false);
    stopTimer();
}

void TalvenNewFolderComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        createFolder();
    else if (button == cancelButton.get())
        hide();
}

void TalvenNewFolderComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    okButton->triggerClick();
}

void TalvenNewFolderComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    cancelButton->triggerClick();
}

bool TalvenNewFolderComponent::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;
    hide();
    return true;
}

void TalvenNewFolderComponent::timerCallback()
{
    DialogButtons::setAvailable (*okButton, folderNameFrom (textEditor->getText()).isNotEmpty());
}

void TalvenNewFolderComponent::createFolder()
{
    const auto name = folderNameFrom (textEditor->getText());
    if (name.isEmpty() || fileBrowser == nullptr)
        return;

    // "." and ".." name the folder itself and its parent, which exist already.
    if (name == "." || name == "..")
        return showError (folderExistsMessage);

    // Only a folder directly in the current folder is made, only while that folder is
    // still there, and only with a name the preset paths can hold (no leading "~", and
    // no leading dot, which would hide it).
    const auto& root = fileBrowser->getRoot();
    if (! root.isDirectory())
        return showError (createFailedMessage);
    if (! PresetPaths::isUsableName (name))
        return showError (PresetSaving::unusableNameMessage);
    const auto folder = PresetPaths::childOf (root, name);
    if (folder == juce::File())
        return showError (createFailedMessage);

    if (folder.exists())
        return showError (folderExistsMessage);
    if (! folder.createDirectory().wasOk())
        return showError (createFailedMessage);

    fileBrowser->refresh();
    hide();
}

void TalvenNewFolderComponent::showError (const juce::String& message)
{
    alert->setMessage (message);
    alert->show (TalvenAlertComponent::okOnly, TalvenAlertComponent::warningIcon);
}
