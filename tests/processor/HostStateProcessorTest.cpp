// The state blocks, texts and preset files through the real processor, as a host and
// the editor reach them.
#include "processor/HollowmereSaltmeranAudioProcessor.h"
#include "processor/HostState.h"
#include "processor/PresetFiles.h"
#include "processor/PresetXml.h"

#include "PresetTestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// The tests call the processor's index-based parameter and program members, which the framework
// marks deprecated; the warning stays off until the matching end macro at the file's close.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Gives programs 0, 5, 10, 15 and 20 values, preset paths and IR paths that differ by program and
// channel, so a round trip that swaps either shows. For example program 10, channel 1 gets ampGain
// (10 * 2 + 1 + 1) / 61 = 22/61, cabType1 ((10 + 1) % 5) * 0.25 = 0.25, fxSync 1 and an IR path,
// while channel 0 never has one.
void programDistinctly (HollowmereSaltmeranAudioProcessor& processor)
{
    for (int program = 0; program < 24; program += 5)
    {
        processor.setCurrentProgram (program);
        for (int channel = 0; channel < 2; ++channel)
        {
            processor.setActiveChannel (channel);
            processor.setParameter (ampGain, static_cast<float> (program * 2 + channel + 1) / 61.0f);
            processor.setParameter (cabType1, static_cast<float> ((program + channel) % 5) * 0.25f);
            processor.setParameter (fxSync, static_cast<float> (channel));
            processor.setPresetPath ("Bank\\Program " + juce::String (program) + juce::String (channel) + ".tsp");
            processor.setIrPath (channel == 1 ? "/nonexistent/ir " + juce::String (program) + ".wav" : juce::String());
        }
    }
    // Ends with program 10 selected and channel 1 active, the selection that the round-trip tests
    // expect to come back.
    processor.setCurrentProgram (10);
    processor.setActiveChannel (1);
    processor.setCurrentProgram (10);
}

// Walks every program by selecting it on both processors, so both are left on the last program
// afterwards. Values are compared within 5e-6 because they pass through the stored state as text.
void expectSameTables (HollowmereSaltmeranAudioProcessor& a, HollowmereSaltmeranAudioProcessor& b)
{
    for (int program = 0; program < 24; ++program)
    {
        a.setCurrentProgram (program);
        b.setCurrentProgram (program);
        EXPECT_EQ (a.getActiveChannel(), b.getActiveChannel()) << program;
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (a.getChannelPresetPath (channel), b.getChannelPresetPath (channel));
            EXPECT_EQ (a.getChannelIrPath (channel), b.getChannelIrPath (channel));
            for (int i = 0; i < ParameterTable::count; ++i)
                EXPECT_NEAR (a.getProgramValue (program, channel, i), b.getProgramValue (program, channel, i), 5.0e-6)
                    << program << "/" << channel << " " << ParameterTable::id (i);
        }
    }
}

TEST (HostStateProcessor, BankBlockRoundTrip)
{
    HollowmereSaltmeranAudioProcessor original;
    programDistinctly (original);
    juce::MemoryBlock block;
    original.getStateInformation (block);

    HollowmereSaltmeranAudioProcessor restored;
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (restored.getCurrentProgram(), 10);
    EXPECT_EQ (restored.getActiveChannel(), 1);
    // Channel 1 of program 10 was set to (10 * 2 + 1 + 1) / 61 by programDistinctly.
    EXPECT_NEAR (restored.getParameter (ampGain), 22.0f / 61.0f, 5.0e-6); // program 10, channel B
    // fxSync was set to 1 on channel 1, which the processor shows as "On".
    EXPECT_EQ (restored.getParameterText (fxSync), "On");
    expectSameTables (original, restored);
}

