#pragma once

// A virtual X server of the test's own (Xvfb on a display number it picks itself, never
// resetting), so that what a test does on the screen (pointer moves, clicks, windows
// placed at the same spot) meets no other test running at the same time. It ends with
// the object.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Starting and ending the helper programs of a test (no shell).
namespace TestPrograms
{
// Starts `arguments` with `environment` ("NAME=value" each; the test's own when empty),
// its output going to `logFile`; -1 when it could not start. With `ownGroup`, the program
// leads a process group of its own, which stop() ends whole (a program that starts
// helpers of its own).
inline pid_t start (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& logFile, bool ownGroup = false)
{
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    for (const auto& e : environment)
        envp.push_back (const_cast<char*> (e.c_str()));
    envp.push_back (nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    if (ownGroup)
    {
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup (&attributes, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp (&pid, argv[0], &actions, &attributes, argv.data(), environment.empty() ? environ : envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    return pid;
}

// Asks the program to end, and makes it end after two seconds; a program started in a
// group of its own ends with its whole group.
inline void stop (pid_t pid, bool ownGroup = false)
{
    if (pid <= 0)
        return;
    const pid_t target = ownGroup ? -pid : pid;
    ::kill (target, SIGTERM);
    for (int i = 0; i < 200; ++i)
    {
        if (::waitpid (pid, nullptr, WNOHANG) == pid)
        {
            if (ownGroup)
                ::kill (target, SIGKILL); // helpers that outlived their starter
            return;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    ::kill (target, SIGKILL);
    ::waitpid (pid, nullptr, 0);
}
} // namespace TestPrograms

class PrivateXServer
{
public:
    // The server's messages go to `logFile`.
    explicit PrivateXServer (const std::string& logFile = "/dev/null")
    {
        // The server tells its display number on a pipe once it accepts connections.
        int ends[2];
        if (::pipe (ends) != 0)
            return;
        // Only the pipe's write end goes to the server (it is not close-on-exec).
        ::fcntl (ends[0], F_SETFD, FD_CLOEXEC);
        pid = TestPrograms::start ({ "Xvfb", "-displayfd", std::to_string (ends[1]), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp", "-noreset" },
                                   {}, logFile);
        ::close (ends[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && ::read (ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close (ends[0]);
        if (! number.empty())
            name = ":" + number;
    }

    ~PrivateXServer() { TestPrograms::stop (pid); }

    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;

    bool isRunning() const noexcept { return ! name.empty(); }
    // ":N", for DISPLAY; "" when the server did not start.
    const std::string& displayName() const noexcept { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
