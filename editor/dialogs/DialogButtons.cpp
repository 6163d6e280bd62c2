/*
 * Builds the dialogs' momentary buttons from the built-in faces and dims them when they are
 * unavailable.
 */
#include "editor/dialogs/DialogButtons.h"

#include "editor/dialogs/DialogImages.h"

namespace DialogButtons
{
std::unique_ptr<Talven2StateKickButton> make (const juce::String& name, int faceIndex)
{
    auto button = std::make_unique<Talven2StateKickButton> (name);
    button->setImage (getDialogButtonImage (faceIndex));
    return button;
}

void setAvailable (juce::Button& button, bool available)
{
    button.setEnabled (available);
    // Half alpha marks the disabled state.
    button.setAlpha (available ? 1.0f : 0.5f);
}
} // namespace DialogButtons
