#if defined(__linux__)
    // The framework's X11 declarations (its window system and display lock) come with
    // this switch, set before the framework's header is first read.
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "standalone/X11RepeatedConfigureFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if defined(__linux__)
    #include <X11/Xproto.h>

    #include <map>
#endif

#if defined(__linux__)
namespace
{
using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);
using SetWireToEvent = WireToEvent (*) (Display*, int, WireToEvent);

// What a configure tells of a window.
struct Configure
{
    int x, y, width, height, border;
    ::Window above;
    bool sentByAClient;

    bool operator== (const Configure& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height && border == o.border
               && above == o.above && sentByAClient == o.sentByAClient;
    }
};

// The filter's state. Xlib converts events with the display locked, and the filter is
// put in place and taken away under the same lock, so one thread at a time uses it.
struct RepeatFilterState
{
    juce::DynamicLibrary x11;
    SetWireToEvent setWireToEvent = nullptr;
    Display* display = nullptr;
    WireToEvent previousConfigure = nullptr;
    WireToEvent previousDestroy = nullptr;
    std::map<::Window, Configure> lastConfigure; // of the windows that exist
};

RepeatFilterState filterState;

Bool convertUnlessRepeated (Display* display, XEvent* event, xEvent* wire)
{
    const Bool converted = filterState.previousConfigure (display, event, wire);
    if (! converted || event->type != ConfigureNotify)
        return converted;
    const auto& c = event->xconfigure;
    const Configure configure { c.x, c.y, c.width, c.height, c.border_width, c.above, c.send_event != 0 };
    auto [known, isNew] = filterState.lastConfigure.try_emplace (c.window, configure);
    if (! isNew && configure.sentByAClient && known->second == configure)
        return False; // not queued
    known->second = configure;
    return converted;
}

// A destroyed window's last configure goes with it: pop-up menus and lists come and go
// by the hundred while the application runs.
Bool convertAndForget (Display* display, XEvent* event, xEvent* wire)
{
    const Bool converted = filterState.previousDestroy (display, event, wire);
    if (converted && event->type == DestroyNotify)
        filterState.lastConfigure.erase (event->xdestroywindow.window);
    return converted;
}

// The filter's converters, each with the one it stands in front of.
struct Converter
{
    int eventType;
    WireToEvent ours;
    WireToEvent RepeatFilterState::*previous;
};

const Converter converters[] {
    { ConfigureNotify, convertUnlessRepeated, &RepeatFilterState::previousConfigure },
    { DestroyNotify, convertAndForget, &RepeatFilterState::previousDestroy },
};

Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

X11RepeatedConfigureFilter::X11RepeatedConfigureFilter()
{
    auto* display = frameworkDisplay();
    if (display == nullptr || filterState.display != nullptr)
        return;
    // Xlib's own entry point, from the library the framework has loaded and whose
    // connection the framework uses.
    if (! filterState.x11.open ("libX11.so.6"))
        return;
    filterState.setWireToEvent = reinterpret_cast<SetWireToEvent> (filterState.x11.getFunction ("XESetWireToEvent"));
    if (filterState.setWireToEvent == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    filterState.display = display;
    for (const auto& c : converters)
        filterState.*c.previous = filterState.setWireToEvent (display, c.eventType, c.ours);
    installed = true;
}

X11RepeatedConfigureFilter::~X11RepeatedConfigureFilter()
{
    if (! installed)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    bool stays = false;
    for (const auto& c : converters)
    {
        const auto current = filterState.setWireToEvent (filterState.display, c.eventType, filterState.*c.previous);
        if (current != c.ours)
        {
            // Someone has put a converter of its own after ours and calls ours through it:
            // ours stays, and with it the library and the state.
            filterState.setWireToEvent (filterState.display, c.eventType, current);
            stays = true;
        }
    }
    if (stays)
        return;
    filterState.lastConfigure.clear();
    filterState.display = nullptr;
    for (const auto& c : converters)
        filterState.*c.previous = nullptr;
}

std::size_t X11RepeatedConfigureFilter::windowsKnown() const
{
    if (! installed)
        return 0;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return filterState.lastConfigure.size();
}
#else
X11RepeatedConfigureFilter::X11RepeatedConfigureFilter() = default;
X11RepeatedConfigureFilter::~X11RepeatedConfigureFilter() = default;
std::size_t X11RepeatedConfigureFilter::windowsKnown() const { return 0; }
#endif
