// Programs started for the user: found in PATH or by path, started with their arguments
// whole, reported when they cannot start, and never left behind as children of ours.
#include "editor/actions/DetachedProgram.h"

#include "processor/PresetTestSupport.h"
#include "support/RunningProcesses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace
{
using namespace RunningProcesses;

std::set<int> childrenOfThisProcess()
{
    std::set<int> children;
    for (const auto& p : processes())
        if (p.parent == ::getpid())
            children.insert (p.pid);
    return children;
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
