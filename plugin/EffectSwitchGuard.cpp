#include "plugin/EffectSwitchGuard.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

namespace hollowmere
{
namespace
{
static_assert (sizeof (long long) == sizeof (VstIntPtr) && std::is_signed_v<VstIntPtr>,
              "the wrapper's pointer-sized integer holds every value of the header's");

// Calls an entry point of the wrapper as it is defined, with the effect as the wrapper
// names it.
template <typename EntryPoint, typename... Arguments>
auto callWrapper (EntryPoint entryPoint, AEffect* effect, Arguments... arguments)
{
    return entryPoint (reinterpret_cast<Vst2::AEffect*> (effect), arguments...);
}

// What may reach the wrapper at the moment.
enum class Access
{
    open,      // every call
    switching, // a switching call runs: blocks write silence, the other calls go on
    closed     // closed, or the record is unused: nothing
};

// The guard's record of one effect. Records are kept while the library is loaded: a
// closed effect's record serves the next effect, and a late call from a host that
// still holds a closed effect finds no record or a closed one, never freed memory of
// ours.
struct EffectRecord
{
    std::atomic<AEffect*> effect { nullptr };
    std::atomic<Access> access { Access::closed };
    std::atomic<int> blocksInside { 0 }; // audio-path calls inside the wrapper
    std::atomic<int> othersInside { 0 }; // any other calls inside the wrapper
    std::atomic<int> numOutputs { 0 };   // the effect's outputs, as of the last switch
    std::atomic<bool> editorOpen { false }; // the host opened the editor and has not closed it

    // Taken by switching calls only. Recursive: inside a switch the wrapper calls the
    // host, which may call the effect again on the same thread.
    std::recursive_mutex switchLock;

    // The wrapper's own entry points, as it defines them, written under switchLock
    // before `effect` is set.
    WrapperDispatcher dispatcher = nullptr;
    WrapperProcess processReplacing = nullptr;
    WrapperProcessDouble processDoubleReplacing = nullptr;
    WrapperSetParameter setParameter = nullptr;

    EffectRecord* next = nullptr; // fixed before the record is published
};

// Every record made so far, newest first; freed when the library is unloaded.
class RecordList
{
public:
    RecordList() = default;
    RecordList (const RecordList&) = delete;
    RecordList& operator= (const RecordList&) = delete;

    ~RecordList()
    {
        for (auto* r = head.load(); r != nullptr;)
            delete std::exchange (r, r->next);
    }

    // Lock-free and allocation-free: the audio path looks effects up here.
    EffectRecord* find (const AEffect* effect) const
    {
        if (effect == nullptr)
            return nullptr; // (unused records name no effect)
        for (auto* r = head.load(); r != nullptr; r = r->next)
            if (r->effect.load() == effect)
                return r;
        return nullptr;
    }

    // A record now guarding `effect`: an unused one, or a new one (nullptr when out of
    // memory).
    EffectRecord* claim (AEffect* effect)
    {
        for (auto* r = head.load(); r != nullptr; r = r->next)
            if (r->effect.load() == nullptr)
            {
                std::lock_guard<std::recursive_mutex> lock (r->switchLock);
                if (r->effect.load() == nullptr)
                {
                    take (*r, effect);
                    return r;
                }
            }

        auto* r = new (std::nothrow) EffectRecord;
        if (r == nullptr)
            return nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock (r->switchLock);
            take (*r, effect);
        }
        r->next = head.load();
        while (! head.compare_exchange_weak (r->next, r))
        {
        }
        return r;
    }

private:
    static void take (EffectRecord& r, AEffect* effect);

