// The audio path must not allocate or lock. This test program replaces the global
// operator new and delete (and, outside sanitizer builds, malloc and friends and
// pthread_mutex_lock) with versions that count calls made on the calling thread while
// counting is switched on.
#include "ProcessorTestSupport.h"
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "effects/convolution/WavTestFiles.h"
#include "support/DeliverMessages.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <thread>

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under address or thread sanitizer builds, the libc allocation and lock functions are not
// replaced, and only operator new and delete are counted.
#define HOLLOWMERE_COUNT_LIBC_CALLS 0
#else
#define HOLLOWMERE_COUNT_LIBC_CALLS 1
#endif

namespace realtimecount
{
// Every counter is thread_local, so allocations and locks on other threads never enter this
// thread's counts; active gates all counting.
thread_local bool active = false;
thread_local long allocations = 0;
thread_local long locks = 0;
// The largest single request seen, used to tell an allocation as large as a work buffer from
// smaller ones.
thread_local std::size_t largestAllocation = 0;

// Called by every replaced allocator; it does nothing while counting is off, so ordinary test code
// allocates freely.
inline void noteAllocation (std::size_t bytes) noexcept
{
    if (active)
    {
        ++allocations;
        largestAllocation = std::max (largestAllocation, bytes);
    }
}

// The constructor zeroes the counts and then switches counting on; the destructor switches it off.
// After the scope ends, the counts hold only what this thread did inside it.
struct Scope
{
    Scope() noexcept
    {
        allocations = 0;
        locks = 0;
        largestAllocation = 0;
        active = true;
    }
    ~Scope() { active = false; }
};
} // namespace realtimecount

#if HOLLOWMERE_COUNT_LIBC_CALLS
// These definitions replace the C library's malloc family for the whole test program. Each records
// its size and then forwards to glibc's __libc_ entry points, which are not replaced, so the
// wrappers never call themselves.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    realtimecount::noteAllocation (size);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    realtimecount::noteAllocation (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    realtimecount::noteAllocation (size);
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    realtimecount::noteAllocation (size);
    return __libc_memalign (alignment, size);
}

// Forwards to memalign, which the C library accepts for any size, so no rounding is needed here.
void* aligned_alloc (size_t alignment, size_t size)
{
    realtimecount::noteAllocation (size);
    return __libc_memalign (alignment, size);
}

// Failure is reported as ENOMEM and leaves *result untouched, as POSIX specifies, instead of
// returning null.
int posix_memalign (void** result, size_t alignment, size_t size)
{
    realtimecount::noteAllocation (size);
    void* pointer = __libc_memalign (alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

// Releases are passed on and not counted; only acquiring memory or a lock counts.
void free (void* pointer)
{
    __libc_free (pointer);
}

// Counts the lock while active, then calls the next pthread_mutex_lock that dlsym(RTLD_NEXT) finds
// after this one; the static lookup runs once, on the first call.
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFunction = int (*) (pthread_mutex_t*);
    static LockFunction realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (realtimecount::active)
        ++realtimecount::locks;
    return realLock (mutex);
}
}

namespace
{
// A size of 0 becomes 1, so operator new(0) still returns a distinct non-null pointer, as C++
// requires.
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size == 0 ? 1 : size); }
void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    return __libc_memalign (alignment, size == 0 ? 1 : size);
}
void rawFree (void* pointer) noexcept { __libc_free (pointer); }
} // namespace
#else
namespace
{
// Sanitizer builds allocate through std::malloc, which the sanitizer intercepts.
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
    // up: 10 bytes at 16 gives 16, and 0 gives the alignment itself.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc (alignment, rounded == 0 ? alignment : rounded);
}
void rawFree (void* pointer) noexcept { std::free (pointer); }
} // namespace
#endif

