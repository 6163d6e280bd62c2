// A stored impulse-response path whose file cannot be loaded (gone, unreadable, empty,
// refused, a path that cannot be used here), reached through a preset, the host's
// state or a program change: the program sounds exactly as without a response, the
// path stays stored, and the alert names the file and why.
#include "ProcessorTestSupport.h"
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "effects/convolution/WavTestFiles.h"
#include "processor/PresetTestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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

// The processor's look at the file of a path that failed, taken over: its clock is the
// test's, each look is recorded (at the clock's time), and a look can be held inside,
// as a folder that does not answer would hold it.
class RetrySeam
{
public:
    using Clock = Processor::ImpulseResponseRetry::Clock;
    static constexpr auto timerTick = std::chrono::milliseconds (50);

    explicit RetrySeam (Processor& processor)
        : p (processor)
    {
        p.irRetry.now = [this] { return now; };
        p.irRetry.probe = [this] (const juce::String& path) {
            looks.push_back (now);
            inside = true;
            while (held.load())
                std::this_thread::yield();
            inside = false;
            return ImpulseResponseFile::signatureOf (path);
        };
    }

    Clock::duration interval() const { return p.irRetry.interval; }

    // The looks' times and the gaps between them, in milliseconds.
    static long long ms (Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds> (d).count(); }

    // One timer tick, 50 ms after the last.
    void tick()
    {
        now += timerTick;
        runTimer (p);
    }

    // One timer tick a whole interval after the last: the file is looked at again.
    void tickAfterAnInterval()
    {
        now += interval();
        runTimer (p);
    }

    Processor& p;
    Clock::time_point now {};
    std::vector<Clock::time_point> looks;
    std::atomic<bool> held { false }, inside { false };
};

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

// When the file comes back (or is mended), it loads at the next look at it, without a word.
TEST (ProcessorResponseFailure, TheResponseLoadsWhenItsFileComesBack)
{
    Files files;
    const auto path = files.folder.file ("comes back.wav");
    auto p = makePrepared (sampleRate, blockSize);
    auto without = makePrepared (sampleRate, blockSize);
    RetrySeam retry (*p);
    p->setIrPath (juce::String (path));
    runTimer (*p);
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::missing);

    // A broken copy first: still without a response. The failure not shown yet names
    // the latest reason; one already shown is not told again.
    wavtest::writeFile (path, wavtest::Bytes (100, 0));
    retry.tickAfterAnInterval();
    EXPECT_FALSE (p->irLoaded.load());
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::unsupported);
    const auto failure = p->takeImpulseResponseFailure();
    ASSERT_TRUE (failure.has_value());
    EXPECT_EQ (failure->problem, Problem::unsupported);
    wavtest::writeFile (path, wavtest::Bytes (200, 0));
    retry.tickAfterAnInterval();
    EXPECT_FALSE (p->takeImpulseResponseFailure().has_value());
    // The loader is left out of block processing now; taking its waiting (silent)
    // response over by hand shows whether the next tick reads the file again.
    std::vector<float> silence (64, 0.0f);
    p->irLoader.processMono (silence.data(), 64);
    retry.tickAfterAnInterval();
    EXPECT_FALSE (p->irLoader.handOver.isReady()); // unchanged file: not read again

    // The real file.
    wavtest::writeFile (path, responseFile (3, 32));
    retry.tickAfterAnInterval();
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
    RetrySeam retry (*p);
    p->setIrPath (juce::String (files.unreadable));
    runTimer (*p);
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::unreadable);
    ::chmod (files.unreadable.c_str(), 0644);
    retry.tickAfterAnInterval();
    EXPECT_TRUE (p->irLoaded.load());
}

