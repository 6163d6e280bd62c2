#include "standalone/JackLibraryMessages.h"

#include <dlfcn.h>
#include <initializer_list>

namespace JackLibraryMessages
{
namespace
{
void ignore (const char*)
{
}
} // namespace

void silence()
{
    // The framework loads the library by the same names when it looks for devices; the
    // handle stays open, so both use this one loaded copy and its message settings.
    void* library = ::dlopen ("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        library = ::dlopen ("libjack.so", RTLD_LAZY);
    if (library == nullptr)
        return;

    using SetMessageFunction = void (*) (void (*) (const char*));
    for (const char* name : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<SetMessageFunction> (::dlsym (library, name)))
            set (ignore);
}
} // namespace JackLibraryMessages
