/*
 * Starts and watches a child program for end-to-end tests and reads the state of X windows by
 * running the X tools and parsing their text. runCommand spawns a tool with its standard output
 * piped back and its errors discarded; findWindows, describeWindow and waitForWindow build on it.
 * AppProcess spawns the program with a cleaned environment and a log file, and hasExited reaps the
 * child once and keeps its status, which sendSignal, waitForExit and the destructor all rely on.
 */
#include "AppProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
// Pointers into `arguments`, which must outlive them.
std::vector<char*> argumentPointers (const std::vector<std::string>& arguments)
{
    // The closing null ends the array as exec expects; each pointer stays valid only while
    // `arguments` lives unchanged.
    std::vector<char*> pointers;
    for (const auto& argument : arguments)
        pointers.push_back (const_cast<char*> (argument.c_str()));
    pointers.push_back (nullptr);
    return pointers;
}

// The first `count` numbers on the line after `label` in `text`; 0 for each one missing.
std::vector<int> numbersAfter (const std::string& text, const std::string& label, int count)
{
    // Zero-filled first, so a missing label or a line with too few numbers leaves zeros.
    std::vector<int> numbers (static_cast<std::size_t> (count), 0);
    const auto at = text.find (label);
    if (at == std::string::npos)
        return numbers;
    const char* p = text.c_str() + at + label.size();
    for (auto& number : numbers)
    {
        // Skips to a digit or a minus sign without passing the line's end; for "minimum size: 650
        // by 524" with count 2 it parses 650, skips " by ", then parses 524.
        while (*p != 0 && *p != '\n' && *p != '-' && (*p < '0' || *p > '9'))
            ++p;
        if (*p == 0 || *p == '\n')
            break;
        char* end = nullptr;
        number = static_cast<int> (std::strtol (p, &end, 10));
        p = end;
    }
    return numbers;
}
} // namespace

