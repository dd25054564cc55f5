/*
 * Defines fsync, fdatasync, open, read, write and rename in the test process and forwards each one
 * to the next definition, so that tests can hold, fail, limit or count the process's file work.
 * Every setting lives in one State guarded by its mutex. The test-side functions close or open
 * gates, set a sync error, limit space or start a tally, and each intercepted call reads that
 * state. A held call waits on the shared condition variable, which also wakes tests waiting for a
 * call to be held. A test therefore closes a gate, waits until something is held, checks its
 * expectations, and then opens the gate.
 */
#include "tests/support/DiskFaults.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::testing::DiskFaults {
namespace {

// Closed while it names a path.
struct PathGate {
    // The resolved path the gate is closed on; an empty path means the gate is open.
    std::string path;
    // The number of calls now waiting at this gate, which waitForHeld watches.
    int held { 0 };
};

struct State {
    std::mutex mutex;
    // Wakes held calls when a gate opens, and wakes tests when a call starts to wait.
    std::condition_variable changed;
    bool gateClosed { false };
    // Syncs on this thread are counted, and the sync gate never holds them.
    std::thread::id watched;
    int watchedSyncs { 0 };
    int held { 0 };
    // The errno that syncs report; zero lets the real result through.
    int syncError { 0 };
    // One gate for each step: it holds that step on one file (renames: onto one path).
    std::array<PathGate, 4> gates;
    bool limited { false };
    std::string folder;
    // Bytes that writes under folder may still use; each allowed write takes its share from this.
    std::int64_t spaceLeft { 0 };
    std::string tallied; // the file whose writes are counted, when not empty
    WriteTally tally;
};

State& state()
{
    static auto* shared = new State; // never destroyed: syncs may come while the program ends
    return *shared;
}

template<typename Function>
Function real(const char* name)
{
    // RTLD_NEXT finds the definition after this one in lookup order, so a wrapper forwards the
    // call instead of calling itself.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void waitAtGate()
{
    auto& shared = state();
    std::unique_lock lock(shared.mutex);
    // The watched thread is counted and returns before the gate is checked, so its syncs pass even
    // while the gate is closed.
    if (std::this_thread::get_id() == shared.watched) {
        ++shared.watchedSyncs;
        return;
    }
    if (!shared.gateClosed)
        return;
    ++shared.held;
    shared.changed.notify_all();
    // The notify before waiting lets waitForHeldSync see held rise.
    shared.changed.wait(lock, [&] { return !shared.gateClosed; });
    --shared.held;
}

// A sync's own result, or the failure a test set.
int syncResult(int result)
{
    std::lock_guard lock(state().mutex);
    if (state().syncError == 0)
        return result;
    // The real sync has already run; only the result the caller sees is replaced.
    errno = state().syncError;
    return -1;
}

// The path of the regular file open as `fd`; nothing for anything else (a socket, a pipe).
std::optional<std::string> regularFilePath(int fd)
{
    struct stat status { };
    // Sockets and pipes are filtered out before the /proc link is read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    char target[PATH_MAX];
    auto length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (length <= 0)
        return std::nullopt;
    return std::string(target, static_cast<std::size_t>(length));
}

bool isUnderLimitedFolder(int fd, const std::string& folder)
{
    auto path = regularFilePath(fd);
    return path && path->starts_with(folder);
}

std::string resolvedPath(const std::filesystem::path& path)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    auto resolved = std::filesystem::weakly_canonical(absolute, error);
    // Links in the existing part are resolved so the result matches /proc link targets; if
    // resolving fails, the absolute path is used.
    return error ? absolute.string() : resolved.string();
}

PathGate& gateOf(State& shared, FileStep step)
{
    return shared.gates[static_cast<std::size_t>(step)];
}

bool isClosed(FileStep step)
{
    std::lock_guard lock(state().mutex);
    // A quick check, so open and rename only resolve their path while this gate is closed.
    return !gateOf(state(), step).path.empty();
}

// Holds the caller while the gate of `step` is closed on `path`; the watched thread too unless `watchedPasses`.
void holdWhileClosed(FileStep step, const std::string& path, bool watchedPasses = false)
{
    auto& shared = state();
    std::unique_lock lock(shared.mutex);
    auto& closed = gateOf(shared, step);
    if (closed.path.empty() || path != closed.path)
        return;
    // Only read passes true, so the watched thread's reads go through a closed read gate.
    if (watchedPasses && std::this_thread::get_id() == shared.watched)
        return;
    ++closed.held;
    shared.changed.notify_all();
    shared.changed.wait(lock, [&] { return closed.path.empty(); });
    --closed.held;
}

// How many of `count` bytes a write to `fd` may put on disk.
std::size_t allowedBytes(int fd, std::size_t count)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    if (!shared.limited || !isUnderLimitedFolder(fd, shared.folder))
        return count;
    // With 100 bytes left, a 150-byte write is allowed 100 and leaves 0; the next write is allowed
    // 0 and fails.
    auto allowed = std::min<std::int64_t>(shared.spaceLeft, static_cast<std::int64_t>(count));
    shared.spaceLeft -= allowed;
    return static_cast<std::size_t>(allowed);
}

