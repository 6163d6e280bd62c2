// Programs started for the user: found in PATH or by path, started with their arguments
// whole, reported when they cannot start, and never left behind as children of ours.
#include "editor/actions/DetachedProgram.h"

#include "processor/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace
{
struct Process
{
    int pid = 0;
    int parent = 0;
    juce::String name;
};

// Every process of the system, read from /proc.
std::vector<Process> processes()
{
    std::vector<Process> found;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state parent ..."
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
        if (stat.isEmpty() || afterName.isEmpty())
            continue;
        juce::StringArray fields;
        fields.addTokens (afterName, " ", "");
        found.push_back ({ entry.getFile().getFileName().getIntValue(), fields[1].getIntValue(),
                           stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false) });
    }
    return found;
}

std::set<int> childrenOfThisProcess()
{
    std::set<int> children;
    for (const auto& p : processes())
        if (p.parent == ::getpid())
            children.insert (p.pid);
    return children;
}

// The process whose command line is exactly `words`; 0 when there is none.
int processRunning (const std::vector<std::string>& words)
{
    for (const auto& p : processes())
    {
        if (p.name != juce::String (words.front()))
            continue;
        juce::MemoryBlock commandLine;
        juce::File ("/proc/" + juce::String (p.pid) + "/cmdline").loadFileAsData (commandLine);
        std::vector<std::string> parts;
        const auto* bytes = static_cast<const char*> (commandLine.getData());
        for (size_t start = 0; start < commandLine.getSize();)
        {
            parts.emplace_back (bytes + start);
            start += parts.back().size() + 1;
        }
        if (parts == words)
            return p.pid;
    }
    return 0;
}
} // namespace

TEST (DetachedProgram, ReportsWhatCannotStart)
{
    TemporaryFolder folder;
    const auto notExecutable = folder.get().getChildFile ("script");
    notExecutable.replaceWithText ("#!/bin/sh\n");
    for (const juce::String& program : { juce::String ("hollowmere-no-such-program"), folder.get().getFullPathName(),
                                        notExecutable.getFullPathName(), juce::String() })
        EXPECT_FALSE (DetachedProgram::start (program, {})) << program;
    EXPECT_TRUE (childrenOfThisProcess().empty());
}

// The program runs on after the start has returned, and is not a child of ours: there is
// nothing to wait for and no zombie can be left behind, whether it ends at once or later.
TEST (DetachedProgram, LeavesNoChildBehind)
{
    const auto childrenBefore = childrenOfThisProcess();
    ASSERT_TRUE (DetachedProgram::start ("true", {}));
    EXPECT_EQ (childrenOfThisProcess(), childrenBefore);

    // A sleep of a length no other process is likely to have.
    const juce::String seconds ("59." + juce::String (::getpid()));
    ASSERT_TRUE (DetachedProgram::start ("sleep", juce::StringArray (seconds)));
    EXPECT_EQ (childrenOfThisProcess(), childrenBefore);
    int sleeper = 0;
    for (int i = 0; i < 500 && sleeper == 0; ++i)
    {
        sleeper = processRunning ({ "sleep", seconds.toStdString() });
        if (sleeper == 0)
            juce::Thread::sleep (10);
    }
    ASSERT_NE (sleeper, 0);
    for (const auto& p : processes())
    {
        if (p.pid == sleeper)
        {
            EXPECT_NE (p.parent, ::getpid());
        }
    }
    ::kill (sleeper, SIGTERM);
}
