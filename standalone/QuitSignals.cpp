#include "standalone/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace
{
// The handler may only do what is safe in a signal handler: one write to a pipe that
// the message loop watches.
volatile std::sig_atomic_t writeEnd = -1;
constexpr int handledSignals[] = { SIGINT, SIGTERM };

void onSignal (int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1); // a full pipe already holds a request
    errno = savedErrno;
}

struct sigaction previousActions[std::size (handledSignals)];

void installHandler()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size (handledSignals); ++i)
        ::sigaction (handledSignals[i], &action, &previousActions[i]);
}

void restorePreviousHandlers()
{
    for (std::size_t i = 0; i < std::size (handledSignals); ++i)
        ::sigaction (handledSignals[i], &previousActions[i], nullptr);
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> onQuitRequested) : onQuit (std::move (onQuitRequested))
{
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their present handling
    readEnd = ends[0];
    writeEnd = ends[1];

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd)
    {
        char bytes[16];
        while (::read (fd, bytes, sizeof bytes) > 0)
        {
        }
        onQuit();
    });
    installHandler();
}

QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;
    restorePreviousHandlers();
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (writeEnd);
    ::close (readEnd);
    writeEnd = -1;
}
