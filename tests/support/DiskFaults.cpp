#include "tests/support/DiskFaults.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::testing::DiskFaults {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool gateClosed { false };
    std::thread::id watched;
    int watchedSyncs { 0 };
    int held { 0 };
    int stopped { 0 };
    int syncError { 0 };
    bool limited { false };
    std::string folder;
    std::int64_t spaceLeft { 0 };
};

State& state()
{
    static auto* shared = new State; // never destroyed: syncs may come while the program ends
    return *shared;
}

template<typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void waitAtGate()
{
    auto& shared = state();
    std::unique_lock lock(shared.mutex);
    if (std::this_thread::get_id() == shared.watched) {
        ++shared.watchedSyncs;
        return;
    }
    if (!shared.gateClosed)
        return;
    ++shared.held;
    ++shared.stopped;
    shared.changed.notify_all();
    shared.changed.wait(lock, [&] { return !shared.gateClosed; });
    --shared.held;
}

// A sync's own result, or the failure a test set.
int syncResult(int result)
{
    std::lock_guard lock(state().mutex);
    if (state().syncError == 0)
        return result;
    errno = state().syncError;
    return -1;
}

bool isUnderLimitedFolder(int fd, const std::string& folder)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char target[PATH_MAX];
    auto length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return length > 0 && std::string_view(target, static_cast<std::size_t>(length)).starts_with(folder);
}

// How many of `count` bytes a write to `fd` may put on disk.
std::size_t allowedBytes(int fd, std::size_t count)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    if (!shared.limited || !isUnderLimitedFolder(fd, shared.folder))
        return count;
    auto allowed = std::min<std::int64_t>(shared.spaceLeft, static_cast<std::int64_t>(count));
    shared.spaceLeft -= allowed;
    return static_cast<std::size_t>(allowed);
}

} // namespace

void closeSyncGate()
{
    std::lock_guard lock(state().mutex);
    state().gateClosed = true;
    state().stopped = 0;
}

void openSyncGate()
{
    std::lock_guard lock(state().mutex);
    state().gateClosed = false;
    state().changed.notify_all();
}

int syncsHeld()
{
    std::lock_guard lock(state().mutex);
    return state().held;
}

int syncsStopped()
{
    std::lock_guard lock(state().mutex);
    return state().stopped;
}

bool waitForHeldSync(double seconds)
{
    auto& shared = state();
    std::unique_lock lock(shared.mutex);
    return shared.changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return shared.held > 0; });
}

void watchThread(std::thread::id thread)
{
    std::lock_guard lock(state().mutex);
    state().watched = thread;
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
    state().folder = std::filesystem::weakly_canonical(folder).string();
    state().spaceLeft = bytes;
}

void unlimitSpace()
{
    std::lock_guard lock(state().mutex);
    state().limited = false;
}

} // namespace kit::testing::DiskFaults

using namespace kit::testing::DiskFaults;

extern "C" int fsync(int fd)
{
    static auto next = real<int (*)(int)>("fsync");
    waitAtGate();
    return syncResult(next(fd));
}

extern "C" int fdatasync(int fd)
{
    static auto next = real<int (*)(int)>("fdatasync");
    waitAtGate();
    return syncResult(next(fd));
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    auto allowed = count == 0 ? 0 : allowedBytes(fd, count);
    if (count > 0 && allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, bytes, allowed);
}
