#pragma once

#include "tests/support/Awaiting.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kit::testing {

// Whether `step`, run on the calling thread, ends while another thread's slow work is held at a
// gate. A step that waits for that work instead would wait for ever: a watchdog opens the gate
// once `limit` seconds of real time passed without the step ending, so the case fails rather than
// hangs. The limit only bounds a broken case; a sound step ends long before it, however loaded the
// machine.
inline bool endsWhileHeld(const std::function<void()>& step, const std::function<void()>& openGate,
    double limit = awaiting::kWatchdog)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool forced = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (ended.wait_for(lock, std::chrono::duration<double>(limit), [&] { return done; }))
            return;
        forced = true;
        lock.unlock();
        openGate();
    });
    step();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    return !forced;
}

} // namespace kit::testing