// However often the timer ticks, the file of a path that failed is looked at no more
// than once per interval (a second), and again within the next; when it comes back it
// loads within one interval. A response in use is not looked at.
TEST (ProcessorResponseFailure, AFailedFileIsLookedAtOncePerInterval)
{
    Files files;
    const auto path = files.folder.file ("comes back.wav");
    auto p = makePrepared (sampleRate, blockSize);
    RetrySeam retry (*p);
    p->setIrPath (juce::String (path));
    runTimer (*p);
    ASSERT_EQ (p->getImpulseResponseProblem(), Problem::missing);

    const auto interval = RetrySeam::ms (retry.interval());
    const auto tick = RetrySeam::ms (RetrySeam::timerTick);
    const auto start = retry.now;
    for (int i = 0; i < 200; ++i)
        retry.tick();
    ASSERT_FALSE (retry.looks.empty());
    EXPECT_LE (RetrySeam::ms (retry.looks.front() - start), interval);
    for (size_t k = 1; k < retry.looks.size(); ++k)
    {
        const auto gap = RetrySeam::ms (retry.looks[k] - retry.looks[k - 1]);
        ASSERT_GE (gap, interval) << "look " << k;
        ASSERT_LE (gap, interval + tick) << "look " << k;
    }
    EXPECT_LT (RetrySeam::ms (retry.now - retry.looks.back()), interval);
    EXPECT_FALSE (p->irLoaded.load());

    wavtest::writeFile (path, responseFile (3, 32));
    const auto back = retry.now;
    while (! p->irLoaded.load() && RetrySeam::ms (retry.now - back) <= interval)
        retry.tick();
    EXPECT_TRUE (p->irLoaded.load());
    EXPECT_EQ (p->getImpulseResponseProblem(), Problem::none);

    const auto looksBefore = retry.looks.size();
    for (int i = 0; i < 100; ++i)
        retry.tick();
    EXPECT_EQ (retry.looks.size(), looksBefore);
}

// Only a file that failed is looked at: not a response in use, not an empty path, not
// a path that cannot be used here whatever its file.
TEST (ProcessorResponseFailure, NothingElseIsLookedAt)
{
    Files files;
    const juce::String paths[] { juce::String (files.good), {}, "C:\\Impulses\\Cab 4x12.wav",
                                 juce::String (files.folder.file (std::string (300, 'x') + ".wav")) };
    for (const auto& path : paths)
    {
        auto p = makePrepared (sampleRate, blockSize);
        RetrySeam retry (*p);
        p->setIrPath (path);
        for (int i = 0; i < 100; ++i)
            retry.tick();
        EXPECT_TRUE (retry.looks.empty()) << path;
    }
}

// A new path from a preset, the host's state or a program loads at the next tick, however
// recently the file of the path before was looked at.
TEST (ProcessorResponseFailure, ANewPathLoadsAtOnceWhateverTheLastLook)
{
    Files files;
    TemporaryFolder presets;
    for (const auto route : routes)
    {
        SCOPED_TRACE (routeName (route));
        auto p = preparedWithPresets (presets);
        RetrySeam retry (*p);
        reach (*p, route, juce::String (files.folder.file ("moved away.wav")), presets);
        retry.tick();
        ASSERT_EQ (retry.looks.size(), 1u);
        reach (*p, route, juce::String (files.good), presets); // no time has passed
        EXPECT_TRUE (p->irLoaded.load());
        EXPECT_EQ (p->getImpulseResponseProblem(), Problem::none);
    }
}

// The look at a failed file is made without the lock that prepareToPlay and
// releaseResources take: while it hangs (a network folder that does not answer), the
// host switches the processor off and on.
TEST (ProcessorResponseFailure, TheHostIsNotHeldUpWhileAFailedFileIsLookedAt)
{
    Files files;
    auto p = makePrepared (sampleRate, blockSize);
    RetrySeam retry (*p);
    p->setIrPath (juce::String (files.folder.file ("on a folder that hangs.wav")));
    runTimer (*p);
    ASSERT_EQ (p->getImpulseResponseProblem(), Problem::missing);

    retry.now += retry.interval();
    retry.held = true;
    std::thread message ([&] { p->timerCallback(); });
    EXPECT_TRUE (testwait::waitUntil ([&] { return retry.inside.load(); })) << "the timer did not look at the file";

    std::atomic<bool> switched { false };
    std::thread host ([&] {
        p->releaseResources();
        p->prepareToPlay (sampleRate, blockSize);
        switched = true;
    });
    EXPECT_TRUE (testwait::waitUntil ([&] { return switched.load(); })) << "the host waited for the look at the file";
    EXPECT_TRUE (retry.inside.load());

    retry.held = false;
    host.join();
    message.join();
    EXPECT_TRUE (p->isPrepared());
    EXPECT_EQ (retry.looks.size(), 1u);
}
} // namespace
