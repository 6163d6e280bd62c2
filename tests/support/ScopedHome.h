#pragma once

#include "support/ScopedEnvironmentVariable.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A home folder of the test's own for the plug-in, set before it is loaded and put
// back afterwards; removed with what was made in it.
class ScopedHome
{
public:
    ScopedHome() : folder (makeFolder()), home ("HOME", folder) {}

    ~ScopedHome()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

    const std::string& path() const { return folder; }

private:
    static std::string makeFolder()
    {
        char pattern[] = "/tmp/hollowmere-host-home-XXXXXX";
        return ::mkdtemp (pattern) != nullptr ? std::string (pattern) : std::string();
    }

    std::string folder;
    ScopedEnvironmentVariable home;
};
