#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs a program with an argument list (no shell) and returns what it wrote on its
// standard output; `status` receives its exit status (-1 when it could not run).
std::string runCommand (const std::vector<std::string>& arguments, int* status = nullptr);

// The built application, started as a person would start it, but as a user of the
// test's own: a home folder of its own (the user's folders of the environment, the
// XDG_* ones, are dropped), and a runtime folder of its own in it ("runtime", made with
// the user's rights) unless `withRuntimeFolder` is false. So it never meets an instance
// started elsewhere on the machine, while two started with the same home meet as two
// starts of one user do. Its output goes to a log file in the home folder. Killed when
// the object goes while it still runs.
class AppProcess
{
public:
    // `environment` adds variables ("NAME=value") in place of those of the same name.
    AppProcess (const std::string& program, const std::string& home, bool withRuntimeFolder = true,
                const std::vector<std::string>& environment = {});
    ~AppProcess();
    AppProcess (const AppProcess&) = delete;
    AppProcess& operator= (const AppProcess&) = delete;

    bool started() const noexcept { return pid > 0; }
    pid_t processId() const noexcept { return pid; }
    std::chrono::steady_clock::time_point startTime() const noexcept { return startedAt; }
    std::string logFile() const { return home + "/app.log"; }
    static std::string runtimeFolderIn (const std::string& home) { return home + "/runtime"; }

    void sendSignal (int signalNumber) const;

    // Waits for the program to end; its exit code, or -1 when it did not end in time or
    // ended by a signal.
    int waitForExit (std::chrono::milliseconds timeout);
    bool hasExited();

private:
    std::string home;
    pid_t pid = -1;
    bool reaped = false;
    int exitStatus = 0;
    std::chrono::steady_clock::time_point startedAt;
};

// The application's windows on the display, by title.
struct WindowInfo
{
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0; // the size hints, 0 when unset
};

std::vector<std::string> findWindows (const std::string& title);
WindowInfo describeWindow (const std::string& id);
// Waits for exactly one window titled `title`; its id, or "" after `timeout`.
std::string waitForWindow (const std::string& title, std::chrono::milliseconds timeout);
