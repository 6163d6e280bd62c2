#include "standalone/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// An environment value that names an absolute path; "" otherwise.
std::string absolutePathFrom (const char* variable)
{
    const char* value = std::getenv (variable);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string homeFolder()
{
    auto home = absolutePathFrom ("HOME");
    if (home.empty())
        if (const auto* entry = ::getpwuid (::getuid()); entry != nullptr && entry->pw_dir != nullptr
                                                        && entry->pw_dir[0] == '/')
            home = entry->pw_dir;
    return home;
}

bool isOwnFolder (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
}

// Makes `path` and its missing parents (mode 0700); whether it is a folder afterwards.
bool makeFolder (const std::string& path)
{
    for (std::size_t slash = path.find ('/', 1); slash != std::string::npos; slash = path.find ('/', slash + 1))
        ::mkdir (path.substr (0, slash).c_str(), 0700);
    ::mkdir (path.c_str(), 0700);
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}
} // namespace

SingleInstanceLock::~SingleInstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor); // releases the lock; the file stays for the next start
}

std::string SingleInstanceLock::runtimeFolder()
{
    const auto folder = absolutePathFrom ("XDG_RUNTIME_DIR");
    return ! folder.empty() && isOwnFolder (folder) ? folder : std::string();
}

std::string SingleInstanceLock::cacheFolder()
{
    const auto cache = absolutePathFrom ("XDG_CACHE_HOME");
    if (! cache.empty())
        return cache;
    const auto home = homeFolder();
    return home.empty() ? std::string() : home + "/.cache";
}

SingleInstanceLock::Outcome SingleInstanceLock::acquire()
{
    if (descriptor >= 0)
        return Outcome::acquired;
    // A runtime folder that cannot take the file leaves the choice to the cache folder.
    if (const auto runtime = runtimeFolder(); ! runtime.empty())
        if (const auto outcome = acquireIn (runtime); outcome != Outcome::unavailable)
            return outcome;
    const auto cache = cacheFolder();
    if (cache.empty() || ! makeFolder (cache))
        return Outcome::unavailable;
    return acquireIn (cache);
}

SingleInstanceLock::Outcome SingleInstanceLock::acquireIn (const std::string& folder)
{
    const auto file = folder + "/" + fileName;
    // Never through a link: the file is the lock, not what a link points to.
    const int fd = ::open (file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Outcome::unavailable;
    int result;
    do
        result = ::flock (fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        const bool held = errno == EWOULDBLOCK;
        ::close (fd);
        return held ? Outcome::heldElsewhere : Outcome::unavailable;
    }
    descriptor = fd;
    heldPath = file;
    return Outcome::acquired;
}
