#include "editor/X11WindowManagerAtoms.h"

#if defined(__linux__)
    // The framework's X11 declarations (its window system and atom table) come with
    // this switch; only this file uses them.
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
    #include <juce_gui_basics/juce_gui_basics.h>

void ensureX11WindowManagerAtoms()
{
    using juce::XWindowSystemUtilities::Atoms;
    // Connects to the display now if nothing has yet (the editor's windows would); no
    // display, nothing to do.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;
    auto* display = windowSystem->getDisplay();

    // The framework's table is only read on the message thread, where this runs.
    auto& atoms = const_cast<Atoms&> (windowSystem->getAtoms());
    struct Entry
    {
        Atom* slot;
        const char* name;
    };
    const Entry entries[] {
        { &atoms.protocols, "WM_PROTOCOLS" },
        { &atoms.protocolList[Atoms::TAKE_FOCUS], "WM_TAKE_FOCUS" },
        { &atoms.protocolList[Atoms::DELETE_WINDOW], "WM_DELETE_WINDOW" },
        { &atoms.protocolList[Atoms::PING], "_NET_WM_PING" },
        { &atoms.changeState, "WM_CHANGE_STATE" },
        { &atoms.state, "WM_STATE" },
    };
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    for (const auto& entry : entries)
        if (*entry.slot == None)
            *entry.slot = Atoms::getCreating (display, entry.name);
}
#else
void ensureX11WindowManagerAtoms()
{
}
#endif
