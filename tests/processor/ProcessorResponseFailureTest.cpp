// A stored impulse-response path whose file cannot be loaded (gone, unreadable, empty,
// refused, a path that cannot be used here), reached through a preset, the host's
// state or a program change: the program sounds exactly as without a response, the
// path stays stored, and the alert names the file and why.
#include "ProcessorTestSupport.h"
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "effects/convolution/WavTestFiles.h"
#include "processor/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace proctest;
using Problem = ImpulseResponseFile::Problem;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

wavtest::Bytes responseFile (int audioFormat, int bits)
{
    std::vector<float> samples (1024, 0.0f);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<float> (std::exp (-static_cast<double> (k) / 200.0) * std::sin (0.2 * static_cast<double> (k)));
    wavtest::WavFormat format;
    format.audioFormat = audioFormat;
    format.bits = bits;
    format.sampleRate = 48000;
    if (bits == 32)
        return wavtest::wavFile (format, wavtest::floatSamples (samples));
    std::vector<int> values;
    for (float x : samples)
        values.push_back (static_cast<int> (x * 8388607.0f));
    return wavtest::wavFile (format, wavtest::int24Samples (values));
}

// The effective user loses the right to read what is not readable for everybody while
// the processor's timer loads; a test run by root would read every file otherwise.
class ScopedOrdinaryUser
{
public:
    ScopedOrdinaryUser()
    {
        if (::geteuid() == 0)
            dropped = ::setegid (nobody) == 0 && ::seteuid (nobody) == 0;
    }
    ~ScopedOrdinaryUser()
    {
        if (dropped)
        {
            [[maybe_unused]] const int user = ::seteuid (0);
            [[maybe_unused]] const int group = ::setegid (0);
        }
    }
    ScopedOrdinaryUser (const ScopedOrdinaryUser&) = delete;
    ScopedOrdinaryUser& operator= (const ScopedOrdinaryUser&) = delete;

    // True when, for the life of such an object, reading is limited by the files' modes.
    static bool canDrop()
    {
        const ScopedOrdinaryUser user;
        return ::geteuid() != 0;
    }

private:
    static constexpr uid_t nobody = 65534;
    bool dropped = false;
};

void runTimer (Processor& p)
{
    const ScopedOrdinaryUser user;
    p.timerCallback();
}

// The files and paths of the cases, in one temporary folder (readable by all).
struct Files
{
    Files()
    {
        ::chmod (folder.path.c_str(), 0755);
        good = folder.write ("good.wav", responseFile (3, 32));
        unreadable = folder.write ("locked.wav", responseFile (3, 32));
        ::chmod (unreadable.c_str(), 0);
        empty = folder.write ("empty.wav", {});
        extensible = folder.write ("extensible.wav", responseFile (65534, 24));
        const std::string text = "not a sound file at all";
        notWav = folder.write ("notes.wav", wavtest::Bytes (text.begin(), text.end()));
        std::filesystem::create_directory (folder.path / "folder.wav");
    }

    wavtest::TempFolder folder;
    std::string good, unreadable, empty, extensible, notWav;
};

struct Case
{
    const char* name;
    std::function<juce::String (const Files&)> path;
    Problem problem;
};

const Case cases[] {
    { "Missing", [] (const Files& f) { return juce::String (f.folder.file ("moved away.wav")); }, Problem::missing },
    { "MissingFolder", [] (const Files& f) { return juce::String (f.folder.file ("gone/cab.wav")); }, Problem::missing },
    { "Unreadable", [] (const Files& f) { return juce::String (f.unreadable); }, Problem::unreadable },
    { "Empty", [] (const Files& f) { return juce::String (f.empty); }, Problem::empty },
    { "RefusedExtensibleHeader", [] (const Files& f) { return juce::String (f.extensible); }, Problem::unsupported },
    { "RefusedNotAWav", [] (const Files& f) { return juce::String (f.notWav); }, Problem::unsupported },
    { "Folder", [] (const Files& f) { return juce::String (f.folder.file ("folder.wav")); }, Problem::notAFile },
    { "PathTooLong", [] (const Files& f) { return juce::String (f.folder.file (std::string (300, 'x') + ".wav")); },
      Problem::pathTooLong },
    { "OtherSystemsPath", [] (const Files&) { return juce::String ("C:\\Impulses\\Cab 4x12.wav"); }, Problem::notFullPath },
    { "RelativePath", [] (const Files&) { return juce::String ("Impulses/cab.wav"); }, Problem::notFullPath },
};

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// How the path reaches the processor.
enum class Route
{
    presetLoad,
    hostStateRestore,
    programChange
};
constexpr Route routes[] { Route::presetLoad, Route::hostStateRestore, Route::programChange };
constexpr int changedProgram = 5;

