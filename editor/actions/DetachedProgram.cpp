#include "editor/actions/DetachedProgram.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
bool isExecutableFile (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (path.c_str(), X_OK) == 0;
}

// The file `program` names: itself when it holds a "/", otherwise the first executable
// file of that name in the folders of PATH (the system's usual folders without one).
// Relative entries of PATH are passed over: nothing runs from whatever folder the host
// works in. Empty when there is no such file.
std::string findProgram (const std::string& program)
{
    if (program.empty())
        return {};
    if (program.find ('/') != std::string::npos)
        return isExecutableFile (program) ? program : std::string();

    const char* searchPath = std::getenv ("PATH");
    const std::string folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();)
    {
        auto end = folders.find (':', start);
        if (end == std::string::npos)
            end = folders.size();
        const auto folder = folders.substr (start, end - start);
        if (! folder.empty() && folder[0] == '/')
        {
            const auto candidate = folder + "/" + program;
            if (isExecutableFile (candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

void closeBoth (const int (&pipe)[2])
{
    ::close (pipe[0]);
    ::close (pipe[1]);
}

// The number one past the highest descriptor this process may hold, taken before fork.
int descriptorLimit()
{
    const long limit = ::sysconf (_SC_OPEN_MAX);
    return limit > 0 && limit < INT_MAX ? static_cast<int> (limit) : 65536;
}

void markCloseOnExec (int fd)
{
    ::fcntl (fd, F_SETFD, FD_CLOEXEC);
}

// The descriptor a name in /proc/self/fd stands for; -1 for any other name ("." and "..").
int descriptorNamed (const char* name)
{
    if (*name == '\0')
        return -1;
    int fd = 0;
    for (; *name != '\0'; ++name)
    {
        if (*name < '0' || *name > '9' || fd > (INT_MAX - 9) / 10)
            return -1;
        fd = fd * 10 + (*name - '0');
    }
    return fd;
}

// Marks every descriptor above the standard three that /proc/self/fd lists; false when
// the listing cannot be read to its end (no /proc). The listing is read with the bare
// directory system call into a buffer on the stack: opendir and readdir allocate, and
// the allocator's lock may have been held by another thread at the fork, in which case
// they would never return here. Marking a descriptor does not change the listing, so
// it is read once from start to end.
bool markListedDescriptors()
{
    const int folder = ::open ("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    char entries[4096];
    ssize_t got = 0;
    while ((got = ::getdents64 (folder, entries, sizeof entries)) > 0)
    {
        // Each entry as the kernel writes it: the layout of dirent64, its name cut to length.
        for (ssize_t at = 0; at < got;)
        {
            unsigned short length = 0;
            std::memcpy (&length, entries + at + offsetof (dirent64, d_reclen), sizeof length);
            if (length == 0)
                break;
            const int fd = descriptorNamed (entries + at + offsetof (dirent64, d_name));
            if (fd > STDERR_FILENO)
                markCloseOnExec (fd);
            at += length;
        }
    }
    ::close (folder);
    return got == 0;
}

// Marks every descriptor above the standard three close-on-exec, so that none of the
// host's audio devices, sockets or files reaches the program, while the report pipe
// still takes a failed exec's error. Only system calls, with nothing allocated: safe
// after fork. The ways, from `first` on, until one succeeds: close_range (Linux 5.11)
// at once; on older kernels and in sandboxes that refuse it, the descriptors the process
// has open, as /proc lists them; without /proc, every number up to the limit, one call
// each (a second or more where the limit is in the millions).
void markAllButStandardCloseOnExec (DetachedProgram::Sweep first, int limit)
{
    using DetachedProgram::Sweep;
    if (first == Sweep::closeRange && ::close_range (STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    if (first != Sweep::everyNumber && markListedDescriptors())
        return;
    for (int fd = STDERR_FILENO + 1; fd < limit; ++fd)
        markCloseOnExec (fd);
}
} // namespace

namespace DetachedProgram
{
bool start (const juce::String& program, const juce::StringArray& arguments)
{
    return startSweepingFrom (Sweep::closeRange, program, arguments);
}

bool startSweepingFrom (Sweep first, const juce::String& program, const juce::StringArray& arguments)
{
    const auto path = findProgram (program.toStdString());
    if (path.empty())
        return false;

    // Everything the new processes use is made before they exist: after fork only calls
    // that are safe in a copy of a process with other threads follow.
    std::vector<std::string> words { program.toStdString() };
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    const int limit = descriptorLimit();

    // The program's exec closes this pipe; a failed exec writes its error into it first.
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t goBetween = ::fork();
    if (goBetween < 0)
    {
        closeBoth (report);
        return false;
    }
    if (goBetween == 0)
    {
        ::close (report[0]);
        const pid_t child = ::fork();
        if (child > 0)
            ::_exit (0);
        if (child == 0)
        {
            ::setsid();
            const int devNull = ::open ("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                ::dup2 (devNull, STDIN_FILENO);
                ::dup2 (devNull, STDOUT_FILENO);
                ::dup2 (devNull, STDERR_FILENO);
                if (devNull > STDERR_FILENO)
                    ::close (devNull);
            }
            markAllButStandardCloseOnExec (first, limit);
            ::execve (path.c_str(), argv.data(), environ);
        }
        const int error = errno; // the fork or the exec failed
        [[maybe_unused]] const auto written = ::write (report[1], &error, sizeof error);
        ::_exit (127);
    }

    ::close (report[1]);
    int status = 0;
    while (::waitpid (goBetween, &status, 0) < 0 && errno == EINTR)
    {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read (report[0], &error, sizeof error)) < 0 && errno == EINTR)
    {
    }
    ::close (report[0]);
    return got == 0;
}
} // namespace DetachedProgram