std::string runCommand (const std::vector<std::string>& arguments, int* status)
{
    int pipeEnds[2];
    if (::pipe (pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's output goes into the pipe, its errors to /dev/null, and it closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
    auto argv = argumentPointers (arguments);
    pid_t child = -1;
    // The p variant searches PATH for the tool's name; when spawning fails the pipe is still
    // drained and closed and the output stays empty.
    const int spawned = posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    std::string output;
    char buffer[4096];
    ssize_t got;
    // Ends at end-of-file, which comes only once every write end is closed, including the parent's
    // just above; an interrupted read is retried.
    while ((got = ::read (pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append (buffer, static_cast<std::size_t> (got));
    ::close (pipeEnds[0]);

    int waitStatus = 0;
    // A failed spawn, a failed wait or a child ended by a signal all give a status of -1.
    const bool ran = spawned == 0 && ::waitpid (child, &waitStatus, 0) == child && WIFEXITED (waitStatus);
    if (status != nullptr)
        *status = ran ? WEXITSTATUS (waitStatus) : -1;
    return output;
}

AppProcess::AppProcess (const std::string& program, const std::string& homeFolder, bool withRuntimeFolder,
                        const std::vector<std::string>& extraEnvironment)
    : home (homeFolder)
{
    // Compares the name including '=', so extra "DISPLAY=:5" replaces "DISPLAY=:0" but not
    // "DISPLAYS=x".
    const auto replaced = [&extraEnvironment] (const char* variable) {
        for (const auto& extra : extraEnvironment)
        {
            const auto nameLength = extra.find ('=');
            if (nameLength != std::string::npos && std::strncmp (variable, extra.c_str(), nameLength + 1) == 0)
                return true;
        }
        return false;
    };
    std::vector<std::string> environment;
    // HOME and all XDG_ variables are dropped so the child sees only the test's home; the extras
    // are appended after.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, "HOME=", 5) != 0 && std::strncmp (*variable, "XDG_", 4) != 0 && ! replaced (*variable))
            environment.emplace_back (*variable);
    environment.insert (environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    environment.push_back ("HOME=" + home);
    if (withRuntimeFolder)
    {
        // Created with owner-only permissions.
        const auto runtime = runtimeFolderIn (home);
        ::mkdir (runtime.c_str(), 0700);
        environment.push_back ("XDG_RUNTIME_DIR=" + runtime);
    }
    auto envp = argumentPointers (environment);
    const std::vector<std::string> arguments { program };
    auto argv = argumentPointers (arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Output is appended to the log, errors are duplicated onto it, and input reads from
    // /dev/null.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    startedAt = std::chrono::steady_clock::now();
    // Without the p variant the program is a path, not looked up in PATH; pid -1 makes hasExited
    // true and sendSignal do nothing.
    if (posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
}

AppProcess::~AppProcess()
{
    if (pid > 0 && ! hasExited())
    {
        ::kill (pid, SIGKILL);
        // Waits so the killed child is reaped.
        waitForExit (std::chrono::seconds (5));
    }
}

void AppProcess::sendSignal (int signalNumber) const
{
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (pid > 0 && ! reaped)
        ::kill (pid, signalNumber);
}

bool AppProcess::hasExited()
{
    if (pid <= 0 || reaped)
        return true;
    int status = 0;
    // WNOHANG returns at once; after a successful reap the cached status is used and waitpid is
    // not called again.
    if (::waitpid (pid, &status, WNOHANG) != pid)
        return false;
    reaped = true;
    exitStatus = status;
    return true;
}

int AppProcess::waitForExit (std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! hasExited())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    // -1 on timeout, failed spawn or a signal death; otherwise the exit code.
    return pid > 0 && WIFEXITED (exitStatus) ? WEXITSTATUS (exitStatus) : -1;
}

std::vector<std::string> findWindows (const std::string& title)
{
    std::vector<std::string> ids;
    const auto tree = runCommand ({ "xwininfo", "-root", "-tree" });
    // Quoting matches the whole name, so "Audio Settings" does not match a longer name that
    // contains it.
    const std::string quoted = "\"" + title + "\"";
    std::size_t lineStart = 0;
    while (lineStart < tree.size())
    {
        auto lineEnd = tree.find ('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = tree.size();
        const auto line = tree.substr (lineStart, lineEnd - lineStart);
        const auto idStart = line.find ("0x");
        if (idStart != std::string::npos && line.find (quoted) != std::string::npos)
            ids.push_back (line.substr (idStart, line.find (' ', idStart) - idStart));
        lineStart = lineEnd + 1;
    }
    return ids;
}

WindowInfo describeWindow (const std::string& id)
{
    WindowInfo info;
    info.id = id;
    const auto geometry = runCommand ({ "xwininfo", "-id", id });
    info.x = numbersAfter (geometry, "Absolute upper-left X:", 1)[0];
    info.y = numbersAfter (geometry, "Absolute upper-left Y:", 1)[0];
    info.width = numbersAfter (geometry, "Width:", 1)[0];
    info.height = numbersAfter (geometry, "Height:", 1)[0];
    const auto hints = runCommand ({ "xprop", "-id", id, "WM_NORMAL_HINTS" });
    // Zeros when the hints are absent.
    const auto minimum = numbersAfter (hints, "program specified minimum size:", 2); // "650 by 524"
    const auto maximum = numbersAfter (hints, "program specified maximum size:", 2);
    info.minWidth = minimum[0];
    info.minHeight = minimum[1];
    info.maxWidth = maximum[0];
    info.maxHeight = maximum[1];
    return info;
}

std::string waitForWindow (const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const auto windows = findWindows (title);
        // Several matching windows count as none and polling continues; with a zero timeout a
        // second look still happens before giving up, then an empty id.
        if (windows.size() == 1)
            return windows.front();
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for (std::chrono::milliseconds (25));
    }
}
