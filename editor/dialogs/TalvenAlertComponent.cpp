/*
 * A reusable modal alert box. The constructor builds the label and both buttons, and setMessage
 * fills in the text. show picks the icon, lays out one or two buttons and enters the modal state;
 * either button or Escape ends in hide, which leaves it. nestedModal, set before show, decides
 * whether the parent hands over its modal state.
 */
#include "editor/dialogs/TalvenAlertComponent.h"

#include "editor/dialogs/DialogButtons.h"
#include "editor/dialogs/DialogImages.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/resources/BuiltInTypeface.h"

namespace
{
constexpr float messageFontHeight = 15.0f;
} // namespace

TalvenAlertComponent::TalvenAlertComponent (const juce::String& name)
    : juce::Component (name),
      backgroundImage (getAlertBackgroundImage()),
      iconImage (getAlertIconImage (warningIcon)),
      messageLabel (std::make_unique<juce::Label> ("titleText_", juce::String())),
      okButton (DialogButtons::make ("OK", 1)),
      cancelButton (DialogButtons::make ("CANCEL", 3))
{
    // The box takes the background's size, 486 x 200, which the fixed child bounds in show rely
    // on.
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    messageLabel->setFont (BuiltInTypeface::font (messageFontHeight));
    addAndMakeVisible (*messageLabel);

    for (auto* button : { okButton.get(), cancelButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
}

TalvenAlertComponent::~TalvenAlertComponent() = default;

void TalvenAlertComponent::paint (juce::Graphics& g)
{
    g.drawImage (backgroundImage, getLocalBounds().toFloat());
    if (iconImage.isValid())
        g.drawImageAt (iconImage, juce::roundToInt (getWidth() * 0.5) - iconImage.getWidth() / 2, 12);
}

void TalvenAlertComponent::setMessage (const juce::String& text)
{
    messageLabel->setText (text, juce::dontSendNotification);
}

void TalvenAlertComponent::show (int buttons, int icon)
{
    // Rejecting other button values before entering the modal state leaves the box completely
    // untouched.
    if (buttons != okOnly && buttons != okAndCancel)
        return;

    ModalHandOver::enter (*this, nestedModal != 0);

    if (icon != iconType)
    {
        iconType = icon;
        iconImage = getAlertIconImage (icon);
        repaint();
    }

    messageLabel->setBounds (6, 56, 472, 92);
    if (buttons == okAndCancel)
    {
        // Two buttons sit side by side around the centre, while a lone OK is centred on its own:
        // 189 + 108 / 2 = 243, half of 486.
        okButton->setBounds (129, 154, 108, 30);
        cancelButton->setBounds (248, 154, 108, 30);
        cancelButton->setVisible (true);
    }
    else
    {
        okButton->setBounds (189, 154, 108, 30);
        cancelButton->setVisible (false);
    }
    setVisible (true);
}

void TalvenAlertComponent::hide()
{
    ModalHandOver::leave (*this, nestedModal != 0);
    setVisible (false);
}

void TalvenAlertComponent::okClicked()
{
    hide();
}

void TalvenAlertComponent::cancelClicked()
{
    hide();
}

bool TalvenAlertComponent::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;
    if (cancelButton->isVisible())
        cancelClicked();
    else
        okClicked();
    return true;
}

void TalvenAlertComponent::setNestedModal (int value)
{
    nestedModal = value;
}

void TalvenAlertComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        okClicked();
    else if (button == cancelButton.get())
        cancelClicked();
}
