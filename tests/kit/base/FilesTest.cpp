/*
 * Tests the app's file helpers inside the temporary home of the TempHome fixture: AppFolders
 * deriving folders from the environment, FileStore reads that tell missing from unreadable, atomic
 * writes that leave no temporary behind, moving unreadable copies aside, sizes and disk space,
 * recursive removal that does not follow links, and PathLock across threads, spellings of one path
 * and nested holds. Several tests count the home's entries with names() to prove no stray file was
 * left.
 */
#include "kit/base/Files.h"

#include "tests/support/TempHome.h"

#include <algorithm>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using kit::AppFolders;
using kit::FileStore;
using kit::PathLock;

namespace {

// Adds nothing of its own; home() and the per-test setup come from TempHome.
class FilesTest : public kit::testing::TempHome { };

// Lists only the direct entries of folder, not recursively, in no set order, so the tests compare
// counts only.
std::vector<std::string> names(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    return found;
}

// Whether another process could take the lock on `path` now: a descriptor of its own asks the
// lock file without waiting.
bool freeForAnotherProcess(const std::filesystem::path& path)
{
    // O_CREAT lets the probe work before any lock file exists; if the file cannot be opened, the
    // path is reported as not free.
    const int fd = ::open(PathLock::lockFilePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // flock locks belong to the open file description, so this fresh open conflicts with a
    // PathLock held in this very process; LOCK_NB makes it answer at once, and closing the
    // descriptor drops any lock the probe got.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

TEST_F(FilesTest, FoldersLiveUnderTheHomeFromTheEnvironment)
{
    // While NURRIVIDEO_HOME is set as the fixture leaves it, AppFolders::home() is the fixture's
    // home and the other folders sit under it.
    EXPECT_EQ(AppFolders::home(), home());
    EXPECT_EQ(AppFolders::config(), home() / "config");
    EXPECT_EQ(AppFolders::downloadsTemp(), home() / "caches" / "DownLoad" / "temp");
    // Asking for downloadsTemp makes the whole folder chain, as the is_directory check shows.
    EXPECT_TRUE(std::filesystem::is_directory(home() / "caches" / "DownLoad" / "temp"));

    ::unsetenv("NURRIVIDEO_HOME");
    ::setenv("XDG_DATA_HOME", (home() / "xdg").c_str(), 1);
    // With NURRIVIDEO_HOME unset, the home falls back to XDG_DATA_HOME plus "nurrivideo";
    // XDG_DATA_HOME is unset again afterwards so later tests do not see it.
    EXPECT_EQ(AppFolders::home(), home() / "xdg" / "nurrivideo");
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, ReadTellsMissingFromUnreadable)
{
    EXPECT_EQ(FileStore::read(home() / "none").status, FileStore::Status::Missing);
    // A path that exists but cannot be read as a file is Unreadable, not Missing.
    EXPECT_EQ(FileStore::read(AppFolders::config()).status, FileStore::Status::Unreadable);

    // writeAtomically makes the missing folder "a"; reading back the embedded NUL shows read and
    // write are byte-exact.
    ASSERT_TRUE(FileStore::writeAtomically(home() / "a" / "record", std::string("x\0y", 3)));
    auto read = FileStore::read(home() / "a" / "record");
    EXPECT_EQ(read.status, FileStore::Status::Ok);
    EXPECT_EQ(read.bytes, std::string("x\0y", 3));
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    auto path = home() / "record";
    ASSERT_TRUE(FileStore::writeAtomically(path, "first, longer contents"));
    ASSERT_TRUE(FileStore::writeAtomically(path, "second"));
    EXPECT_EQ(FileStore::read(path).bytes, "second");
    // A size of 6 shows the second write replaced the file rather than overwriting its start,
    // which would have kept the longer first contents' tail.
    EXPECT_EQ(FileStore::fileSize(path), 6u);
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The written file is readable and writable only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only "record" remains in the home: neither write left a temporary.
    EXPECT_EQ(names(home()).size(), 1u);
}

TEST_F(FilesTest, FailedWriteLeavesWhatWasThereAndNoTemporary)
{
    // A folder in the way makes the rename fail (also for a privileged user).
    auto path = home() / "record";
    // "record" becomes a folder holding "inside", so the later write to "record" cannot rename its
    // temporary over it.
    ASSERT_TRUE(FileStore::writeAtomically(path / "inside", "old"));
    EXPECT_FALSE(FileStore::writeAtomically(path, "new"));
    EXPECT_EQ(FileStore::read(path / "inside").bytes, "old");
    // The failed write removed its temporary: the folder is still the home's only entry.
    EXPECT_EQ(names(home()).size(), 1u);
}

TEST_F(FilesTest, MoveAsideKeepsEveryUnreadableCopy)
{
    auto path = home() / "HOTSEARCH.plist";
    // A missing file cannot be moved aside and gives no path.
    EXPECT_FALSE(FileStore::moveAside(path));
    for (const char* contents : { "damaged once", "damaged twice" }) {
        ASSERT_TRUE(FileStore::writeAtomically(path, contents));
        // Each move returns the new path, named after the original plus ".unreadable-" and a
        // suffix; both copies survive, so the two moves chose distinct names.
        auto aside = FileStore::moveAside(path);
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->filename().string().rfind("HOTSEARCH.plist.unreadable-", 0), 0u);
        EXPECT_EQ(FileStore::read(*aside).bytes, contents);
    }
    EXPECT_EQ(FileStore::read(path).status, FileStore::Status::Missing);
    // The original name is gone and exactly the two aside copies remain.
    EXPECT_EQ(names(home()).size(), 2u);
}

TEST_F(FilesTest, SizeAndDiskSpace)
{
    EXPECT_FALSE(FileStore::fileSize(home() / "none"));
    // A folder has no file size, just as a missing path has none.
    EXPECT_FALSE(FileStore::fileSize(home()));
    auto space = FileStore::diskSpace(home());
    EXPECT_GT(space.total, 0u);
    EXPECT_LE(space.free, space.total);
    // A missing path gives a total of zero instead of failing.
    EXPECT_EQ(FileStore::diskSpace(home() / "none").total, 0u);
}

TEST_F(FilesTest, RemoveRecursivelyNeverFollowsLinks)
{
    auto outside = home() / "outside";
    ASSERT_TRUE(FileStore::writeAtomically(outside / "keep", "precious"));
    auto tree = home() / "tree";
    ASSERT_TRUE(FileStore::writeAtomically(tree / "sub" / "file", "x"));
    // Three links into "outside": a folder link and a file link inside the tree, and a folder link
    // that is itself the path removed below.
    std::filesystem::create_directory_symlink(outside, tree / "sub" / "folderLink");
    std::filesystem::create_symlink(outside / "keep", tree / "fileLink");
    std::filesystem::create_directory_symlink(outside, home() / "topLink");

    EXPECT_TRUE(FileStore::removeRecursively(tree));
    // Removing a top-level link removes only the link; the check on outside/keep below proves its
    // target was not emptied.
    EXPECT_TRUE(FileStore::removeRecursively(home() / "topLink"));
    EXPECT_FALSE(std::filesystem::exists(tree));
    EXPECT_FALSE(std::filesystem::is_symlink(home() / "topLink"));
    EXPECT_EQ(FileStore::read(outside / "keep").bytes, "precious");
    // A missing path counts as removed and returns true.
    EXPECT_TRUE(FileStore::removeRecursively(home() / "none"));
}

TEST_F(FilesTest, PathLockLosesNoRecordUnderManyThreads)
{
    constexpr int Threads = 8;
    constexpr int RecordsEach = 40;
    auto folder = home() / "records";
    // "sub" must exist for the "sub/.." spelling to reach "log".
    std::filesystem::create_directories(folder / "sub");
    // Each thread names the file its own way; the lock must still be one.
    std::vector<std::filesystem::path> spellings { folder / "log", folder / "." / "log",
        folder / "sub" / ".." / "log" };

    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            const auto& path = spellings[t % spellings.size()];
            for (int i = 0; i < RecordsEach; ++i) {
                // The lock covers the read, the append and the write; if the three spellings did
                // not share one lock, two threads could read the same contents and one record
                // would be lost, leaving the count short.
                PathLock lock(path);
                auto record = FileStore::read(path).bytes;
                record += std::to_string(t) + ":" + std::to_string(i) + "\n";
                ASSERT_TRUE(FileStore::writeAtomically(path, record));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    auto contents = FileStore::read(folder / "log").bytes;
    // 8 threads times 40 records each makes 320 newlines.
    EXPECT_EQ(std::count(contents.begin(), contents.end(), '\n'), Threads * RecordsEach);
}

// A holder taking the lock again (a write inside a read-change-write) keeps it until its outermost
// release: letting go of the inner hold must not let another process in.
TEST_F(FilesTest, PathLockTakenAgainByItsHolderHoldsUntilTheOuterRelease)
{
    const auto record = home() / "record";
    {
        PathLock outer(record);
        {
            // The inner hold names the same file another way and is taken by the thread already
            // holding it.
            PathLock inner(home() / "." / "record");
            EXPECT_FALSE(freeForAnotherProcess(record));
        }
        // Releasing the inner hold must not release the file lock the outer hold still needs.
        EXPECT_FALSE(freeForAnotherProcess(record)) << "the outer hold still has it";
    }
    // Only after the outer hold ends can another open take the lock.
    EXPECT_TRUE(freeForAnotherProcess(record));
}
