#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the editor's dialogs and boxes enter and leave the framework's modal state.
//
// A box is pushed on the modal stack without a callback and without automatic deletion,
// made visible and given the keyboard focus. A "nested" box belongs to another modal
// box: while it is up its parent gives the modal state to it, and when it goes the
// parent takes the modal state back, so exactly one level of such a chain is modal. A
// box that is not nested is pushed above whatever is modal and leaves it on the stack.
namespace ModalHandOver
{
// Makes `box` modal (once; nothing when it is modal already). With `nested`, a modal
// parent first leaves its modal state.
void enter (juce::Component& box, bool nested);

// Ends the modal state of `box`. With `nested`, a parent that is no longer modal enters
// the modal state again (and is made visible).
void leave (juce::Component& box, bool nested);

// True while `component` is anywhere on the modal stack.
bool isModal (const juce::Component& component);
} // namespace ModalHandOver
