#pragma once

#include "kit/base/NeverDestroyed.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

class Timer;

// The main thread's run loop: the main queue of posted work, timers and delayed calls, all on one
// clock. The app runs it on the real clock; tests switch it to a manual clock and advance it, so
// every timing rule is exact and nothing sleeps.
class RunLoop {
public:
    static RunLoop& main();

    // Queues work to run on the main thread, in posting order. Safe from any thread.
    void post(std::function<void()> work);
    // Runs work once after `seconds` on this loop's clock (a one-shot timer).
    std::shared_ptr<Timer> postAfter(double seconds, std::function<void()> work);

    // Seconds on this loop's clock (monotonic; arbitrary origin).
    double now() const;

    // Manual clock (tests), starting at a fixed time. advance() moves the clock forward, firing due
    // timers in time order (the clock stands at each timer's fire time while it fires) and running
    // posted work as it goes; work posted by fired timers runs before advance() returns. On the
    // real clock advance() only runs what is due.
    void useManualClock(bool manual);
    bool usesManualClock() const;
    void advance(double seconds);
    // Moves the manual clock forward without firing anything, as if the loop had been busy; the
    // next runPending() or advance() fires what came due (a repeating timer once, in phase).
    void advanceWithoutFiring(double seconds);

    // Runs the posted work and the timers due now; returns whether anything ran.
    bool runPending();
    // Seconds until the next timer is due (negative when none is scheduled).
    double secondsUntilNextTimer() const;
    // Runs until quit() is called, sleeping between events (the app's loop without a window).
    void run();
    void quit();
    // Runs pending work until `condition` holds or `realSecondsLimit` of real time has passed
    // (for tests that wait on other threads). It fires only timers already due and never moves the
    // manual clock. Returns the condition's last value.
    bool runUntil(const std::function<bool()>& condition, double realSecondsLimit);

    // Runs the posted work until the background work in flight on kit's queues has finished and
    // what it posted here has run, and nothing is left of either (scripted runs on the manual
    // clock: work a timer sets going lands before the clock moves on). Like runUntil, it fires only
    // timers already due and never moves the manual clock. False when `realSecondsLimit` of real
    // time passed first.
    bool settle(double realSecondsLimit);

    // Called from the posting thread whenever work is posted or a timer is scheduled, so a window
    // backend waiting for its own events can wake up.
    void setWakeHandler(std::function<void()> handler);

    // For what keeps time on this loop's clock on a thread of its own (the HTTP worker's time
    // limits): `moved` is called each time the manual clock moves on or the loop changes clocks,
    // on the thread that did it, so the watcher looks at now() again. It must be quick and must not
    // watch or unwatch. Watches belong to their watcher, not to a test case: reset() keeps them.
    using ClockWatch = std::uint64_t;
    ClockWatch watchClock(std::function<void()> moved);
    // Once it returns, `moved` is not running and is never called again.
    void unwatchClock(ClockWatch watch);

    bool isMainThread() const;
    // Makes the calling thread the main thread (the process's initial thread otherwise).
    void bindToCurrentThread();

    // Drops all posted work, invalidates every timer, forgets the wake handler and a pending quit(),
    // and puts the manual clock back at its start (tests, between cases).
    void reset();

private:
    friend class NeverDestroyed<RunLoop>;
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // What a Timer asks of its loop; timer state is guarded by the loop's lock.
    friend class Timer;
    void addTimer(const std::shared_ptr<Timer>& timer);
    void invalidateTimer(Timer& timer);
    void fireTimerNow(Timer& timer);
    bool isTimerValid(const Timer& timer) const;
    double timerFireTime(const Timer& timer) const;

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kit