TEST (HostStateProcessor, ProgramBlockRoundTripAndNames)
{
    HollowmereSaltmeranAudioProcessor original;
    programDistinctly (original);
    original.setCurrentProgram (15);
    juce::MemoryBlock block;
    original.getCurrentProgramStateInformation (block);

    HollowmereSaltmeranAudioProcessor restored;
    // A program block carries one program only, so the receiver selects 15 first and the block
    // lands there.
    restored.setCurrentProgram (15);
    restored.setCurrentProgramStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (restored.getActiveChannel(), original.getActiveChannel());
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (restored.getChannelPresetPath (channel), original.getChannelPresetPath (channel));
        EXPECT_EQ (restored.getChannelIrPath (channel), original.getChannelIrPath (channel));
        EXPECT_NEAR (restored.getProgramValue (15, channel, ampGain), original.getProgramValue (15, channel, ampGain), 5.0e-6);
    }
    // The name is the active channel's preset file name without folder or extension: "Bank\Program
    // 151.tsp" gives "Program 151" when channel 1 is active.
    EXPECT_EQ (restored.getProgramName (15), "Program 15" + juce::String (restored.getActiveChannel()));
    // Only program 15 was restored, so program 0 keeps its factory name.
    EXPECT_EQ (restored.getProgramName (0), "Clean Reverb");
    EXPECT_EQ (restored.getParameterText (inputVol), "5.00");
}

// Sanitised values reach the processor: nothing from a hostile block is stored as NaN or
// outside 0..1, and the program selection stays within the table.
TEST (HostStateProcessor, HostileBlocksLeaveTheProcessorSane)
{
    HollowmereSaltmeranAudioProcessor processor;
    auto document = PresetXml::createStateXml (processor, false);
    // Child element 1 holds the activePreset attribute and one element per program, each with one
    // per channel holding the values.
    auto* properties = document->getChildElement (1);
    // An index below zero; the check afterwards expects program 0.
    properties->setAttribute ("activePreset", "-7");
    for (auto* preset : properties->getChildIterator())
        for (auto* channel : preset->getChildIterator())
        {
            // A relative path that climbs out of the presets folder; afterwards the path is
            // expected to be empty.
            channel->setAttribute ("presetPath", "../../../etc/passwd");
            for (auto* value : channel->getChildIterator())
                if (value->getAttributeValue (0) == "ampGain")
                {
                    value->deleteAllTextElements();
                    value->addTextElement ("nan");
                }
                else if (value->getAttributeValue (0) == "outputVol")
                {
                    value->deleteAllTextElements();
                    // Far above the 0..1 range; afterwards the value is expected at 1.0.
                    value->addTextElement ("1e30");
                }
        }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*document, block);
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // The "nan" text is replaced by the parameter's default.
    EXPECT_EQ (processor.getParameter (ampGain), ParameterTable::defaultValue (ampGain));
    EXPECT_EQ (processor.getParameter (outputVol), 1.0f);
    EXPECT_TRUE (processor.getChannelPresetPath (0).isEmpty());
    // Program 3's preset path was dropped, so it has no name left.
    EXPECT_TRUE (processor.getProgramName (3).isEmpty());
}

TEST (HostStateProcessor, LegacyBankTakesEffect)
{
    std::vector<unsigned char> bank (LegacyPresets::bankSize, 0);
    bank[6] = 1;
    for (int program = 0; program < 24; ++program)
    {
        const auto record = LegacyRecordBytes().setName ("Old " + std::to_string (program)).setValue (ampGain, 0.7f);
        // The test places one record per program, 476 bytes each, starting at byte 8 of the bank.
        std::copy (record.bytes.begin(), record.bytes.end(), bank.begin() + 8 + 476 * program);
    }
    HollowmereSaltmeranAudioProcessor processor;
    processor.setCurrentProgram (4);
    processor.setStateInformation (bank.data(), static_cast<int> (bank.size()));
    // The selected program stays 4 while its values and name come from the bank.
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (processor.getParameter (ampGain), 0.7f);
    EXPECT_EQ (processor.getParameter (gateOn), 1.0f); // the older switch held 0 for on
    EXPECT_EQ (processor.getProgramName (4), "Old 4");
}

