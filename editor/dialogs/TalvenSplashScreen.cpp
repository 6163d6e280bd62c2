/*
 * Builds the about box from a built-in picture and sizes the box to that picture. A close button
 * and a version label sit over it, and the box stays hidden until show is called. show and hide
 * pair the modal state with visibility. The close button and Escape both go through hide, so both
 * ways of closing end the same way.
 */
#include "editor/dialogs/TalvenSplashScreen.h"

#include "editor/controls/FilmStrip.h"
#include "editor/resources/BuiltInTypeface.h"
#include "processor/BuiltInPictures.h"

TalvenSplashScreen::TalvenSplashScreen (const juce::String& name)
    : juce::Component (name)
{
    backgroundImage = BuiltInPictures::decode (PictureId::aboutBox);
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    const auto closeFace = BuiltInPictures::decode (PictureId::aboutClose);
    closeButton = std::make_unique<Talven2StateKickButton> ("closeButton_");
    addAndMakeVisible (*closeButton);
    closeButton->setImages (closeFace, closeFace);
    // A fixed spot near the top-right corner of the 460-pixel-wide about picture.
    closeButton->setBounds (438, 7, 15, 15);
    closeButton->addListener (this);

    versionLabel = std::make_unique<juce::Label> ("versionLabel_", juce::String());
    addAndMakeVisible (*versionLabel);
    versionLabel->setBounds (90, 105, 350, 16);
    versionLabel->setJustificationType (juce::Justification::bottomLeft);
    versionLabel->setColour (juce::Label::textColourId, juce::Colour (versionColour));
    // The label's default height of 15, in the editor's one typeface.
    versionLabel->setFont (BuiltInTypeface::font (15.0f));

    setVisible (false);
}

TalvenSplashScreen::~TalvenSplashScreen()
{
    closeButton->removeListener (this);
}

void TalvenSplashScreen::paint (juce::Graphics& g)
{
    drawImageSection (g, backgroundImage, backgroundImage.getBounds(), getLocalBounds());
}

void TalvenSplashScreen::show()
{
    // The last argument is false, so the box is not deleted when it is dismissed and can be shown
    // again later.
    if (! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);
    setVisible (true);
}

void TalvenSplashScreen::hide()
{
    exitModalState (1);
    setVisible (false);
}

void TalvenSplashScreen::setVersionText (const juce::String& text)
{
    versionLabel->setText (text, juce::dontSendNotification);
}

void TalvenSplashScreen::buttonClicked (juce::Button* button)
{
    // Leaving the modal state here as well as hiding: the framework ends the modal state
    // of a box that stops showing only if it was showing on screen.
    if (button == closeButton.get())
        hide();
}

bool TalvenSplashScreen::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they pass on to the parent components.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;
    hide();
    return true;
}
