#pragma once

// The main of a benchmark program whose benchmarks need the framework's GUI side
// (images, components, message manager) set up around them.

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

inline int runBenchmarksWithJuce (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
