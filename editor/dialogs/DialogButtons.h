#pragma once

#include "editor/controls/Talven2StateKickButton.h"

#include <memory>

// The dialogs' OK, CANCEL, SAVE, LOAD and NEW FOLDER buttons.
namespace DialogButtons
{
// A momentary button named `name` with the face getDialogButtonImage (faceIndex).
std::unique_ptr<Talven2StateKickButton> make (const juce::String& name, int faceIndex);

// Enabled and opaque, or disabled and half transparent (a disabled button cannot be
// clicked, by mouse or through triggerClick).
void setAvailable (juce::Button& button, bool available);
} // namespace DialogButtons
