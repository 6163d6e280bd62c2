// Memory of the running processor and editor: the resident set size (RSS, from
// /proc/self/status) of a process holding 1 and 5 processor instances without an
// editor, and 2 instances with their editors open on the screen, each case in a fresh
// child process; and the bytes the decoded microphone-pad strips take. The editors
// need a display (DISPLAY).
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The process's resident set size in KiB.
long residentKiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::strtol (line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Case
{
    const char* name;
    int processors;
    bool editors;
};

// Builds the case in this process and prints its figures.
void measure (const Case& c)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const long before = residentKiB();

    std::vector<std::unique_ptr<HollowmereSaltmeranAudioProcessor>> processors;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
    for (int i = 0; i < c.processors; ++i)
    {
        auto processor = std::make_unique<HollowmereSaltmeranAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);
        if (c.editors)
        {
            editors.emplace_back (processor->createEditorIfNeeded());
            editors.back()->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editors.back()->setVisible (true);
        }
        processors.push_back (std::move (processor));
    }
    // Let the timers run, the cabinets build and the editors paint.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    const long after = residentKiB();

    const auto megabytes = [] (long kib) { return static_cast<double> (kib) / 1024.0; };
    std::printf ("  %-34s RSS %7.1f MB (%+7.1f MB over the process without processors)\n", c.name,
                 megabytes (after), megabytes (after - before));
    if (c.editors && MicPadImages::areDecoded())
        std::printf ("  %-34s %7.1f MB (decoded %d time(s) for %d editors)\n", "microphone-pad strips, decoded",
                     static_cast<double> (MicPadImages::acquire()->decodedBytes()) / (1024.0 * 1024.0),
                     MicPadImages::decodeCount(), c.processors);

    editors.clear();
    for (auto& processor : processors)
        processor->releaseResources();
}
} // namespace

int main()
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "measure_editor_memory: no display (DISPLAY is not set)\n");
        return 1;
    }
    const Case cases[] {
        { "1 processor, no editor", 1, false },
        { "5 processors, no editor", 5, false },
        { "2 processors, editors open", 2, true },
    };
    std::printf ("memory, each case in a process of its own (prepared at 48 kHz, 256 samples)\n");
    std::fflush (stdout);
    int failures = 0;
    for (const auto& c : cases)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            measure (c);
            std::fflush (stdout);
            _exit (0);
        }
        int status = -1;
        waitpid (child, &status, 0);
        failures += (child < 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0) ? 1 : 0;
    }
    return failures == 0 ? 0 : 1;
}
