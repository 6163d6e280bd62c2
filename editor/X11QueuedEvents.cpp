#if defined(__linux__)
    // The framework's X11 declarations (its window system and display lock) come with
    // this switch, set before the framework's header is first read; with its event
    // loop's dispatch by file descriptor, only this file and the atoms use them.
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "editor/X11QueuedEvents.h"

#if defined(__linux__)
    #include <juce_events/native/juce_linux_EventLoopInternal.h>

bool X11QueuedEvents::dispatchWaitingEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    // Xlib is reached through the framework's table of its functions (the plug-in
    // links no X library of its own).
    auto* x11 = juce::X11Symbols::getInstance();
    int waiting = 0, connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        waiting = x11->xEventsQueued (display, QueuedAlready); // no request, no reading
        connection = x11->xConnectionNumber (display);
    }
    if (waiting <= 0)
        return false;
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
}
#else
bool X11QueuedEvents::dispatchWaitingEvents()
{
    return false;
}
#endif

X11QueuedEvents::X11QueuedEvents()
{
    startTimer (checkIntervalMs);
}

X11QueuedEvents::~X11QueuedEvents()
{
    stopTimer();
}

void X11QueuedEvents::timerCallback()
{
    dispatchWaitingEvents();
}