// Counts a write of `count` bytes to `fd` when it goes to the tallied file.
void tallyWrite(int fd, std::size_t count)
{
    auto& shared = state();
    {
        std::lock_guard lock(shared.mutex);
        // The lock is released while the fd is resolved, then taken again to compare against the
        // current tallied path.
        if (shared.tallied.empty())
            return;
    }
    auto path = regularFilePath(fd);
    std::lock_guard lock(shared.mutex);
    if (path && *path == shared.tallied) {
        ++shared.tally.writes;
        // Records the size requested, before any space limit applies.
        shared.tally.largest = std::max(shared.tally.largest, count);
    }
}

} // namespace

void closeSyncGate()
{
    std::lock_guard lock(state().mutex);
    state().gateClosed = true;
}

void openSyncGate()
{
    std::lock_guard lock(state().mutex);
    state().gateClosed = false;
    // Releases every held sync at once.
    state().changed.notify_all();
}

int syncsHeld()
{
    std::lock_guard lock(state().mutex);
    return state().held;
}

bool waitForHeldSync(double seconds)
{
    auto& shared = state();
    std::unique_lock lock(shared.mutex);
    return shared.changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return shared.held > 0; });
}

void closeGate(FileStep step, const std::filesystem::path& path)
{
    std::lock_guard lock(state().mutex);
    // Resolved the same way open and rename resolve their arguments, so the stored path compares
    // equal to theirs.
    gateOf(state(), step).path = resolvedPath(path);
    state().changed.notify_all();
}

void openGate(FileStep step)
{
    std::lock_guard lock(state().mutex);
    gateOf(state(), step).path.clear();
    state().changed.notify_all();
}

int held(FileStep step)
{
    std::lock_guard lock(state().mutex);
    return gateOf(state(), step).held;
}

bool waitForHeld(FileStep step, double seconds)
{
    auto& shared = state();
    std::unique_lock lock(shared.mutex);
    return shared.changed.wait_for(lock, std::chrono::duration<double>(seconds),
        [&] { return gateOf(shared, step).held > 0; });
}

void watchThread(std::thread::id thread)
{
    std::lock_guard lock(state().mutex);
    state().watched = thread;
    // Watching a thread restarts its count from zero.
    state().watchedSyncs = 0;
}

int syncsOnWatchedThread()
{
    std::lock_guard lock(state().mutex);
    return state().watchedSyncs;
}

void failSyncs(int error)
{
    std::lock_guard lock(state().mutex);
    state().syncError = error;
}

void limitSpace(const std::filesystem::path& folder, std::int64_t bytes)
{
    std::lock_guard lock(state().mutex);
    state().limited = true;
    // Without an error_code, weakly_canonical throws if it fails.
    state().folder = std::filesystem::weakly_canonical(folder).string();
    state().spaceLeft = bytes;
}

void unlimitSpace()
{
    std::lock_guard lock(state().mutex);
    // spaceLeft is kept as it was; the next limitSpace sets it again.
    state().limited = false;
}

void tallyWrites(const std::filesystem::path& path)
{
    std::lock_guard lock(state().mutex);
    // An empty path turns the tally off; each new tally starts from zero.
    state().tallied = path.empty() ? std::string() : resolvedPath(path);
    state().tally = {};
}

WriteTally writesTallied()
{
    std::lock_guard lock(state().mutex);
    return state().tally;
}

} // namespace kit::testing::DiskFaults

using namespace kit::testing::DiskFaults;

extern "C" int fsync(int fd)
{
    static auto next = real<int (*)(int)>("fsync");
    // The gate comes before the real call, so a held sync has not reached the disk yet.
    waitAtGate();
    return syncResult(next(fd));
}

extern "C" int fdatasync(int fd)
{
    static auto next = real<int (*)(int)>("fdatasync");
    waitAtGate();
    return syncResult(next(fd));
}

// The mode is there only when the flags make a file.
extern "C" int open(const char* path, int flags, ...)
{
    static auto next = real<int (*)(const char*, int, ...)>("open");
    int mode = 0;
    // O_TMPFILE contains the O_DIRECTORY bit, so all of its bits must match.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        std::va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    // The gate is checked against the resolved name, so relative paths match as well.
    if (isClosed(FileStep::Open))
        holdWhileClosed(FileStep::Open, resolvedPath(path));
    return next(path, flags, mode);
}

extern "C" ssize_t read(int fd, void* bytes, size_t count)
{
    static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
    if (isClosed(FileStep::Read)) {
        // Only regular files are gated; other descriptors pass without waiting.
        if (auto path = regularFilePath(fd))
            holdWhileClosed(FileStep::Read, *path, true);
    }
    return next(fd, bytes, count);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (isClosed(FileStep::Write)) {
        if (auto path = regularFilePath(fd))
            holdWhileClosed(FileStep::Write, *path);
    }
    // Counted before the space limit, so writes that then fail are tallied too.
    tallyWrite(fd, count);
    auto allowed = count == 0 ? 0 : allowedBytes(fd, count);
    // A write that is allowed nothing fails with ENOSPC; a partial allowance shows up as a short
    // write.
    if (count > 0 && allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, bytes, allowed);
}

extern "C" int rename(const char* from, const char* to)
{
    static auto next = real<int (*)(const char*, const char*)>("rename");
    // Held on the destination path, the name a new file lands on.
    if (isClosed(FileStep::Rename))
        holdWhileClosed(FileStep::Rename, resolvedPath(to));
    return next(from, to);
}
