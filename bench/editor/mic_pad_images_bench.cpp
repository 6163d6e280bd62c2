// The microphone-pad strips: the time to decode one strip and all sixteen, and the memory
// they hold while a handle lives, as an editor uses them (its two pads: "pixel_MB" is the
// pixel memory of the decoded strips, "rss_MB" the growth of the process's resident
// memory) and as they would be with all sixteen decoded. Each iteration starts from no
// handle, so every strip asked for is decoded anew.
#include "processor/MicPadImages.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <initializer_list>
#include <unistd.h>

namespace
{
double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE)) / 1.0e6;
}

void decodeStrips (benchmark::State& state, std::initializer_list<int> indices)
{
    double pixelMegabytes = 0.0, residentGrowth = 0.0;
    for (auto _ : state)
    {
        const double residentBefore = residentMegabytes();
        auto strips = MicPadImages::acquire();
        for (const int index : indices)
            benchmark::DoNotOptimize ((*strips)[index]);
        pixelMegabytes = static_cast<double> (strips->decodedBytes()) / 1.0e6;
        residentGrowth = residentMegabytes() - residentBefore;
        state.PauseTiming(); // releasing is not part of the decoding
        strips.reset();
        state.ResumeTiming();
    }
    state.counters["pixel_MB"] = pixelMegabytes;
    state.counters["rss_MB"] = residentGrowth;
}
} // namespace

BENCHMARK_CAPTURE (decodeStrips, oneStrip, { 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (decodeStrips, editorTwoPads, { 0, 2 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (decodeStrips, allSixteen, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
