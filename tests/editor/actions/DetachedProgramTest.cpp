// Programs started for the user: found in PATH or by path, started with their arguments
// whole, reported when they cannot start, never left behind as children of ours, and
// given none of our open descriptors but the standard three.
#include "editor/actions/DetachedProgram.h"

#include "processor/PresetTestSupport.h"
#include "support/RunningProcesses.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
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
    // Executable, but no program the system can run: found, and its exec fails.
    const auto notAProgram = folder.get().getChildFile ("garbage");
    notAProgram.replaceWithText ("\x01\x02\x03\x04");
    ASSERT_TRUE (notAProgram.setExecutePermission (true));
    for (const juce::String& program : { juce::String ("hollowmere-no-such-program"), folder.get().getFullPathName(),
                                        notExecutable.getFullPathName(), notAProgram.getFullPathName(), juce::String() })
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

// A host holds audio devices, sockets and files open, most of them without close-on-exec;
// none of them may reach the program (nor the browser it may start and leave running),
// whichever way the system lets them be kept back: close_range, or where that is refused
// (older kernels, sandboxes) the process's list of descriptors, or where there is no
// /proc every descriptor number.
TEST (DetachedProgram, PassesOnlyTheStandardDescriptors)
{
    using DetachedProgram::Sweep;
    const std::pair<const char*, Sweep> ways[] {
        { "close_range", Sweep::closeRange },
        { "close_range refused", Sweep::processListing },
        { "close_range refused, no /proc", Sweep::everyNumber },
    };
    for (const auto& [name, sweep] : ways)
    {
        SCOPED_TRACE (name);
        int inherited[2];
        ASSERT_EQ (::pipe (inherited), 0); // without O_CLOEXEC, as a host's descriptors may be
        TemporaryFolder folder;
        const auto listing = folder.get().getChildFile ("descriptors");

        // The shell lists its own descriptors into a file that appears whole once written.
        // Given its commands with -c it opens none of its own, and the listing runs in a
        // subshell, which redirects its output there: the shell itself keeps its descriptors
        // as they came (a redirected command that is not the last one would have the shell
        // save its output descriptor on one of its own while the command runs).
        const juce::String listOwnDescriptors ("(ls /proc/$$/fd > \"$1.part\") && mv \"$1.part\" \"$1\"");
        EXPECT_TRUE (DetachedProgram::startSweepingFrom (sweep, "sh",
                                                         { "-c", listOwnDescriptors, "sh", listing.getFullPathName() }));
        EXPECT_TRUE (testwait::waitUntil ([&] { return listing.existsAsFile(); }));

        juce::StringArray descriptors;
        descriptors.addTokens (listing.loadFileAsString(), true);
        descriptors.removeEmptyStrings();
        descriptors.sort (false);
        EXPECT_EQ (descriptors.joinIntoString (" ").toStdString(), "0 1 2")
            << "our pipe: " << inherited[0] << " " << inherited[1];
        ::close (inherited[0]);
        ::close (inherited[1]);
    }
}
