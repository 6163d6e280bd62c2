// The framework installs its handler for the X server's errors only in an application;
// these tests open real windows in a plain test program, so they install the same kind
// of handler: an error (such as a window-manager property the virtual display's server
// does not know) is ignored, as in the application, instead of ending the program.
#include <X11/Xlib.h>

namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

[[maybe_unused]] const auto previousHandler = XSetErrorHandler (ignoreError);
} // namespace
