// The plug-in factory: what createPluginFilter and the processor's createEditor return
// when memory runs out, and that the processor it builds is the same whichever wrapper
// asks for it.
//
// This program replaces the global operator new so that a test can make allocations
// fail on its own thread; it is a program of its own for that reason.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Allocations on this thread still allowed before the next one fails; -1 for no limit.
thread_local long allocationsBeforeFailure = -1;

void* allocate (std::size_t size)
{
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Makes the n-th allocation from here on (counting from 0) fail on this thread, and every
// one after it, until destroyed.
class FailingAllocations
{
public:
    explicit FailingAllocations (long allowed) { allocationsBeforeFailure = allowed; }
    ~FailingAllocations() { allocationsBeforeFailure = -1; }
    FailingAllocations (const FailingAllocations&) = delete;
    FailingAllocations& operator= (const FailingAllocations&) = delete;
};
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
std::unique_ptr<juce::AudioProcessor> createFor (juce::AudioProcessor::WrapperType type)
{
    // What a plug-in wrapper does around the factory call.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    return processor;
}

// Everything a host or the application can observe of a freshly built processor,
// including one block of sound through the default program.
struct Observed
{
    juce::String name;
    int inputs = 0, outputs = 0; // channels of the main buses' default layouts
    int latency = 0, programs = 0, currentProgram = -1;
    std::vector<float> values;
    juce::StringArray texts, programNames;
    juce::MemoryBlock state;
    std::vector<float> sound;

    bool operator== (const Observed& o) const
    {
        return name == o.name && inputs == o.inputs && outputs == o.outputs && latency == o.latency
               && programs == o.programs && currentProgram == o.currentProgram && values == o.values
               && texts == o.texts && programNames == o.programNames && state == o.state && sound == o.sound;
    }
};

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
Observed observe (juce::AudioProcessor& processor)
{
    Observed o;
    o.name = processor.getName();
    o.inputs = processor.getBus (true, 0)->getDefaultLayout().size();
    o.outputs = processor.getBus (false, 0)->getDefaultLayout().size();
    o.latency = processor.getLatencySamples();
    o.programs = processor.getNumPrograms();
    o.currentProgram = processor.getCurrentProgram();
    for (int i = 0; i < processor.getNumParameters(); ++i)
    {
        o.values.push_back (processor.getParameter (i));
        o.texts.add (processor.getParameterText (i));
    }
    for (int i = 0; i < o.programs; ++i)
        o.programNames.add (processor.getProgramName (i));
    processor.getStateInformation (o.state);

    constexpr int blockSize = 512;
    processor.setPlayConfigDetails (2, 2, 44100.0, blockSize);
    processor.prepareToPlay (44100.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            const float x = 0.3f * std::sin (0.05f * static_cast<float> (block * blockSize + n));
            buffer.setSample (0, n, x);
            buffer.setSample (1, n, x);
        }
        processor.processBlock (buffer, midi);
        o.sound.insert (o.sound.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    processor.releaseResources();
    return o;
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

TEST (PluginFactory, BuildsTheSameProcessorForEveryWrapper)
{
    auto reference = createFor (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_NE (reference, nullptr);
    const auto expected = observe (*reference);
    EXPECT_EQ (expected.name, "Talven Hollowmere Saltmeran");
    EXPECT_EQ (expected.values.size(), 45u);
    EXPECT_EQ (expected.programs, 24);
    EXPECT_EQ (expected.inputs, 2);
    EXPECT_EQ (expected.outputs, 2);
    EXPECT_GT (expected.state.getSize(), 0u);

    const juce::AudioProcessor::WrapperType types[] { juce::AudioProcessor::wrapperType_VST,
                                                      juce::AudioProcessor::wrapperType_VST3,
                                                      juce::AudioProcessor::wrapperType_Standalone,
                                                      juce::AudioProcessor::wrapperType_LV2 };
    for (auto type : types)
    {
        auto processor = createFor (type);
        ASSERT_NE (processor, nullptr) << type;
        // The wrapper's own check after the factory call: the processor reports the
        // wrapper that created it.
        EXPECT_EQ (processor->wrapperType, type);
        EXPECT_TRUE (observe (*processor) == expected) << "wrapper type " << type;
    }
}

TEST (PluginFactory, ReturnsNullWhenMemoryRunsOut)
{
    juce::AudioProcessor* processor = nullptr;
    {
        FailingAllocations failing (0); // the processor object itself cannot be allocated
        EXPECT_NO_THROW (processor = createPluginFilter());
    }
    EXPECT_EQ (processor, nullptr);

    // And with memory back, a processor again.
    std::unique_ptr<juce::AudioProcessor> recovered (createPluginFilter());
    EXPECT_NE (recovered, nullptr);
}

TEST (PluginFactory, CreatesNoEditorWhenMemoryRunsOut)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (processor, nullptr);
    juce::AudioProcessorEditor* editor = nullptr;
    {
        FailingAllocations failing (0); // the editor object itself cannot be allocated
        EXPECT_NO_THROW (editor = processor->createEditor());
    }
    EXPECT_EQ (editor, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> recovered (processor->createEditor());
    EXPECT_NE (recovered, nullptr);
}
} // namespace
