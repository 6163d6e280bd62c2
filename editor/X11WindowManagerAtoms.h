#pragma once

// Makes sure the window-manager atoms of the X display exist before the editor's windows
// go on the desktop; call on the message thread before creating an editor.
//
// The framework looks up WM_PROTOCOLS, WM_STATE, WM_CHANGE_STATE, WM_TAKE_FOCUS,
// WM_DELETE_WINDOW and _NET_WM_PING once, when it connects to the display, without
// creating them, and then uses WM_PROTOCOLS and WM_STATE unchecked: it writes the
// WM_PROTOCOLS property of every window it creates and reads WM_STATE whenever it asks
// whether a window is minimised. A display where no window manager has ever run (a bare
// X server, as used for tests and plug-in checks) knows none of these names, so each
// such request goes out with atom 0 and the server answers BadAtom, which ends a host
// that keeps Xlib's default error handler. This creates the six atoms on the
// framework's connection and puts them in place of the missing ones. With a window
// manager running they already exist and nothing changes. Elsewhere than X11, nothing.
void ensureX11WindowManagerAtoms();