namespace
{
// The throwing forms of new report failure with bad_alloc; the nothrow forms below return null
// instead.
void* countedNew (std::size_t size)
{
    realtimecount::noteAllocation (size);
    if (void* pointer = rawAllocate (size))
        return pointer;
    throw std::bad_alloc();
}

void* countedNewAligned (std::size_t size, std::align_val_t alignment)
{
    realtimecount::noteAllocation (size);
    if (void* pointer = rawAllocateAligned (size, static_cast<std::size_t> (alignment)))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

// Every form of new goes through the counter, so an allocation on the audio path is seen whichever
// form the code uses.
void* operator new (std::size_t size) { return countedNew (size); }
void* operator new[] (std::size_t size) { return countedNew (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    realtimecount::noteAllocation (size);
    return rawAllocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    realtimecount::noteAllocation (size);
    return rawAllocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return countedNewAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    realtimecount::noteAllocation (size);
    return rawAllocateAligned (size, static_cast<std::size_t> (alignment));
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    realtimecount::noteAllocation (size);
    return rawAllocateAligned (size, static_cast<std::size_t> (alignment));
}
// Every delete goes to rawFree, matching the raw allocators above, and none is counted.
void operator delete (void* pointer) noexcept { rawFree (pointer); }
void operator delete[] (void* pointer) noexcept { rawFree (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { rawFree (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { rawFree (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { rawFree (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { rawFree (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { rawFree (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { rawFree (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { rawFree (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { rawFree (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { rawFree (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { rawFree (pointer); }

using namespace proctest;

namespace
{
// Keeps the compiler from removing an allocation the counter must see.
void* volatile keepAlive = nullptr;

// Shows the counters really see a new and, where libc calls are counted, a malloc and a mutex
// lock; without this, the zero counts later would prove nothing.
TEST (ProcessorRealtimeSafety, CounterSeesAllocationsAndLocks)
{
    {
        realtimecount::Scope counting;
        keepAlive = new int (3);
    }
    EXPECT_EQ (realtimecount::allocations, 1);
    delete static_cast<int*> (keepAlive);

#if HOLLOWMERE_COUNT_LIBC_CALLS
    // The test expects one std::mutex lock to reach the replaced pthread_mutex_lock exactly once.
    std::mutex mutex;
    {
        realtimecount::Scope counting;
        keepAlive = std::malloc (16);
        mutex.lock();
        mutex.unlock();
    }
    EXPECT_EQ (realtimecount::allocations, 1);
    EXPECT_EQ (realtimecount::locks, 1);
    std::free (keepAlive);
#endif
}

// Totals over many blocks, since each Scope resets the thread-local counters.
struct Counts
{
    long allocations = 0;
    long locks = 0;
};

// Runs one block with counting on and adds what it counted.
void countedBlock (Processor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, Counts& counts)
{
    {
        // Only processBlock runs inside the scope, so filling the buffer and changing parameters
        // between blocks are not counted.
        realtimecount::Scope counting;
        p.processBlock (buffer, midi);
    }
    counts.allocations += realtimecount::allocations;
    counts.locks += realtimecount::locks;
}

TEST (ProcessorRealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    wavtest::TempFolder folder;
    // 1024 interleaved values make 512 stereo frames with two taps; format tag 3 is IEEE float in
    // WAV.
    std::vector<float> response (512 * 2, 0.0f);
    response[20] = 1.0f;
    response[41] = 0.5f;
    wavtest::WavFormat format;
    format.audioFormat = 3;
    format.bits = 32;
    format.channels = 2;
    format.sampleRate = 48000;
    const auto responsePath = folder.write ("stereo.wav", wavtest::wavFile (format, wavtest::floatSamples (response)));

    // The run is repeated at a small and a large host block size.
    for (int blockSize : { 64, 512 })
    {
        auto p = makePrepared (44100.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long long position = 0;
        Counts counts;
        std::mt19937 random (7);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        // round % 8 picks one kind of change, so each kind happens 5 times in 40 rounds, and round
        // / 8 alternates its value: hiq is 1 in rounds 1, 17 and 33 and 0 in rounds 9 and 25.
        for (int round = 0; round < 40; ++round)
        {
            // Changes made between blocks, as a host or the editor would.
            switch (round % 8)
            {
                case 0: setParameter (*p, ampType, static_cast<float> (round % 3) / 2.0f); break;
                case 1: setParameter (*p, hiq, (round / 8) % 2 == 0 ? 1.0f : 0.0f); break;
                case 2: setParameter (*p, ampChannel, static_cast<float> ((round / 8) % 2)); break;
                case 3:
                    setParameter (*p, cabType1, unit (random));
                    setParameter (*p, cabIrType, (round / 8) % 2 == 0 ? 1.0f : 0.0f);
                    // timerCallback runs on this thread outside the counted scope, so its own work
                    // may allocate; only the blocks that take its result over are counted.
                    p->timerCallback(); // cabinet rebuilt; the next block takes it over
                    break;
                case 4:
                    // The file is loaded in rounds 4, 20 and 36, and the path is cleared in rounds
                    // 12 and 28.
                    p->setIrPath (round % 16 == 4 ? juce::String (responsePath) : juce::String());
                    setParameter (*p, autoResample, unit (random) > 0.5f ? 1.0f : 0.0f);
                    p->timerCallback(); // response loaded; the next block takes it over
                    break;
                case 5: setParameter (*p, ampOn, (round / 8) % 2 == 0 ? 0.0f : 1.0f); break;
                case 6:
                    // Each index from inChannel to limiterOn gets a random value, except ampOn and
                    // hiq, which have rounds of their own.
                    for (int i = inChannel; i <= limiterOn; ++i)
                        if (i != ampOn && i != hiq)
                            setParameter (*p, i, unit (random));
                    break;
                default: setParameter (*p, inChannel, 1.0f); break;
            }
            for (int block = 0; block < 3; ++block)
            {
                fillGuitar (buffer, position, 44100.0);
                countedBlock (*p, buffer, midi, counts);
            }
        }
        EXPECT_EQ (counts.allocations, 0) << blockSize;
        EXPECT_EQ (counts.locks, 0) << blockSize;

        // Blocks longer than the work buffers run in segments without allocating.
        juce::AudioBuffer<float> longBuffer (2, 40000);
        fillGuitar (longBuffer, position, 44100.0);
        countedBlock (*p, longBuffer, midi, counts);
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.locks, 0);
    }
}

// Bad input samples, and every stage in turn found with a state that is no longer a
// number and started afresh, cost the audio path no allocation and no lock either.
TEST (ProcessorRealtimeSafety, RecoveringFromBadSamplesNeitherAllocatesNorLocks)
{
    wavtest::TempFolder folder;
    std::vector<float> response (256, 0.0f);
    response[3] = 0.7f;
    wavtest::WavFormat format;
    format.audioFormat = 3;
    format.bits = 32;
    const auto responsePath = folder.write ("mono.wav", wavtest::wavFile (format, wavtest::floatSamples (response)));

    constexpr int blockSize = 256;
    // Switches on the gate and the limiter, moves fxDepth and cabIrType off their table defaults
    // of 0, and loads the response, so the stages spoilt below are in use.
    auto p = makePrepared (44100.0, blockSize, [&] (Processor& q) {
        setParameter (q, inChannel, 1.0f);
        setParameter (q, cabIrType, 1.0f);
        setParameter (q, limiterOn, 1.0f);
        setParameter (q, gateOn, 1.0f);
        setParameter (q, fxDepth, 0.5f);
        q.setIrPath (juce::String (responsePath));
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> poison (64, nan);
    // Passes 64 NaN samples through a stage's processMono, leaving its state no longer a number.
    const auto feed = [&poison] (auto& stage) { stage.processMono (poison.data(), static_cast<int> (poison.size())); };
    // Each entry spoils one stage's state directly; the blocks after it show whether the chain
    // recovers.
    const std::function<void()> spoilers[] {
        [&] { p->noiseGate.gain = static_cast<double> (nan); },
        [&] {
            for (ModuleBase* model : std::initializer_list<ModuleBase*> { &p->mvAmpClean, &p->mvAmpLead, &p->bkvgAmpClean,
                                                                          &p->bkvgAmpLead, &p->jcAmpClean, &p->jcAmpLead })
                feed (*model);
        },
        [&] {
            // Each oversampling filter receives NaN through both its left and its right side.
            for (auto& filter : p->oversamplingFilters)
                filter.processRight (filter.processLeft (static_cast<double> (nan)));
        },
        [&] { p->tremolo.currentDepth = nan; },
        [&] { feed (p->spring); },
        [&] { feed (p->cabinet); },
        [&] { feed (p->irLoader); },
        [&] { p->limiter.envelopeRing.fill (static_cast<double> (nan)); },
    };

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long long position = 0;
    Counts counts;
    int round = 0;
    // Both qualities, so the spoilt stages are also checked with hiq switched on.
    for (bool highQuality : { false, true })
    {
        setParameter (*p, hiq, highQuality ? 1.0f : 0.0f);
        for (const auto& spoil : spoilers)
        {
            // A model change now and then, so that models are also spoilt while faded in.
            setParameter (*p, ampType, static_cast<float> (round++ % 3) / 2.0f);
            fillGuitar (buffer, position, 44100.0);
            // One clean block runs first, so the model change is taken over before the stage is
            // spoilt.
            countedBlock (*p, buffer, midi, counts);
            spoil();
            for (int block = 0; block < 3; ++block)
            {
                fillGuitar (buffer, position, 44100.0);
                // Block 0 puts NaN at channel 0, sample 0; block 1 puts infinity at channel 1,
                // sample 17; block 2 puts -1e30 at channel 0, sample 34.
                const float bad[] { nan, std::numeric_limits<float>::infinity(), -1.0e30f };
                buffer.setSample (block % 2, 17 * block, bad[block]);
                countedBlock (*p, buffer, midi, counts);
                // Every output block must be finite and within the 1e6 bound passed here.
                EXPECT_TRUE (allFinite (buffer, 1.0e6f));
            }
        }
    }
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.locks, 0);
}

// The editor open on the screen, its timer refreshing it every 50 ms on the message
// thread and the processor's timer rebuilding the cabinet there, while a second thread
// runs blocks as an audio thread does: the blocks still neither allocate nor lock (the
// counts are per thread, so the message thread's own work is not in them).
TEST (ProcessorRealtimeSafety, ProcessBlockStaysCleanWithTheEditorOpen)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    auto p = makePrepared (sampleRate, blockSize);
    // The editor is declared after p, so it is destroyed before the processor it was made for.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    Counts counts;
    // The audio thread runs blocks until stop is set; counts is read only after join, so its
    // writes never race with the reads.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long long position = 0;
        while (! stop)
        {
            fillGuitar (buffer, position, sampleRate);
            countedBlock (*p, buffer, midi, counts);
            ++blocks;
        }
    });

    // Changes as a host makes them, each followed by the message loop running until
    // both timers have seen it: the editor's took the flags it raised, the processor's
    // took the cabinet's update.
    auto& messages = *juce::MessageManager::getInstance();
    // All five flags low means both timers have taken over this round's changes.
    const auto timersTookTheChange = [&] {
        return ! p->parametersChanged.load() && ! p->cabinet1Changed.load() && ! p->cabinetModeChanged.load()
               && ! p->mic2Changed.load() && ! p->cabinetNeedsUpdate.load();
    };
    // Each round changes ampGain, cabType1, cabIrType and micType2, which raise the flags that
    // timersTookTheChange waits on.
    for (int round = 0; round < 24; ++round)
    {
        setParameter (*p, ampGain, round % 2 == 0 ? 0.8f : 0.2f);
        setParameter (*p, cabType1, static_cast<float> (round % 5) / 4.0f);
        setParameter (*p, cabIrType, static_cast<float> ((round / 3) % 2));
        setParameter (*p, micType2, static_cast<float> (round % 4) / 3.0f);
        // Runs the message loop in 10 ms slices until the flags clear or the bound runs out.
        const bool seen = testwait::waitUntil (timersTookTheChange, testwait::generousBound,
                                               [&] { messages.runDispatchLoopUntil (10); });
        EXPECT_TRUE (seen) << "round " << round;
        // A round the timers never finished ends the loop, rather than waiting the full bound
        // again for each later round.
        if (! seen)
            break;
    }
    stop = true;
    audio.join();

    // More than 24 blocks shows the audio thread ran alongside the rounds and was not starved.
    EXPECT_GT (blocks.load(), 24);
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.locks, 0);
    // The editor's timer ran: it took the flags the changes raised.
    EXPECT_FALSE (p->parametersChanged.load());
    EXPECT_FALSE (p->cabinet1Changed.load());
    EXPECT_FALSE (p->mic2Changed.load());
}

// With the editor open, its refresh running and its controls used between blocks (the
// editor's whole path to the processor: parameters, the active channel and the flags),
// the audio path still neither allocates nor locks.
TEST (ProcessorRealtimeSafety, ProcessBlockNeitherAllocatesNorLocksWithTheEditorOpen)
{
    constexpr int blockSize = 256;
    auto p = makePrepared (44100.0, blockSize);
    HollowmereSaltmeranAudioProcessorEditor editor (*p);
    // The editor's timer is stopped so its ticks run at known points on this thread, between
    // counted blocks.
    editor.stopTimer(); // its ticks are run below, between blocks
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long long position = 0;
    Counts counts;

    for (int round = 0; round < 24; ++round)
    {
        const float v = static_cast<float> (round % 5) / 4.0f;
        // round % 4 cycles the gain knob (set to v), the A/B toggle, the first mic menu step and
        // the mono/stereo toggle, which is on in rounds 3, 11 and 19 and off in 7, 15 and 23.
        switch (round % 4)
        {
            case 0: editor.widgetAs<juce::Slider> (EditorWidget::ampGainKnob).setValue (v, juce::sendNotificationSync); break;
            case 1:
            {
                auto& ab = editor.widgetAs<juce::Button> (EditorWidget::presetABButton);
                ab.setToggleState (! ab.getToggleState(), juce::sendNotificationSync);
                break;
            }
            case 2: editor.widgetAs<juce::Button> (EditorWidget::micMenuInc1).triggerClick(); break;
            default: editor.widgetAs<juce::Button> (EditorWidget::monoStereoButton).setToggleState (round % 8 == 3, juce::sendNotificationSync); break;
        }
        // The click is posted as a message, so it must be delivered before the ticks and blocks
        // that should see it.
        EXPECT_TRUE (testwait::deliverPostedMessages (5)) << round; // the click comes as a message
        editor.timerCallback();
        p->timerCallback();
        for (int block = 0; block < 3; ++block)
        {
            fillGuitar (buffer, position, 44100.0);
            countedBlock (*p, buffer, midi, counts);
        }
    }
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.locks, 0);
}

// The work buffers are made once with the processor: no prepareToPlay allocates memory
// of their size, neither after releaseResources nor for blocks longer than they are.
TEST (ProcessorRealtimeSafety, PreparingAllocatesNoWorkBuffers)
{
    // The limit is one work buffer's size in bytes; smaller allocations while preparing are
    // allowed.
    constexpr std::size_t workBufferBytes = Processor::workBufferLength * sizeof (float);
    struct Step
    {
        double rate;
        int blockSize;
        bool releaseFirst;
    };
    // The steps cover a repeated prepare, prepares after releaseResources, and a change of rate
    // and block size both upward (96000 Hz, 20000 samples) and downward.
    const Step steps[] {
        { 44100.0, 512, false }, { 44100.0, 512, true }, { 44100.0, 512, false },
        { 96000.0, 20000, false }, { 48000.0, 64, true },
    };
    Processor p;
    for (const auto& step : steps)
    {
        if (step.releaseFirst)
            p.releaseResources();
        {
            realtimecount::Scope counting;
            p.prepareToPlay (step.rate, step.blockSize);
        }
        // The largest allocation is checked rather than the count, so only one as big as a work
        // buffer fails the test.
        EXPECT_LT (realtimecount::largestAllocation, workBufferBytes)
            << step.rate << " Hz, " << step.blockSize << " samples, " << realtimecount::allocations << " allocations";
    }
}
} // namespace