TEST (HostStateProcessor, PresetFileThroughTheProcessor)
{
    TemporaryFolder folder;
    HollowmereSaltmeranAudioProcessor processor;
    processor.setPresetsFolder (folder.get());
    processor.setParameter (micRatio, 0.3f);
    processor.setParameter (inChannel, 1.0f / 3.0f);
    const auto file = folder.get().getChildFile ("Saved").getChildFile ("Mine.tsp");
    // savePreset creates the missing Saved folder under the presets folder.
    ASSERT_TRUE (processor.savePreset (file));
    // The path is relative to the presets folder with a backslash separator; the program's name
    // becomes the file's stem.
    processor.setPresetPath ("Saved\\Mine.tsp");
    EXPECT_EQ (processor.getProgramName (0), "Mine");
    // presetFileDiffers compares the current values with the file's, so right after saving they
    // match.
    EXPECT_FALSE (PresetFiles::presetFileDiffers (processor, file));

    processor.setParameter (micRatio, 0.9f);
    EXPECT_TRUE (PresetFiles::presetFileDiffers (processor, file));
    EXPECT_EQ (PresetFiles::loadPresetFile (processor, file), PresetFiles::presetLoaded);
    EXPECT_NEAR (processor.getParameter (micRatio), 0.3f, 5.0e-6);
    EXPECT_FALSE (PresetFiles::presetFileDiffers (processor, file));
}

