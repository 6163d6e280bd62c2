#include "editor/actions/DetachedProgram.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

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

// Marks every descriptor above the standard three close-on-exec, so that none of the
// host's audio devices, sockets or files reaches the program, while the report pipe
// still takes a failed exec's error. Only system calls: safe after fork. close_range
// (Linux 5.11) does it at once; older kernels, and sandboxes that refuse the call, go
// through the descriptors one by one.
void closeAllButStandardOnExec (int limit)
{
    if (::close_range (STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = STDERR_FILENO + 1; fd < limit; ++fd)
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
}
} // namespace

namespace DetachedProgram
{
bool start (const juce::String& program, const juce::StringArray& arguments)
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
            closeAllButStandardOnExec (limit);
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