    std::atomic<EffectRecord*> head { nullptr };
};

RecordList records;

// Counts a call as inside the wrapper for as long as it exists.
class Inside
{
public:
    explicit Inside (std::atomic<int>& c) : count (c) { count.fetch_add (1); }
    ~Inside() { count.fetch_sub (1); }
    Inside (const Inside&) = delete;
    Inside& operator= (const Inside&) = delete;

private:
    std::atomic<int>& count;
};

// Counted first and checked after (the switching side sets `access` first and counts
// after), so a switch either sees the call inside or the call sees the switch. The
// access is read before the effect: a record reused for another effect is open only
// after it names that effect.
bool mayEnterBlock (const EffectRecord& r, const AEffect* effect)
{
    return r.access.load() == Access::open && r.effect.load() == effect;
}

bool mayEnterOther (const EffectRecord& r, const AEffect* effect)
{
    return r.access.load() != Access::closed && r.effect.load() == effect;
}

void waitUntilNoneInside (const std::atomic<int>& count)
{
    while (count.load() != 0)
        std::this_thread::yield();
}

template <typename Sample>
void writeSilence (Sample** outputs, int numOutputs, int numSamples)
{
    if (outputs == nullptr || numSamples <= 0)
        return;
    for (int channel = 0; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            std::fill_n (outputs[channel], numSamples, Sample (0));
}

//==============================================================================
// Which calls change what a block relies on, and which run on the audio path.
enum class CallKind
{
    other,
    switching,
    closing,
    block
};

struct OpcodeKind
{
    int opcode;
    CallKind kind;
};

constexpr OpcodeKind opcodeKinds[] {
    { effOpen, CallKind::switching },
    { effClose, CallKind::closing },
    { effMainsChanged, CallKind::switching },
    { effSetSampleRate, CallKind::switching },
    { effSetBlockSize, CallKind::switching },
    { effSetSpeakerArrangement, CallKind::switching },
    { effSetProcessPrecision, CallKind::switching },
    { effProcessEvents, CallKind::block },
};

CallKind kindOf (int opcode)
{
    for (const auto& k : opcodeKinds)
        if (k.opcode == opcode)
            return k.kind;
    return CallKind::other;
}

VstIntPtr dispatchSwitching (EffectRecord& r, AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    std::lock_guard<std::recursive_mutex> lock (r.switchLock);
    if (r.effect.load() != effect)
        return 0; // closed meanwhile
    const auto previous = r.access.exchange (Access::switching);
    if (previous == Access::closed)
    {
        r.access.store (previous); // called back from inside the closing call
        return 0;
    }
    waitUntilNoneInside (r.blocksInside);
    const auto result = callWrapper (r.dispatcher, effect, opcode, index, value, ptr, opt);
    r.numOutputs.store (effect->numOutputs);
    r.access.store (previous);
    return result;
}

VstIntPtr dispatchClosing (EffectRecord& r, AEffect* effect, int index, VstIntPtr value, void* ptr, float opt)
{
    std::lock_guard<std::recursive_mutex> lock (r.switchLock);
    if (r.effect.load() != effect || r.access.load() == Access::closed)
        return 0;
    r.access.store (Access::closed);
    waitUntilNoneInside (r.blocksInside);
    waitUntilNoneInside (r.othersInside);
    // Some hosts close the effect with its editor still open. The wrapper would then
    // delete the editor's window while its own message thread may still paint it, so
    // the editor is closed first, as a host that closes it itself would do.
    if (r.editorOpen.exchange (false))
        callWrapper (r.dispatcher, effect, effEditClose, 0, 0, nullptr, 0.0f);
    const auto result = callWrapper (r.dispatcher, effect, effClose, index, value, ptr, opt); // the wrapper deletes itself
    r.effect.store (nullptr);
    return result;
}

//==============================================================================
// The entry points the host calls.
VstIntPtr guardedDispatcher (AEffect* effect, int opcode, int index, VstIntPtr value, void* const ptr, float opt)
{
    auto* r = records.find (effect);
    if (r == nullptr)
        return 0;

    switch (kindOf (opcode))
    {
        case CallKind::switching:
            return dispatchSwitching (*r, effect, opcode, index, value, ptr, opt);
        case CallKind::closing:
            return dispatchClosing (*r, effect, index, value, ptr, opt);
        case CallKind::block:
        {
            Inside inside (r->blocksInside);
            return mayEnterBlock (*r, effect) ? callWrapper (r->dispatcher, effect, opcode, index, value, ptr, opt) : 0;
        }
        case CallKind::other:
            break;
    }
    Inside inside (r->othersInside);
    if (! mayEnterOther (*r, effect))
        return 0;
    const auto result = callWrapper (r->dispatcher, effect, opcode, index, value, ptr, opt);
    if (opcode == effEditOpen && result != 0)
        r->editorOpen.store (true);
    else if (opcode == effEditClose)
        r->editorOpen.store (false);
    return result;
}

template <typename Sample, typename Process>
void processGuarded (AEffect* effect, Sample** inputs, Sample** outputs, int numSamples, Process EffectRecord::*process)
{
    auto* r = records.find (effect);
    if (r == nullptr)
        return;
    Inside inside (r->blocksInside);
    if (mayEnterBlock (*r, effect) && r->*process != nullptr)
        callWrapper (r->*process, effect, inputs, outputs, numSamples);
    else
        writeSilence (outputs, r->numOutputs.load(), numSamples);
}

void guardedProcessReplacing (AEffect* effect, float** inputs, float** outputs, int numSamples)
{
    processGuarded (effect, inputs, outputs, numSamples, &EffectRecord::processReplacing);
}

void guardedProcessDoubleReplacing (AEffect* effect, double** inputs, double** outputs, int numSamples)
{
    processGuarded (effect, inputs, outputs, numSamples, &EffectRecord::processDoubleReplacing);
}

void guardedSetParameter (AEffect* effect, int index, float value)
{
    auto* r = records.find (effect);
    if (r == nullptr)
        return;
    Inside inside (r->othersInside);
    if (mayEnterOther (*r, effect))
        callWrapper (r->setParameter, effect, index, value);
}

void RecordList::take (EffectRecord& r, AEffect* effect)
{
    r.dispatcher = reinterpret_cast<WrapperDispatcher> (effect->dispatcher);
    r.processReplacing = reinterpret_cast<WrapperProcess> (effect->processReplacing);
    r.processDoubleReplacing = reinterpret_cast<WrapperProcessDouble> (effect->processDoubleReplacing);
    r.setParameter = reinterpret_cast<WrapperSetParameter> (effect->setParameter);
    r.numOutputs.store (effect->numOutputs);
    r.editorOpen.store (false);
    r.effect.store (effect);
    r.access.store (Access::open);
}
} // namespace

AEffect* guardEffectSwitching (AEffect* effect)
{
    if (effect == nullptr || effect->dispatcher == nullptr)
        return effect;
    if (records.claim (effect) == nullptr)
    {
        callWrapper (reinterpret_cast<WrapperDispatcher> (effect->dispatcher), effect, effClose, 0, 0, nullptr, 0.0f);
        return nullptr;
    }
    // The host has not seen the effect yet, so nothing calls these meanwhile.
    effect->dispatcher = guardedDispatcher;
    if (effect->processReplacing != nullptr)
        effect->processReplacing = guardedProcessReplacing;
    if (effect->processDoubleReplacing != nullptr)
        effect->processDoubleReplacing = guardedProcessDoubleReplacing;
    if (effect->setParameter != nullptr)
        effect->setParameter = guardedSetParameter;
    return effect;
}
} // namespace hollowmere
