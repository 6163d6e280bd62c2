// Parsing outside XML (host state, presets, settings) with BoundedInput::parseXml, and
// the framework's parser alone on the same text, for documents full of character
// references: in one attribute value, in one element's text, and spread over many
// small attributes as a real state holds them. Each is run at growing sizes so that a
// cost growing faster than the text shows as a per-byte time that rises with the size.
// "bytes_per_second" is the parsing speed; "accepted" is 1 when a document came back.
//
// The framework's parser keeps the names it met for a while, so the framework's runs of
// distinctNames come before the checked ones, which would otherwise find them pooled.
//
// realisticState parses a full bank state as the processor writes it (24 programs,
// paths with '&' in them), checked and by the framework's parser alone.
#include "processor/BoundedInput.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace
{
enum class Shape
{
    oneAttribute, // <a v="&amp;&amp;...&amp;"/>
    text,         // <a>&amp;&amp;...&amp;</a>
    manyAttributes, // <a><b v="x&amp;y"/>... </a>
    distinctNames   // <a><e0 a0="1"/><e1 a1="1"/>... </a>
};

std::string entityDocument (Shape shape, std::size_t references)
{
    std::string text;
    text.reserve (references * 16 + 64);
    switch (shape)
    {
        case Shape::oneAttribute:
            text += "<a v=\"";
            for (std::size_t i = 0; i < references; ++i)
                text += "&amp;";
            text += "\"/>";
            break;
        case Shape::text:
            text += "<a>";
            for (std::size_t i = 0; i < references; ++i)
                text += "&amp;";
            text += "</a>";
            break;
        case Shape::manyAttributes:
            text += "<a>";
            for (std::size_t i = 0; i < references; ++i)
                text += "<b v=\"x&amp;y\"/>";
            text += "</a>";
            break;
        case Shape::distinctNames:
            text += "<a>";
            for (std::size_t i = 0; i < references; ++i)
                text += "<e" + std::to_string (i) + " a" + std::to_string (i) + "=\"1\"/>";
            text += "</a>";
            break;
    }
    return text;
}

void parseBounded (benchmark::State& state, Shape shape)
{
    const auto text = entityDocument (shape, static_cast<std::size_t> (state.range (0)));
    bool accepted = false;
    for (auto _ : state)
    {
        auto document = BoundedInput::parseXml (text.data(), text.size(), BoundedInput::stateDocumentLimit);
        accepted = document != nullptr;
        benchmark::DoNotOptimize (document);
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.size()));
    state.counters["accepted"] = accepted ? 1.0 : 0.0;
}

void parseFramework (benchmark::State& state, Shape shape)
{
    const auto text = entityDocument (shape, static_cast<std::size_t> (state.range (0)));
    const auto asString = juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    for (auto _ : state)
    {
        auto document = juce::XmlDocument (asString).getDocumentElement();
        benchmark::DoNotOptimize (document);
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.size()));
}

void realisticState (benchmark::State& state, bool checked)
{
    HollowmereSaltmeranAudioProcessor processor;
    for (int program = 0; program < HollowmereSaltmeranAudioProcessor::numPrograms; ++program)
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto number = juce::String (program) + "-" + juce::String (channel);
            processor.setStoredPresetPath (program, channel, "Rock & Roll\\Lead <" + number + "> \"live\".tsp");
            processor.setStoredIrPath (program, channel, "/home/player/IRs/Cab & Mic 'n' Room " + number + ".wav");
        }
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* text = static_cast<const char*> (block.getData()) + 8;
    const auto size = block.getSize() - 9;
    const auto asString = juce::String::fromUTF8 (text, static_cast<int> (size));
    bool accepted = false;
    for (auto _ : state)
    {
        auto document = checked ? BoundedInput::parseXml (text, size, BoundedInput::stateDocumentLimit)
                                : juce::XmlDocument (asString).getDocumentElement();
        accepted = document != nullptr;
        benchmark::DoNotOptimize (document);
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (size));
    state.counters["accepted"] = accepted ? 1.0 : 0.0;
}
} // namespace

// 46341 references are the most one value may hold (the check's budget); 3355430 fill a
// whole 16 MB state block.
BENCHMARK_CAPTURE (parseBounded, oneAttribute, Shape::oneAttribute)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Arg (46341)->Arg (3355430)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseFramework, oneAttribute, Shape::oneAttribute)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseBounded, text, Shape::text)->RangeMultiplier (4)->Range (1 << 10, 1 << 18)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseFramework, text, Shape::text)->RangeMultiplier (4)->Range (1 << 10, 1 << 18)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseFramework, manyAttributes, Shape::manyAttributes)->RangeMultiplier (4)->Range (1 << 10, 1 << 18)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseBounded, manyAttributes, Shape::manyAttributes)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseFramework, distinctNames, Shape::distinctNames)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (parseBounded, distinctNames, Shape::distinctNames)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Arg (600000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (realisticState, checked, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (realisticState, frameworkOnly, false)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