const char* routeName (Route route)
{
    switch (route)
    {
        case Route::presetLoad: return "preset load";
        case Route::hostStateRestore: return "host-state restore";
        case Route::programChange: return "program change";
    }
    return "";
}

std::unique_ptr<Processor> preparedWithPresets (const TemporaryFolder& presets)
{
    auto p = makePrepared (sampleRate, blockSize);
    p->setPresetsFolder (presets.get());
    return p;
}

// Hands `path` to the processor as a preset made elsewhere, the state of another
// instance or a stored program, and runs its timer once.
void reach (Processor& p, Route route, const juce::String& path, const TemporaryFolder& presets)
{
    Processor writer;
    writer.setPresetsFolder (presets.get());
    writer.setIrPath (path);
    switch (route)
    {
        case Route::presetLoad:
        {
            const auto file = presets.get().getChildFile ("With response.tsp");
            EXPECT_TRUE (writer.savePreset (file));
            EXPECT_EQ (p.loadPresetFile (file), 1);
            break;
        }
        case Route::hostStateRestore:
        {
            juce::MemoryBlock state;
            writer.getStateInformation (state);
            p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            break;
        }
        case Route::programChange:
            p.setStoredIrPath (changedProgram, 0, path);
            p.setCurrentProgram (changedProgram);
            break;
    }
    runTimer (p);
}

std::unique_ptr<HollowmereSaltmeranAudioProcessorEditor> openEditor (Processor& p)
{
    auto editor = std::make_unique<HollowmereSaltmeranAudioProcessorEditor> (p);
    editor->stopTimer(); // its ticks are run by the tests
    return editor;
}

std::vector<float> play (Processor& p)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    long long position = 0;
    for (int block = 0; block < 40; ++block)
    {
        fillGuitar (buffer, position, sampleRate);
        process (p, buffer);
        for (int channel = 0; channel < 2; ++channel)
            out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
    }
    return out;
}

double rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float x : samples)
        sum += static_cast<double> (x) * x;
    return std::sqrt (sum / static_cast<double> (samples.size()));
}

void expectAlertNames (HollowmereSaltmeranAudioProcessorEditor& editor, const juce::String& path, Problem problem)
{
    editor.timerCallback();
    auto& alert = editor.alert();
    ASSERT_TRUE (alert.isVisible());
    EXPECT_TRUE (alert.getMessage().contains (path.quoted())) << alert.getMessage();
    EXPECT_EQ (alert.getMessage(), ImpulseResponseFile::describe (path, problem));
    // Told once: after OK the next ticks stay quiet.
    alert.okClicked();
    editor.timerCallback();
    EXPECT_FALSE (alert.isVisible());
}

class ProcessorResponseFailure : public ::testing::TestWithParam<Case>
{
protected:
    Files files;
    TemporaryFolder presets;
};

