// Record files and the app's home shared between processes: a second copy of the app, or a tool
// working on the same home, run as real child processes.
#include "kit/base/FileStore.h"
#include "kit/base/InstanceLock.h"
#include "kit/base/PathLock.h"
#include "tests/support/Awaiting.h"
#include "tests/support/TempHome.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using kit::FileStore;

class CrossProcessFileTest : public kit::testing::TempHome {
protected:
    static pid_t spawnChild(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), NV_FILE_CHILD);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        EXPECT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        return child;
    }

    static int exitCode(pid_t child)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The child writes the file once it holds what it holds.
    static bool waitForFile(const std::filesystem::path& path)
    {
        return awaiting::watchUntil({ path.parent_path() }, [&] { return std::filesystem::exists(path); });
    }
};

TEST_F(CrossProcessFileTest, TwoProcessesChangingOneFileLoseNoChange)
{
    const auto file = home() / "caches" / "records.txt";
    ASSERT_TRUE(FileStore::writeAtomically(file, ""));
    pid_t first = spawnChild({ "append", file.string(), "a", "500" });
    pid_t second = spawnChild({ "append", file.string(), "b", "500" });
    EXPECT_EQ(exitCode(first), 0);
    EXPECT_EQ(exitCode(second), 0);

    std::istringstream lines(FileStore::read(file).bytes);
    std::set<std::string> records;
    for (std::string line; std::getline(lines, line);)
        records.insert(line);
    EXPECT_EQ(records.size(), 1000u);
    EXPECT_TRUE(records.count("a-499") && records.count("b-499"));
}

TEST_F(CrossProcessFileTest, OneInstancePerHomeUntilItsProcessDies)
{
    using Outcome = kit::InstanceLock::Outcome;
    const auto lockFile = home() / ".instance.lock";
    {
        auto mine = kit::InstanceLock::acquire(lockFile);
        ASSERT_EQ(mine.outcome, Outcome::Acquired);
        ASSERT_TRUE(mine.lock.has_value());
        EXPECT_EQ(exitCode(spawnChild({ "try-instance", lockFile.string() })), 3);
    }
    EXPECT_EQ(exitCode(spawnChild({ "try-instance", lockFile.string() })), 0) << "released with its holder";

    const auto marker = home() / "held";
    pid_t holder = spawnChild({ "hold-instance", lockFile.string(), marker.string() });
    ASSERT_TRUE(waitForFile(marker));
    auto held = kit::InstanceLock::acquire(lockFile);
    EXPECT_EQ(held.outcome, Outcome::HeldElsewhere);
    EXPECT_FALSE(held.lock.has_value());
    ::kill(holder, SIGKILL);
    exitCode(holder);
    EXPECT_EQ(kit::InstanceLock::acquire(lockFile).outcome, Outcome::Acquired)
        << "the kernel releases a killed holder's lock";
}

// A home that cannot hold the lock file is told apart from one another copy holds, with the reason.
// A home under a plain file stands in for a read-only one: it refuses even a root process.
TEST_F(CrossProcessFileTest, ALockFileThatCannotBeMadeIsNotAnotherCopy)
{
    ASSERT_TRUE(FileStore::writeAtomically(home() / "plain", "not a folder"));
    auto attempt = kit::InstanceLock::acquire(home() / "plain" / "home" / ".instance.lock");
    EXPECT_EQ(attempt.outcome, kit::InstanceLock::Outcome::Unusable);
    EXPECT_FALSE(attempt.lock.has_value());
    EXPECT_EQ(attempt.error, ENOTDIR);
}

// The first write of a record file in a folder not made yet is locked against other processes too.
TEST_F(CrossProcessFileTest, APathLockInAFolderNotMadeYetHoldsAcrossProcesses)
{
    const auto path = home() / "caches" / "not-made-yet" / "Message.plist";
    kit::PathLock lock(path);
    // Another open of the lock file stands in for another process: flocks of two opens conflict.
    int other = ::open(kit::PathLock::lockFilePath(path).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0) << "no lock file was made";
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(other);
}

TEST_F(CrossProcessFileTest, LeftoversOfCutWritesGoAndNothingElse)
{
    const auto folder = home() / "caches";
    const char* leftovers[] = { ".Message.plist.tmp-a1B2c3", ".locationMovie.plist.tmp-ZZZZZZ" };
    const char* kept[] = { "Message.plist", ".Message.plist.lock", ".Message.plist.tmp-short",
        "Message.plist.tmp-a1B2c3", ".tmp-a1B2c3" };
    for (const char* name : leftovers)
        ASSERT_TRUE(FileStore::writeAtomically(folder / name, "cut short"));
    for (const char* name : kept)
        ASSERT_TRUE(FileStore::writeAtomically(folder / name, "kept"));

    EXPECT_EQ(FileStore::removeLeftoverTemporaries(folder), 2);
    for (const char* name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

} // namespace
