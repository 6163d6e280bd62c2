// The editor's costs on the message thread: one idle refresh tick (nothing changed),
// a refresh after a host change (every widget re-read), one after every value changed,
// a refresh with every change
// flag raised (pads, rows, channel, impulse-response menu and the preset name's first
// re-read), and the time to build the editor: the first one in the process (it decodes
// the microphone-pad strips), one while another editor keeps the strips, and one after
// the last editor has gone (the strips are decoded again).
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "JuceBenchmarkMain.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A processor whose presets live in an empty temporary folder, with its editor; the
// editor's timer is stopped, the benchmark runs the ticks.
struct OpenEditor
{
    juce::TemporaryFile presets;
    HollowmereSaltmeranAudioProcessor processor;
    std::unique_ptr<HollowmereSaltmeranAudioProcessorEditor> editor;

    OpenEditor()
    {
        presets.getFile().createDirectory();
        processor.setPresetsFolder (presets.getFile());
        editor = std::make_unique<HollowmereSaltmeranAudioProcessorEditor> (processor);
        editor->stopTimer();
        for (int i = 0; i <= HollowmereSaltmeranAudioProcessorEditor::presetNameRefreshTicks; ++i)
            editor->timerCallback();
    }

    ~OpenEditor()
    {
        editor.reset();
        presets.getFile().deleteRecursively();
    }
};

void raiseEveryFlagButThePresetLoad (HollowmereSaltmeranAudioProcessor& p)
{
    for (auto* flag : { &p.parametersChanged, &p.channelChanged, &p.cabinet1Changed, &p.cabinet2Changed,
                        &p.cabinetModeChanged, &p.mic1Changed, &p.mic2Changed, &p.irPathChanged })
        *flag = true;
}

void editorConstruction (benchmark::State& state)
{
    juce::TemporaryFile presets;
    presets.getFile().createDirectory();
    HollowmereSaltmeranAudioProcessor processor;
    processor.setPresetsFolder (presets.getFile());
    for (auto _ : state)
    {
        auto editor = std::make_unique<HollowmereSaltmeranAudioProcessorEditor> (processor);
        benchmark::DoNotOptimize (editor.get());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    presets.getFile().deleteRecursively();
}

// Runs first: nothing has decoded the strips yet.
void BM_EditorConstructionFirst (benchmark::State& state)
{
    editorConstruction (state);
}
BENCHMARK (BM_EditorConstructionFirst)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_EditorConstructionWhileAnotherIsOpen (benchmark::State& state)
{
    const auto kept = MicPadImages::acquire();
    editorConstruction (state);
}
BENCHMARK (BM_EditorConstructionWhileAnotherIsOpen)->Iterations (10)->Unit (benchmark::kMillisecond);

void BM_EditorConstructionAfterTheLastClosed (benchmark::State& state)
{
    editorConstruction (state);
}
BENCHMARK (BM_EditorConstructionAfterTheLastClosed)->Iterations (3)->Unit (benchmark::kMillisecond);

void BM_IdleTick (benchmark::State& state)
{
    OpenEditor open;
    open.processor.inputLevel = 0.3f;
    open.editor->timerCallback();
    for (auto _ : state)
        open.editor->timerCallback();
}
BENCHMARK (BM_IdleTick);

void BM_RefreshAfterAHostChange (benchmark::State& state)
{
    OpenEditor open;
    for (auto _ : state)
    {
        open.processor.parametersChanged = true;
        open.editor->timerCallback();
    }
}
BENCHMARK (BM_RefreshAfterAHostChange)->Unit (benchmark::kMicrosecond);

// Every parameter moved by a host between two ticks: each widget takes a new value
// (the values are set with the timing paused).
void BM_RefreshAfterEveryValueChanged (benchmark::State& state)
{
    OpenEditor open;
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            open.processor.setParameter (i, (round & 1) != 0 ? 0.25f : 0.75f);
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        }
        state.ResumeTiming();
        open.editor->timerCallback();
    }
}
BENCHMARK (BM_RefreshAfterEveryValueChanged)->Unit (benchmark::kMicrosecond);

void BM_RefreshWithEveryFlag (benchmark::State& state)
{
    OpenEditor open;
    for (auto _ : state)
    {
        raiseEveryFlagButThePresetLoad (open.processor);
        open.editor->timerCallback();
    }
}
BENCHMARK (BM_RefreshWithEveryFlag)->Unit (benchmark::kMicrosecond);

void BM_RefreshAfterAPresetLoad (benchmark::State& state)
{
    OpenEditor open;
    for (auto _ : state)
    {
        // The tick that sees the load and the preset name's three re-reads.
        raiseEveryFlagButThePresetLoad (open.processor);
        open.processor.presetJustLoaded = true;
        for (int i = 0; i <= HollowmereSaltmeranAudioProcessorEditor::presetNameRefreshTicks; ++i)
            open.editor->timerCallback();
    }
}
BENCHMARK (BM_RefreshAfterAPresetLoad)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
