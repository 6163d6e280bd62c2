#if defined(__linux__)
    // The framework's X11 declarations (its window system and its display) come with
    // this switch, set before the framework's header is first read.
    #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "editor/HostKeyboard.h"

#if defined(__linux__)
    #include <X11/Xlib-xcb.h>
    #include <xcb/xcb.h>

    #include <cstdlib>
    #include <memory>

namespace
{
// The X requests of the editor's keyboard. They go to the server on the framework's
// connection, through its XCB side, and every reply is fetched together with its error
// (never left to the event queue): a request on a window the host has destroyed
// meanwhile fails here, as an answer, instead of raising an X error in the process's
// error handler (the host's). A failed request on the editor's own window means that
// window is gone.
class X
{
public:
    static X get()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        X x;
        x.connection = display != nullptr ? XGetXCBConnection (display) : nullptr;
        if (x.connection != nullptr)
        {
            const auto* setup = xcb_get_setup (x.connection);
            const auto screen = xcb_setup_roots_iterator (setup);
            x.root = screen.rem > 0 ? screen.data->root : 0;
        }
        return x;
    }

    explicit operator bool() const { return connection != nullptr && root != 0; }

    // A window's parent; 0 at the root window, nothing when the window is gone.
    std::optional<xcb_window_t> parentOf (xcb_window_t w) const
    {
        const auto tree = reply (xcb_query_tree_reply, xcb_query_tree (connection, w));
        if (tree == nullptr)
            return std::nullopt;
        return tree->parent == tree->root ? 0 : tree->parent;
    }

    // Whether `w` is `ancestor` or lies within it (the root window holds every window).
    bool isWithin (xcb_window_t w, xcb_window_t ancestor) const
    {
        if (ancestor == root)
            return w > XCB_INPUT_FOCUS_POINTER_ROOT;
        for (int depth = 0; w > XCB_INPUT_FOCUS_POINTER_ROOT && depth < 64; ++depth)
        {
            if (w == ancestor)
                return true;
            w = parentOf (w).value_or (0);
        }
        return false;
    }

    // The window that has the keyboard (0 for none, 1 when it follows the pointer).
    xcb_window_t focus (int& revert) const
    {
        const auto focus = reply (xcb_get_input_focus_reply, xcb_get_input_focus (connection));
        revert = focus != nullptr ? focus->revert_to : static_cast<int> (XCB_INPUT_FOCUS_PARENT);
        return focus != nullptr ? focus->focus : 0;
    }

    // Lets `w`'s keys through to this client, or leaves them to the windows above it;
    // false when `w` is gone.
    bool takeKeys (xcb_window_t w, bool take) const
    {
        const auto attributes = reply (xcb_get_window_attributes_reply, xcb_get_window_attributes (connection, w));
        if (attributes == nullptr)
            return false;
        constexpr uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        const uint32_t mask = take ? (attributes->your_event_mask | keys) : (attributes->your_event_mask & ~keys);
        return succeeds (xcb_change_window_attributes_checked (connection, w, XCB_CW_EVENT_MASK, &mask));
    }

    enum class Outcome
    {
        done,
        gone,       // the window is destroyed
        notViewable // the window (or one it sits in) is not shown
    };

    // Gives `w` the keyboard.
    Outcome setFocus (xcb_window_t w, int revert) const
    {
        const Reply<xcb_generic_error_t> error {
            xcb_request_check (connection, xcb_set_input_focus_checked (connection, static_cast<uint8_t> (revert), w, XCB_CURRENT_TIME))
        };
        if (error == nullptr)
            return Outcome::done;
        return error->error_code == XCB_WINDOW ? Outcome::gone : Outcome::notViewable;
    }

private:
    struct Free
    {
        void operator() (void* p) const { std::free (p); }
    };
    template <typename T>
    using Reply = std::unique_ptr<T, Free>;

    // The reply to a request, or null when it failed; its error is dropped here.
    template <typename ReplyType, typename Cookie>
    Reply<ReplyType> reply (ReplyType* (*fetch) (xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) const
    {
        xcb_generic_error_t* error = nullptr;
        Reply<ReplyType> result { fetch (connection, cookie, &error) };
        std::free (error);
        return result;
    }

    bool succeeds (xcb_void_cookie_t cookie) const
    {
        const Reply<xcb_generic_error_t> error { xcb_request_check (connection, cookie) };
        return error == nullptr;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

// The editor's component on top of the modal stack, if any.
juce::Component* topModalBoxOf (const juce::Component& editor)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i); editor.isParentOf (c))
            return c;
    return nullptr;
}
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