// The processor's own preset members, as the editor's menu and dialogs call them.
TEST (HostStateProcessor, PresetMembersOfTheProcessor)
{
    TemporaryFolder folder;
    HollowmereSaltmeranAudioProcessor processor;
    processor.setPresetsFolder (folder.get());
    const auto file = folder.get().getChildFile ("Lead.tsp");
    processor.setParameter (ampGain, 0.8f);
    ASSERT_TRUE (processor.savePreset (file));
    // presetXmlDiffers takes an already parsed document, here the file just written.
    EXPECT_FALSE (processor.presetXmlDiffers (juce::parseXML (file)));
    EXPECT_FALSE (processor.legacyPresetDiffers (file)); // not an older binary preset

    processor.setParameter (ampGain, 0.1f);
    EXPECT_TRUE (processor.presetXmlDiffers (juce::parseXML (file)));
    EXPECT_EQ (processor.loadPresetFile (file), PresetFiles::presetLoaded);
    EXPECT_NEAR (processor.getParameter (ampGain), 0.8f, 5.0e-6);
    // A file that does not exist yields 0 rather than presetLoaded.
    EXPECT_EQ (processor.loadPresetFile (folder.get().getChildFile ("missing.tsp")), 0);
    EXPECT_FALSE (processor.savePreset (file.getChildFile ("x.tsp"))); // under a file, not a folder
    EXPECT_EQ (processor.loadPresetFile (file), PresetFiles::presetLoaded); // the old file is intact
}
// Counts what the processor reports to a host as parameter changes.
struct ChangeCounter : juce::AudioProcessorListener
{
    // Atomic because the processor may report from any thread that changes a value.
    std::atomic<int> changes { 0 };
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// A host's own state block comes back to it as nothing: it knows those values. What the
// user loads (a preset file) or a host's program change is still reported, value by value.
TEST (HostStateProcessor, RestoringAStateBlockReportsNothingToTheHost)
{
    HollowmereSaltmeranAudioProcessor source;
    programDistinctly (source);
    juce::MemoryBlock bank, program;
    source.getStateInformation (bank);
    source.getCurrentProgramStateInformation (program);
    std::vector<unsigned char> legacyBank (LegacyPresets::bankSize, 0);
    legacyBank[6] = 1;
    const auto legacyRecord = LegacyRecordBytes().setValue (ampGain, 0.7f);

    HollowmereSaltmeranAudioProcessor processor;
    ChangeCounter host;
    processor.addListener (&host);
    // Four restores, each run with the counter reset, covering both block kinds in the current and
    // in the older binary format.
    const struct
    {
        const char* what;
        std::function<void()> restore;
    } restores[] = {
        { "bank", [&] { processor.setStateInformation (bank.getData(), static_cast<int> (bank.getSize())); } },
        { "program", [&] { processor.setCurrentProgramStateInformation (program.getData(), static_cast<int> (program.getSize())); } },
        { "older bank", [&] { processor.setStateInformation (legacyBank.data(), static_cast<int> (legacyBank.size())); } },
        { "older program", [&] {
              processor.setCurrentProgramStateInformation (legacyRecord.bytes.data(), static_cast<int> (legacyRecord.bytes.size())); } },
    };
    for (const auto& r : restores)
    {
        SCOPED_TRACE (r.what);
        host.changes = 0;
        processor.parametersChanged = false;
        r.restore();
        // A restored block must not be reported value by value.
        EXPECT_EQ (host.changes.load(), 0);
    }
    // The blocks took effect all the same.
    EXPECT_EQ (processor.getParameter (ampGain), 0.7f);
    processor.setStateInformation (bank.getData(), static_cast<int> (bank.getSize()));
    // Reloading the bank shows it took effect: its selected program 10 and that program's values.
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    EXPECT_NEAR (processor.getParameter (ampGain), source.getParameter (ampGain), 5.0e-6);

    // A program change and a preset file are reported, as before.
    host.changes = 0;
    processor.setCurrentProgram (3);
    // A program change reports one change per parameter.
    EXPECT_EQ (host.changes.load(), ParameterTable::count);
    TemporaryFolder folder;
    processor.setPresetsFolder (folder.get());
    ASSERT_TRUE (processor.savePreset (folder.get().getChildFile ("Mine.tsp")));
    host.changes = 0;
    EXPECT_EQ (processor.loadPresetFile (folder.get().getChildFile ("Mine.tsp")), PresetFiles::presetLoaded);
    EXPECT_EQ (host.changes.load(), ParameterTable::count);
    processor.removeListener (&host);
}

// A host restoring on a thread of its own does not silence the changes the editor makes
// meanwhile on the message thread.
TEST (HostStateProcessor, ARestoreOnAnotherThreadLeavesOtherThreadsReporting)
{
    HollowmereSaltmeranAudioProcessor source;
    juce::MemoryBlock bank;
    source.getStateInformation (bank);
    HollowmereSaltmeranAudioProcessor processor;

    struct PerThread : juce::AudioProcessorListener
    {
        // Set on the restoring thread and read in callbacks on both threads, hence atomic.
        std::atomic<std::thread::id> restoring {};
        std::atomic<int> fromRestore { 0 }, fromOthers { 0 };
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // Sorts each report by the thread it came from.
            ++(std::this_thread::get_id() == restoring ? fromRestore : fromOthers);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } host;
    processor.addListener (&host);
    std::atomic<bool> done { false };
    std::thread restorer ([&] {
        host.restoring = std::this_thread::get_id();
        for (int i = 0; i < 200; ++i)
            processor.setStateInformation (bank.getData(), static_cast<int> (bank.getSize()));
        done = true;
    });
    int sent = 0;
    // Keeps sending until the restorer is done, and at least once, so the editor's changes overlap
    // the restores.
    while (! done || sent == 0)
    {
        processor.setParameterNotifyingHostValue (ampMaster, static_cast<float> (sent % 10) / 10.0f);
        ++sent;
    }
    restorer.join();
    processor.removeListener (&host);
    // Nothing from the restoring thread is reported, and every change sent from this thread is
    // reported once.
    EXPECT_EQ (host.fromRestore.load(), 0);
    EXPECT_EQ (host.fromOthers.load(), sent);
}

// A processor that runs `beforeProgramChange` once, at its next program change: the
// step a restore ends with, on the restoring thread.
struct ProgramChangeHook : HollowmereSaltmeranAudioProcessor
{
    std::function<void()> beforeProgramChange;