TEST_P (ProcessorResponseFailure, SoundsAsWithoutAResponseKeepsThePathAndTellsWhy)
{
    const auto& c = GetParam();
    const auto path = c.path (files);
    if (c.problem == Problem::unreadable && ! ScopedOrdinaryUser::canDrop())
        GTEST_SKIP() << "file permissions do not bind this user";

    for (const auto route : routes)
    {
        for (const bool editorOpen : { true, false })
        {
            SCOPED_TRACE (std::string (routeName (route)) + (editorOpen ? ", editor open" : ", no editor"));
            auto withoutResponse = preparedWithPresets (presets);
            reach (*withoutResponse, route, {}, presets);

            auto p = preparedWithPresets (presets);
            std::unique_ptr<HollowmereSaltmeranAudioProcessorEditor> editor;
            if (editorOpen)
                editor = openEditor (*p);
            reach (*p, route, path, presets);

            // The response stage is left out; the path stays where it was stored.
            EXPECT_FALSE (p->irLoaded.load());
            EXPECT_EQ (p->getImpulseResponseProblem(), c.problem);
            EXPECT_EQ (p->getIrPath(), path);
            const auto output = play (*p);
            EXPECT_EQ (output, play (*withoutResponse));
            EXPECT_GT (rms (output), 0.01);

            // The alert names the file now, or when an editor opens next.
            if (! editor)
                editor = openEditor (*p);
            expectAlertNames (*editor, path, c.problem);
            editor.reset();

            // Nothing is lost: the host's state and a preset saved now still hold the path.
            juce::MemoryBlock state;
            p->getStateInformation (state);
            Processor restored;
            restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            EXPECT_EQ (restored.getIrPath(), path);
            const auto saved = presets.get().getChildFile ("Saved again.tsp");
            ASSERT_TRUE (p->savePreset (saved));
            Processor reloaded;
            reloaded.setPresetsFolder (presets.get());
            EXPECT_EQ (reloaded.loadPresetFile (saved), 1);
            EXPECT_EQ (reloaded.getIrPath(), path);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (StoredPaths, ProcessorResponseFailure, ::testing::ValuesIn (cases), caseName);

// The same path loaded again (a new preparation, another "autoResample") tells the user
// nothing new; another failing path, or the same one after a good one, does.
TEST (ProcessorResponseFailure, EachFailingPathIsToldOnce)
{
    Files files;
    const juce::String missing (files.folder.file ("missing.wav"));
    const juce::String empty (files.empty);
    auto p = makePrepared (sampleRate, blockSize);
    p->setIrPath (missing);
    runTimer (*p);
    ASSERT_TRUE (p->takeImpulseResponseFailure().has_value());

    p->prepareToPlay (sampleRate, blockSize);
    setParameter (*p, autoResample, 1.0f);
    runTimer (*p);
    EXPECT_FALSE (p->takeImpulseResponseFailure().has_value());

    p->setIrPath (empty);
    runTimer (*p);
    const auto failure = p->takeImpulseResponseFailure();
    ASSERT_TRUE (failure.has_value());
    EXPECT_EQ (failure->path, empty);
    EXPECT_EQ (failure->problem, Problem::empty);

    p->setIrPath (juce::String (files.good));
    runTimer (*p);
    EXPECT_TRUE (p->irLoaded.load());
    p->setIrPath (empty);
    runTimer (*p);
    EXPECT_TRUE (p->takeImpulseResponseFailure().has_value());

    // A failure not yet shown is dropped once a later path loads.
    p->setIrPath (missing);
    runTimer (*p);
    p->setIrPath (juce::String (files.good));
    runTimer (*p);
    EXPECT_FALSE (p->takeImpulseResponseFailure().has_value());
}

// When the file comes back (or is mended), it loads at the next tick without a word.
TEST (ProcessorResponseFailure, TheResponseLoadsWhenItsFileComesBack)
{
    Files files;
    const auto path = files.folder.file ("comes back.wav");
    auto p = makePrepared (sampleRate, blockSize);
    auto without = makePrepared (sampleRate, blockSize);
    p->setIrPath (juce::String (path));
    runTimer (*p);
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::missing);

    // A broken copy first: still without a response. The failure not shown yet names
    // the latest reason; one already shown is not told again.
    wavtest::writeFile (path, wavtest::Bytes (100, 0));
    runTimer (*p);
    EXPECT_FALSE (p->irLoaded.load());
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::unsupported);
    const auto failure = p->takeImpulseResponseFailure();
    ASSERT_TRUE (failure.has_value());
    EXPECT_EQ (failure->problem, Problem::unsupported);
    wavtest::writeFile (path, wavtest::Bytes (200, 0));
    runTimer (*p);
    EXPECT_FALSE (p->takeImpulseResponseFailure().has_value());
    // The loader is left out of block processing now; taking its waiting (silent)
    // response over by hand shows whether the next tick reads the file again.
    std::vector<float> silence (64, 0.0f);
    p->irLoader.processMono (silence.data(), 64);
    runTimer (*p);
    EXPECT_FALSE (p->irLoader.handOver.isReady()); // unchanged file: not read again

    // The real file.
    wavtest::writeFile (path, responseFile (3, 32));
    runTimer (*p);
    EXPECT_TRUE (p->irLoaded.load());
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::none);
    EXPECT_FALSE (p->takeImpulseResponseFailure().has_value());
    EXPECT_NE (play (*p), play (*without));
}

// Made readable again, a locked file loads.
TEST (ProcessorResponseFailure, AnUnreadableFileLoadsOnceReadable)
{
    Files files;
    auto p = makePrepared (sampleRate, blockSize);
    if (! ScopedOrdinaryUser::canDrop())
        GTEST_SKIP() << "file permissions do not bind this user";
    p->setIrPath (juce::String (files.unreadable));
    runTimer (*p);
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::unreadable);
    ::chmod (files.unreadable.c_str(), 0644);
    runTimer (*p);
    EXPECT_TRUE (p->irLoaded.load());
}
} // namespace
