/*
 * Wraps the framework's modal calls so that a nested box and its parent trade the modal state:
 * enter takes it from the parent and leave gives it back.
 */
#include "editor/dialogs/ModalHandOver.h"

namespace
{
void makeModal (juce::Component& component)
{
    // Keeps the same component from being pushed twice onto the modal stack.
    if (! ModalHandOver::isModal (component))
        component.enterModalState (true, nullptr, false);
}
} // namespace

namespace ModalHandOver
{
bool isModal (const juce::Component& component)
{
    return component.isCurrentlyModal (false);
}

void enter (juce::Component& box, bool nested)
{
    if (auto* parent = box.getParentComponent(); nested && parent != nullptr && isModal (*parent))
        parent->exitModalState (1);
    makeModal (box);
}

void leave (juce::Component& box, bool nested)
{
    box.exitModalState (1);
    if (auto* parent = box.getParentComponent(); nested && parent != nullptr && ! isModal (*parent))
        makeModal (*parent);
}
} // namespace ModalHandOver
