// The standalone program under load, measured from outside: a JACK server of its own
// on the dummy backend (48 kHz, 256-frame periods), the program started with a home
// folder of its own and the default program, a guitar played into it by a JACK client.
// Prints the time from starting the process to the first processed sound coming back,
// and the program's CPU load over ten seconds from /proc, with the editor shown in the
// program's window (its timer refreshing the meters). Needs a display (DISPLAY);
// no other instance of the program may run.
#include "processor/ProcessorTestSupport.h"
#include "standalone/support/AppProcess.h"
#include "standalone/support/JackTestClient.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// User and system CPU time of a process so far, in seconds.
double cpuSeconds (pid_t pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;
    std::getline (stat, line);
    // Fields after the command name (which may hold spaces) start after its ')'.
    std::istringstream fields (line.substr (line.rfind (')') + 2));
    std::string field;
    unsigned long long userTicks = 0, systemTicks = 0;
    for (int index = 3; fields >> field; ++index)
    {
        if (index == 14)
            userTicks = std::stoull (field);
        if (index == 15)
        {
            systemTicks = std::stoull (field);
            break;
        }
    }
    return static_cast<double> (userTicks + systemTicks) / static_cast<double> (sysconf (_SC_CLK_TCK));
}

std::string makeHome()
{
    char folder[] = "/tmp/hollowmere-bench-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        return {};
    const std::string home = folder;
    const std::string settingsFolder = home + "/.config/Talven";
    runCommand ({ "mkdir", "-p", settingsFolder });
    std::ofstream (settingsFolder + "/HollowmereSaltmeran.settings")
        << "<PROPERTIES><VALUE name=\"audioDeviceState\"><DEVICESETUP deviceType=\"JACK\" "
           "audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\"/></VALUE></PROPERTIES>\n";
    return home;
}

struct Run
{
    double millisecondsToFirstSound = 0.0;
    double cpuPercent = 0.0;
};

bool measure (const std::string& program, const std::vector<float>& guitar, bool withLoad, Run& run)
{
    const auto home = makeHome();
    JackTestClient player (guitar, 0);
    if (! player.isOpen())
        return false;
    bool ok = false;
    {
        AppProcess app (program, home);
        if (player.connectTo ("HollowmereSaltmeran", 20s))
        {
            while (player.firstSoundTime().time_since_epoch().count() == 0
                   && std::chrono::steady_clock::now() < app.startTime() + 20s)
                std::this_thread::sleep_for (1ms);
            run.millisecondsToFirstSound =
                std::chrono::duration<double, std::milli> (player.firstSoundTime() - app.startTime()).count();
            ok = player.firstSoundTime().time_since_epoch().count() != 0;
            if (ok && withLoad)
            {
                std::this_thread::sleep_for (1s); // past the start-up work
                const double before = cpuSeconds (app.processId());
                const auto from = std::chrono::steady_clock::now();
                std::this_thread::sleep_for (10s);
                const double used = cpuSeconds (app.processId()) - before;
                run.cpuPercent = 100.0 * used / std::chrono::duration<double> (std::chrono::steady_clock::now() - from).count();
            }
        }
        app.sendSignal (SIGINT);
        ok = app.waitForExit (10s) == 0 && ok;
    }
    runCommand ({ "rm", "-rf", home });
    return ok;
}
} // namespace

int main()
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "measure_standalone_load: no display (DISPLAY is not set)\n");
        return 1;
    }
    const std::string server = "hollowmere-bench-" + std::to_string (getpid());
    setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    std::vector<std::string> jackArguments { "jackd", "--no-realtime", "--silent", "-d", "dummy", "-r", "48000", "-p", "256" };
    std::vector<char*> argv;
    for (auto& argument : jackArguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);
    pid_t jack = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool jackStarted = posix_spawnp (&jack, "jackd", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    int status = -1;
    runCommand ({ "jack_wait", "--wait", "--timeout", "10" }, &status);
    if (! jackStarted || status != 0)
    {
        std::fprintf (stderr, "measure_standalone_load: the JACK server did not start\n");
        return 1;
    }

    std::vector<float> guitar (48000);
    for (std::size_t i = 0; i < guitar.size(); ++i)
        guitar[i] = proctest::guitarSample (static_cast<long long> (i), 48000.0);

    constexpr int starts = 5;
    std::vector<double> firstSound;
    Run loaded;
    bool ok = true;
    for (int i = 0; i < starts && ok; ++i)
    {
        Run run;
        ok = measure (HOLLOWMERE_APPLICATION_FILE, guitar, i == starts - 1, run);
        firstSound.push_back (run.millisecondsToFirstSound);
        if (i == starts - 1)
            loaded = run;
    }
    kill (jack, SIGTERM);
    waitpid (jack, nullptr, 0);
    if (! ok)
    {
        std::fprintf (stderr, "measure_standalone_load: the program did not play\n");
        return 1;
    }

    std::sort (firstSound.begin(), firstSound.end());
    std::printf ("standalone program, JACK dummy backend, 48 kHz, 256 frames, default program, editor shown\n");
    std::printf ("  process start to first processed sound: median %.0f ms (min %.0f, max %.0f, %d starts)\n",
                 firstSound[firstSound.size() / 2], firstSound.front(), firstSound.back(), starts);
    std::printf ("  CPU load over 10 s: %.1f %% of one core\n", loaded.cpuPercent);
    return 0;
}
