// Where the application's per-user lock lies and how a second holder is refused, under
// environments of the test's own (the process's environment is put back afterwards).
#include "processor/PresetTestSupport.h"
#include "standalone/SingleInstanceLock.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sets or removes environment variables for its lifetime.
class ScopedEnvironment
{
public:
    // A std::optional with no value removes the variable for the lifetime of this object; a
    // std::list builds each entry in place and never moves it.
    void set (const char* name, const std::optional<std::string>& value) { variables.emplace_back (name, value); }

    ~ScopedEnvironment()
    {
        // Undoing the newest change first means a variable set twice gets its value from before
        // the first set.
        while (! variables.empty()) // put back in the reverse order
            variables.pop_back();
    }

private:
    std::list<ScopedEnvironmentVariable> variables;
};

std::string pathOf (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}
} // namespace

// The cases trace the lock's folder choice: XDG_RUNTIME_DIR when it is set, absolute, existing and
// its lock file is no link; otherwise an absolute XDG_CACHE_HOME, made with its parents when
// needed; otherwise .cache in HOME.
TEST (SingleInstanceLock, LiesInTheRuntimeFolderElseInTheCacheFolder)
{
    TemporaryFolder root;
    const auto runtime = root.get().getChildFile ("runtime");
    const auto cache = root.get().getChildFile ("cache");
    const auto home = root.get().getChildFile ("home");
    // The cache folder is left uncreated, so the cases that pick it show that acquire makes it.
    ASSERT_TRUE (runtime.createDirectory());
    ASSERT_TRUE (home.createDirectory());
    const auto linked = root.get().getChildFile ("linked");
    ASSERT_TRUE (linked.createDirectory());
    // The link points at a path that does not exist; the check at the end of the test shows
    // acquire never created anything through it.
    ASSERT_EQ (::symlink (pathOf (root.get().getChildFile ("elsewhere")).c_str(),
                          pathOf (linked.getChildFile (SingleInstanceLock::fileName)).c_str()),
               0);

    struct Case
    {
        const char* what;
        std::optional<std::string> runtimeFolder, cacheHome;
        juce::File expectedFolder;
    };
    const Case cases[] = {
        { "runtime folder", pathOf (runtime), pathOf (cache), runtime },
        { "no runtime folder", std::nullopt, pathOf (cache), cache },
        { "empty runtime folder", std::string(), pathOf (cache), cache },
        { "relative runtime folder", std::string ("runtime"), pathOf (cache), cache },
        { "missing runtime folder", pathOf (root.get().getChildFile ("gone")), pathOf (cache), cache },
        { "runtime folder whose lock file is a link", pathOf (linked), pathOf (cache), cache },
        { "cache folder made with its parents", std::nullopt, pathOf (cache.getChildFile ("a/b")), cache.getChildFile ("a/b") },
        { "relative cache home", std::nullopt, std::string ("cache"), home.getChildFile (".cache") },
        { "no cache home", std::nullopt, std::nullopt, home.getChildFile (".cache") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh environment for each case, put back at the end of the iteration before the next
        // case sets its own.
        ScopedEnvironment environment;
        environment.set ("HOME", pathOf (home));
        environment.set ("XDG_RUNTIME_DIR", c.runtimeFolder);
        environment.set ("XDG_CACHE_HOME", c.cacheHome);

        const auto expected = pathOf (c.expectedFolder.getChildFile (SingleInstanceLock::fileName));
        // Each SingleInstanceLock is released when it is destroyed, so the lock from one case is
        // gone before the next case starts.
        SingleInstanceLock first;
        EXPECT_EQ (first.acquire(), SingleInstanceLock::Outcome::acquired);
        EXPECT_EQ (first.path(), expected);
        EXPECT_TRUE (first.isHeld());
        EXPECT_EQ (first.acquire(), SingleInstanceLock::Outcome::acquired); // asking again changes nothing
        {
            SingleInstanceLock second;
            // Refused even though the holder is in the same process, so a second object cannot
            // take over a lock that is already held.
            EXPECT_EQ (second.acquire(), SingleInstanceLock::Outcome::heldElsewhere);
            EXPECT_FALSE (second.isHeld());
        }
        struct stat info {};
        ASSERT_EQ (::stat (expected.c_str(), &info), 0);
        // The lock file can be read and written by its owner only.
        EXPECT_EQ (info.st_mode & 0777, 0600u);
    }
    // The link was never followed.
    EXPECT_FALSE (root.get().getChildFile ("elsewhere").exists());
}

TEST (SingleInstanceLock, IsFreeAgainOnceItsHolderHasGone)
{
    TemporaryFolder runtime;
    ScopedEnvironment environment;
    environment.set ("XDG_RUNTIME_DIR", pathOf (runtime.get()));
    {
        SingleInstanceLock first;
        // The inner scope destroys the holder before the next lock is made.
        ASSERT_EQ (first.acquire(), SingleInstanceLock::Outcome::acquired);
    }
    // The file stays behind and keeps nobody out.
    EXPECT_TRUE (runtime.get().getChildFile (SingleInstanceLock::fileName).existsAsFile());
    SingleInstanceLock next;
    EXPECT_EQ (next.acquire(), SingleInstanceLock::Outcome::acquired);
}

TEST (SingleInstanceLock, ARuntimeFolderOfAnotherUserIsPassedOver)
{
    TemporaryFolder root;
    const auto theirs = root.get().getChildFile ("theirs");
    ASSERT_TRUE (theirs.createDirectory());
    // Giving a folder to another user id needs privileges, so an ordinary run skips this test.
    if (::chown (pathOf (theirs).c_str(), ::getuid() + 1, static_cast<gid_t> (-1)) != 0)
        GTEST_SKIP() << "only the superuser can give a folder away";
    ScopedEnvironment environment;
    environment.set ("XDG_RUNTIME_DIR", pathOf (theirs));
    environment.set ("XDG_CACHE_HOME", pathOf (root.get().getChildFile ("cache")));
    SingleInstanceLock lock;
    // The folder that is not the user's own is passed over for the cache folder, as when no
    // runtime folder is set at all.
    EXPECT_EQ (lock.acquire(), SingleInstanceLock::Outcome::acquired);
    EXPECT_EQ (lock.path(), pathOf (root.get().getChildFile ("cache").getChildFile (SingleInstanceLock::fileName)));
}

TEST (SingleInstanceLock, WithoutAnyUsableFolderNothingIsKnown)
{
    TemporaryFolder root;
    const auto notAFolder = root.get().getChildFile ("file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    ScopedEnvironment environment;
    environment.set ("XDG_RUNTIME_DIR", std::nullopt);
    // The cache home is an absolute path to a regular file; the result shows this does not fall
    // back to HOME, so no folder is left.
    environment.set ("XDG_CACHE_HOME", pathOf (notAFolder));
    SingleInstanceLock lock;
    EXPECT_EQ (lock.acquire(), SingleInstanceLock::Outcome::unavailable);
    EXPECT_FALSE (lock.isHeld());
    // With no usable folder there is no path to report, so path is empty.
    EXPECT_EQ (lock.path(), "");
}
