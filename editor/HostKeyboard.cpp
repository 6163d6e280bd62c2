#if defined(__linux__)
    // The framework's X11 declarations (its window system, its table of Xlib's
    // functions and its display lock) come with this switch, set before the framework's
    // header is first read.
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "editor/HostKeyboard.h"

#if defined(__linux__)
namespace
{
struct X
{
    ::Display* display = nullptr;
    juce::X11Symbols* calls = nullptr;

    static X get()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return { windowSystem != nullptr ? windowSystem->getDisplay() : nullptr, juce::X11Symbols::getInstance() };
    }

    explicit operator bool() const { return display != nullptr && calls != nullptr; }

    // The parent of `w`, 0 at the root or when `w` is gone.
    ::Window parentOf (::Window w) const
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (calls->xQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            calls->xFree (children);
        return parent == root ? 0 : parent;
    }

    bool isWithin (::Window w, ::Window ancestor) const
    {
        if (ancestor == calls->xDefaultRootWindow (display))
            return w > PointerRoot;
        for (int depth = 0; w > PointerRoot && depth < 64; ++depth, w = parentOf (w))
            if (w == ancestor)
                return true;
        return false;
    }

    ::Window focus (int& revert) const
    {
        ::Window w = 0;
        calls->xGetInputFocus (display, &w, &revert);
        return w;
    }

    // Lets `w`'s keys through to this client, or leaves them to the windows above it.
    void takeKeys (::Window w, bool take) const
    {
        XWindowAttributes attributes {};
        if (calls->xGetWindowAttributes (display, w, &attributes) == 0)
            return;
        constexpr long keys = KeyPressMask | KeyReleaseMask;
        calls->xSelectInput (display, w, take ? (attributes.your_event_mask | keys) : (attributes.your_event_mask & ~keys));
    }
};
} // namespace
#endif

HostKeyboard::HostKeyboard (juce::Component& e) : editor (e)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (checkIntervalMs);
}

HostKeyboard::~HostKeyboard()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    giveBack();
}

void HostKeyboard::globalFocusChanged (juce::Component*)
{
    follow();
}

void HostKeyboard::timerCallback()
{
#if defined(__linux__)
    if (holding)
    {
        // The keyboard went to a window that is neither the editor's nor one of the
        // windows it sits in (those pass the editor the keys typed over it): the host
        // took it back, and the text box goes without it too. A window manager that
        // hands the keyboard back to the host's window at once is no such case.
        const auto x = X::get();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        int revert = 0;
        const auto focus = x ? x.focus (revert) : 0;
        if (x && ! x.isWithin (focus, window) && ! x.isWithin (window, focus))
        {
            holding = false;
            x.takeKeys (window, false);
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                if (editor.isParentOf (focused))
                    focused->giveAwayKeyboardFocus();
        }
        return;
    }
#endif
    follow();
}

unsigned long HostKeyboard::attachedWindow()
{
#if defined(__linux__)
    auto* top = editor.getTopLevelComponent();
    auto* peer = top != nullptr && top->isOnDesktop() && dynamic_cast<juce::TopLevelWindow*> (top) == nullptr
                     ? top->getPeer()
                     : nullptr;
    const auto found = peer != nullptr ? static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle())) : 0ul;
    if (found == window)
        return window;

    // A window of the editor's own that sits in another window is a host's child.
    const auto x = X::get();
    if (found == 0 || ! x)
        return 0;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x.parentOf (found) == 0)
        return 0;
    window = found;
    x.takeKeys (window, false);
    return window;
#else
    return 0;
#endif
}

bool HostKeyboard::aTextBoxIsBeingTypedInto() const
{
    auto* box = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    return box != nullptr && editor.isParentOf (box) && box->isShowing() && ! box->isReadOnly();
}

void HostKeyboard::follow()
{
    const auto embedded = attachedWindow();
    if (embedded == 0)
        return;
    if (aTextBoxIsBeingTypedInto())
        take (embedded);
    else
        giveBack();
}

void HostKeyboard::take ([[maybe_unused]] unsigned long w)
{
#if defined(__linux__)
    if (holding)
        return;
    const auto x = X::get();
    if (! x)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    int revert = RevertToParent;
    const auto current = x.focus (revert);
    if (! x.isWithin (current, w))
    {
        previousFocus = current;
        previousRevert = revert;
    }
    x.takeKeys (w, true);
    x.calls->xSetInputFocus (x.display, w, RevertToParent, CurrentTime);
    x.calls->xFlush (x.display);
    holding = true;
#endif
}

void HostKeyboard::giveBack()
{
#if defined(__linux__)
    if (! holding)
        return;
    holding = false;
    const auto x = X::get();
    if (! x)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x.takeKeys (window, false);
    int revert = 0;
    if (! x.isWithin (x.focus (revert), window))
        return; // the keyboard went elsewhere meanwhile
    // Back to the window that had it; when none had (focus on nothing or following the
    // pointer), to the host's top-level window.
    auto target = previousFocus;
    if (target <= PointerRoot)
        for (auto w = x.parentOf (window); w != 0; w = x.parentOf (w))
            target = w;
    if (target > PointerRoot)
        x.calls->xSetInputFocus (x.display, target, previousRevert, CurrentTime);
    x.calls->xFlush (x.display);
#endif
}
