#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Waits on what another thread or process does, for tests and their servers that have no main loop
// to run (MainLoopWait.h has the main loop's). Each ends on its condition; the watchdog only keeps a
// broken test from hanging the suite.
namespace awaiting {

// How long a test waits before it takes the wait for a hang: far longer than any wait of a working
// test takes, even on a loaded machine (a 20,000-entry reply has taken near two minutes with a load
// of 100 on eight cores), and inside ctest's limit of 300 s a test, so a hang fails naming its wait
// instead of being killed.
constexpr double kWatchdog = 180;

// Where a wait was called from, so that a watchdog's failure names the test's line. As a defaulted
// parameter (`awaiting::Caller where = {}`) it takes the place of the call. (Not std::source_location:
// the lint's clang cannot compile the standard library's.)
struct Caller {
    Caller(const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : file(file)
        , line(line)
    {
    }
    const char* file;
    int line;
};

// For a condition that nothing announces (a request arriving at the devserver's gate, a server
// library's loop having begun): looked at every millisecond until it holds or `limit` seconds passed.
inline bool pollUntil(const std::function<bool()>& condition, double limit = kWatchdog)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// For a condition that another thread announces on `changed`: waits there, `lock` held on the
// condition's mutex, until `condition` holds or `limit` seconds passed.
template<class Condition>
bool notifiedUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Condition condition,
    double limit = kWatchdog)
{
    return changed.wait_for(lock, std::chrono::duration<double>(limit), std::move(condition));
}

// Whether the thread (its kernel id, from gettid(); 0 before it has one) is asleep now: waiting on a
// lock, a condition or a gate. For a wait inside code that announces nothing.
inline bool isAsleep(pid_t thread)
{
    if (thread == 0)
        return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state follows the command name, which ends at the last parenthesis.
    const auto name = text.rfind(')');
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

// For a condition of the files in `folders` that another process writes: looked at again each time
// something in one of them changes, until it holds or `limit` seconds passed. A folder that does
// not exist yet is watched from when it appears (its parent among `folders` tells).
inline bool watchUntil(const std::vector<std::filesystem::path>& folders, const std::function<bool()>& condition,
    double limit = kWatchdog)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return pollUntil(condition, limit);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    bool held = false;
    for (;;) {
        // Watching before looking: a change after the look wakes the wait below.
        for (const auto& folder : folders)
            ::inotify_add_watch(watch, folder.c_str(),
                IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE);
        held = condition();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (held || left.count() <= 0)
            break;
        pollfd changes { watch, POLLIN, 0 };
        if (::poll(&changes, 1, static_cast<int>(left.count()) + 1) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) { }
        }
    }
    ::close(watch);
    return held;
}

// Raised once, when a test server stops: handlers that hold a connection open wait on it and end
// the moment it is raised.
class StopSignal {
public:
    void raise()
    {
        {
            std::lock_guard lock(m_mutex);
            m_raised = true;
        }
        m_condition.notify_all();
    }

    // Waits until raised or `seconds` passed; true when raised.
    bool waitFor(double seconds) const
    {
        std::unique_lock lock(m_mutex);
        return m_condition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_raised; });
    }

    void wait() const
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_raised; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_condition;
    bool m_raised { false };
};

} // namespace awaiting