void HostKeyboard::globalFocusChanged (juce::Component* focused)
{
    // The user's click into the editor (or a box that took the focus) ends a refusal.
    if (focused != nullptr && editor.isParentOf (focused))
        declined = false;
    follow();
}

void HostKeyboard::timerCallback()
{
#if defined(__linux__)
    if (holding)
    {
        // The keyboard went to a window that is neither the editor's nor one of the
        // windows it sits in (those pass the editor the keys typed over it): the host
        // took it back. A window manager that hands the keyboard back to the host's
        // window at once is no such case.
        const auto x = X::get();
        if (! x)
            return;
        const auto own = static_cast<xcb_window_t> (window);
        if (! x.parentOf (own).has_value())
            return forgetWindow();
        int revert = 0;
        const auto focus = x.focus (revert);
        if (! x.isWithin (focus, own) && ! x.isWithin (own, focus))
            return letGo();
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
    if (found == window || found == goneWindow)
        return window;

    // A window of the editor's own that sits in another window is a host's child.
    const auto x = X::get();
    if (found == 0 || ! x)
        return 0;
    const auto parent = x.parentOf (static_cast<xcb_window_t> (found));
    if (parent.value_or (0) == 0)
        return 0;
    window = found;
    if (! x.takeKeys (static_cast<xcb_window_t> (window), false))
        forgetWindow();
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

bool HostKeyboard::aBoxOfTheEditorIsUp() const
{
#if defined(__linux__)
    return topModalBoxOf (editor) != nullptr;
#else
    return false;
#endif
}

bool HostKeyboard::wantsKeyboard() const
{
    return ! declined && (aTextBoxIsBeingTypedInto() || aBoxOfTheEditorIsUp());
}

void HostKeyboard::follow()
{
    const auto embedded = attachedWindow();
    if (embedded == 0)
        return;
    if (wantsKeyboard())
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
    const auto target = static_cast<xcb_window_t> (w);
    int revert = XCB_INPUT_FOCUS_PARENT;
    const auto current = x.focus (revert);
    if (! x.isWithin (current, target))
    {
        previousFocus = current;
        previousRevert = revert;
    }
    if (! x.takeKeys (target, true))
        return forgetWindow();
    switch (x.setFocus (target, XCB_INPUT_FOCUS_PARENT))
    {
        case X::Outcome::done: holding = true; break;
        case X::Outcome::gone: forgetWindow(); break;
        case X::Outcome::notViewable: x.takeKeys (target, false); break; // asked again at the next tick
    }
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
    const auto own = static_cast<xcb_window_t> (window);
    if (! x.takeKeys (own, false))
        return forgetWindow();
    int revert = 0;
    if (! x.isWithin (x.focus (revert), own))
        return; // the keyboard went elsewhere meanwhile
    // Back to the window that had it; when none had (focus on nothing or following the
    // pointer), or that window is gone, to the host's top-level window.
    auto hostTopLevel = [&] {
        xcb_window_t top = 0;
        for (auto w = x.parentOf (own).value_or (0); w != 0; w = x.parentOf (w).value_or (0))
            top = w;
        return top;
    };
    const auto previous = static_cast<xcb_window_t> (previousFocus);
    if (previous <= XCB_INPUT_FOCUS_POINTER_ROOT || x.setFocus (previous, previousRevert) != X::Outcome::done)
        if (const auto top = hostTopLevel(); top != 0)
            x.setFocus (top, XCB_INPUT_FOCUS_PARENT);
#endif
}

void HostKeyboard::letGo()
{
#if defined(__linux__)
    holding = false;
    declined = true;
    if (const auto x = X::get(); x && ! x.takeKeys (static_cast<xcb_window_t> (window), false))
        forgetWindow();
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && editor.isParentOf (focused))
        focused->giveAwayKeyboardFocus();
#endif
}

void HostKeyboard::forgetWindow()
{
    goneWindow = window;
    window = 0;
    holding = false;
}
