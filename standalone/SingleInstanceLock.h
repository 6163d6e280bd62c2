#pragma once

#include <string>

// Keeps the application to one running instance per user: an exclusive lock on the file
// "HollowmereSaltmeran.lock" in the user's runtime folder ($XDG_RUNTIME_DIR, when it is
// an absolute path to a folder of the user's own), or else in the user's cache folder
// ($XDG_CACHE_HOME when absolute, else ~/.cache, made when missing). The lock belongs to
// the open file, so it goes with the process however that ends, and a file left behind
// keeps no later start out; programs the application starts do not inherit it. Other
// users have folders of their own and are never kept out.
class SingleInstanceLock
{
public:
    enum class Outcome
    {
        acquired,     // this process holds the lock
        heldElsewhere, // another process of this user holds it
        unavailable   // no folder could take the lock file: nothing is known either way
    };

    static constexpr const char* fileName = "HollowmereSaltmeran.lock";

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock (const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator= (const SingleInstanceLock&) = delete;

    // Takes the lock without waiting; asking again while it is held changes nothing.
    Outcome acquire();
    bool isHeld() const noexcept { return descriptor >= 0; }

    // The lock file the process holds, or "" when it holds none.
    const std::string& path() const noexcept { return heldPath; }

    // The folders the lock file goes in, first choice first, for the present environment
    // (the runtime folder is left out when it is not usable).
    static std::string runtimeFolder();
    static std::string cacheFolder();

private:
    Outcome acquireIn (const std::string& folder);

    int descriptor = -1;
    std::string heldPath;
};