    void setCurrentProgram (int index) override
    {
        // Clearing the hook before calling it makes it run only once, so a program change made
        // inside it does not run it again.
        if (auto hook = std::exchange (beforeProgramChange, nullptr))
            hook();
        HollowmereSaltmeranAudioProcessor::setCurrentProgram (index);
    }
};

// A restore run inside a restore on the same thread leaves the outer one as quiet as
// it was; the thread reports again once the outermost restore has ended.
TEST (HostStateProcessor, ANestedRestoreKeepsTheOuterOneQuiet)
{
    HollowmereSaltmeranAudioProcessor source;
    programDistinctly (source);
    juce::MemoryBlock bank, program;
    source.getStateInformation (bank);
    source.getCurrentProgramStateInformation (program);

    ProgramChangeHook processor;
    ChangeCounter host;
    processor.addListener (&host);
    int nested = 0;
    // Runs a program restore from inside the bank restore's final program change, on the same
    // thread.
    processor.beforeProgramChange = [&] {
        processor.setCurrentProgramStateInformation (program.getData(), static_cast<int> (program.getSize()));
        ++nested;
    };
    processor.setStateInformation (bank.getData(), static_cast<int> (bank.getSize()));
    EXPECT_EQ (nested, 1);
    // The inner restore ended before the outer one, yet the outer restore still reported nothing.
    EXPECT_EQ (host.changes.load(), 0);
    // The hook runs before the bank's own program selection, so program 10 from the bank is what
    // stays selected.
    EXPECT_EQ (processor.getCurrentProgram(), 10);

    processor.setCurrentProgram (3);
    // With the outermost restore over, this thread reports each parameter again.
    EXPECT_EQ (host.changes.load(), ParameterTable::count);
    processor.removeListener (&host);
}

// More processors restored at once, each on its own thread, than threads can be marked
// as restoring: the ones beyond wait for a mark, and not one value reaches a host.
TEST (HostStateProcessor, ARestoreOnAnotherThreadIsQuietHoweverManyRunAtOnce)
{
    HollowmereSaltmeranAudioProcessor source;
    programDistinctly (source);
    juce::MemoryBlock bank;
    source.getStateInformation (bank);

    // Four more restores than can hold a mark at once, so some must wait for one.
    constexpr int restores = HostState::restoringThreadsAtOnce + 4;
    ChangeCounter host;
    std::atomic<int> holding { 0 };
    std::atomic<bool> released { false };
    std::vector<std::unique_ptr<ProgramChangeHook>> processors;
    for (int i = 0; i < restores; ++i)
    {
        processors.push_back (std::make_unique<ProgramChangeHook>());
        processors.back()->addListener (&host);
        // A restore that got under way stays inside until every one is seen inside or
        // waiting for a mark.
        processors.back()->beforeProgramChange = [&] {
            ++holding;
            // Holds this restore inside its final step until the test releases every one.
            testwait::waitUntil ([&] { return released.load(); });
        };
    }
    std::vector<std::thread> restorers;
    for (auto& processor : processors)
        restorers.emplace_back ([&bank, p = processor.get()] {
            p->setStateInformation (bank.getData(), static_cast<int> (bank.getSize()));
        });

    // Passes only when every restore is either inside holding its mark or waiting for one; a
    // restore that ran on unmarked would have finished and never counted.
    EXPECT_TRUE (testwait::waitUntil ([&] { return holding.load() + HostState::restoresWaitingForAMark() == restores; }))
        << holding.load() << " restores inside, " << HostState::restoresWaitingForAMark() << " waiting";
    // Lets the held restores finish, which frees marks for those waiting.
    released = true;
    for (auto& restorer : restorers)
        restorer.join();

    // Not one restore, marked early or late, reported a value.
    EXPECT_EQ (host.changes.load(), 0);
    for (auto& processor : processors)
    {
        EXPECT_EQ (processor->getCurrentProgram(), 10);
        processor->removeListener (&host);
    }
    // Every waiting restore got a mark and finished, leaving none queued.
    EXPECT_EQ (HostState::restoresWaitingForAMark(), 0);
}
} // namespace

// Ends the warning suppression begun at the top of the file.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
