#include "kit/base/RunLoop.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/Timer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kit {

namespace {

using Nanos = std::int64_t;
using Clock = std::chrono::steady_clock;

constexpr Nanos kNanosPerSecond = 1'000'000'000;
// The manual clock starts well away from zero, so no code can mistake a time for "unset".
constexpr Nanos kManualStart = 1000 * kNanosPerSecond;
// Longest wait between two looks at a runUntil() condition that no posted work announces.
constexpr Nanos kConditionPoll = 1'000'000;
// Far enough to mean "never", small enough that adding a clock reading cannot overflow.
constexpr Nanos kLongest = std::numeric_limits<Nanos>::max() / 4;

Nanos toNanos(double seconds)
{
    if (!(seconds > 0)) // also NaN
        return 0;
    double nanos = seconds * static_cast<double>(kNanosPerSecond);
    return nanos >= static_cast<double>(kLongest) ? kLongest : std::llround(nanos);
}

double toSeconds(Nanos nanos)
{
    return static_cast<double>(nanos) / static_cast<double>(kNanosPerSecond);
}

Nanos realNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

Clock::time_point toTimePoint(Nanos nanos)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanos)));
}

// Timers in fire-time order; equal times in scheduling order.
struct TimerKey {
    Nanos fire { 0 };
    std::uint64_t sequence { 0 };
    auto operator<=>(const TimerKey&) const = default;
};

} // namespace

struct RunLoop::State {
    // What a timer leaves behind when it leaves the schedule; destroyed after unlocking, because
    // destroying an action's captures runs user code.
    struct Released {
        std::shared_ptr<Timer> timer;
        Timer::Action action;
    };

    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<std::function<void()>> posted;
    std::map<TimerKey, std::shared_ptr<Timer>> timers;
    std::uint64_t nextSequence { 0 };
    bool manualClock { false };
    Nanos manualNow { kManualStart };
    bool quitRequested { false };
    std::shared_ptr<const std::function<void()>> wakeHandler;
    // Unbound (the default id) until bindToCurrentThread(): the process's initial thread is then
    // the main thread, whichever thread happens to reach the run loop first.
    std::atomic<std::thread::id> mainThread {};
    // Clock watchers are called under their own lock, so an unwatch waits for a call in progress;
    // they never take the loop's lock while they hold it.
    std::mutex watchMutex;
    std::map<ClockWatch, std::function<void()>> clockWatchers;
    ClockWatch nextWatch { 0 };

    void clockMoved()
    {
        std::lock_guard lock(watchMutex);
        for (auto& [watch, moved] : clockWatchers)
            moved();
    }

    Nanos nowLocked() const { return manualClock ? manualNow : realNow(); }

    Nanos now() const
    {
        std::lock_guard lock(mutex);
        return nowLocked();
    }

    // Unlocks, then wakes whoever sleeps in run()/runUntil() and a window backend's event wait.
    void wake(std::unique_lock<std::mutex>& lock)
    {
        auto handler = wakeHandler;
        lock.unlock();
        wakeUp.notify_all();
        if (handler && *handler)
            (*handler)();
    }

    void scheduleLocked(const std::shared_ptr<Timer>& timer, Nanos fire)
    {
        timer->m_fireNanos = fire;
        timer->m_sequence = nextSequence++;
        timer->m_scheduled = true;
        timers.emplace(TimerKey { fire, timer->m_sequence }, timer);
    }

    // The first multiple of the interval after now, counted from the last fire time: a late
    // repeating timer fires once and stays in phase.
    Nanos nextRepeatLocked(const Timer& timer) const
    {
        Nanos interval = std::max<Nanos>(1, toNanos(timer.m_interval));
        Nanos late = std::max<Nanos>(0, nowLocked() - timer.m_fireNanos);
        return timer.m_fireNanos + (late / interval + 1) * interval;
    }

    Released invalidateLocked(Timer& timer)
    {
        Released released;
        timer.m_valid = false;
        if (timer.m_scheduled) {
            auto entry = timers.find(TimerKey { timer.m_fireNanos, timer.m_sequence });
            released.timer = std::move(entry->second);
            timers.erase(entry);
            timer.m_scheduled = false;
        }
        // An action that is running is released by runAction() once it returns.
        if (timer.m_firingDepth == 0)
            released.action = std::exchange(timer.m_action, nullptr);
        return released;
    }

    // The caller has raised the timer's firing depth under the lock, so nothing releases the
    // action while it runs.
    void runAction(Timer& timer)
    {
        if (timer.m_action)
            timer.m_action(timer);
        Timer::Action released;
        std::lock_guard lock(mutex);
        if (--timer.m_firingDepth == 0 && !timer.m_valid)
            released = std::exchange(timer.m_action, nullptr);
    }

    // Runs up to `limit` posted blocks, one at a time, so a nested run keeps posting order.
    bool runPosted(std::size_t limit)
    {
        bool ran = false;
        for (std::size_t i = 0; i < limit; ++i) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex);
                if (posted.empty())
                    break;
                work = std::move(posted.front());
                posted.pop_front();
            }
            work();
            ran = true;
        }
        return ran;
    }

    // Fires the earliest timer when it is due by `dueBy` and was scheduled before `sequenceBound`.
    bool fireNextDueTimer(Nanos dueBy, std::uint64_t sequenceBound)
    {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(mutex);
            if (timers.empty())
                return false;
            auto entry = timers.begin();
            if (entry->first.fire > dueBy || entry->first.sequence >= sequenceBound)
                return false;
            timer = std::move(entry->second);
            timers.erase(entry);
            timer->m_scheduled = false;
            if (manualClock)
                manualNow = std::max(manualNow, timer->m_fireNanos);
            ++timer->m_firingDepth;
            if (timer->m_repeats)
                scheduleLocked(timer, nextRepeatLocked(*timer));
            else
                timer->m_valid = false;
        }
        runAction(*timer);
        return true;
    }

    // Sleeps until work is posted, quit() is called, the next timer is due on the real clock or
    // `realDeadline` passes. Returns at once when any of these already holds.
    void waitForEvent(std::optional<Nanos> realDeadline)
    {
        std::unique_lock lock(mutex);
        if (!posted.empty() || quitRequested)
            return;
        std::optional<Nanos> until = realDeadline;
        if (!timers.empty()) {
            Nanos fire = timers.begin()->first.fire;
            if (manualClock && fire <= manualNow)
                return;
            if (!manualClock)
                until = std::min(until.value_or(fire), fire);
        }
        if (until)
            wakeUp.wait_until(lock, toTimePoint(*until));
        else
            wakeUp.wait(lock);
    }
};

RunLoop& RunLoop::main()
{
    // Background threads and static destructors may still post while the process exits.
    static NeverDestroyed<RunLoop> loop;
    static RunLoop& tracked = []() -> RunLoop& {
        ProcessState::onReset(ProcessState::Stage::MainLoop, [] {
            loop->reset();
            loop->useManualClock(false);
        });
        return *loop;
    }();
    return tracked;
}

RunLoop::RunLoop()
    : m_state(std::make_unique<State>())
{
}

RunLoop::~RunLoop() = default;

void RunLoop::post(std::function<void()> work)
{
    if (!work)
        return;
    std::unique_lock lock(m_state->mutex);
    m_state->posted.push_back(std::move(work));
    m_state->wake(lock);
}

std::shared_ptr<Timer> RunLoop::postAfter(double seconds, std::function<void()> work)
{
    return Timer::schedule(seconds, false, [work = std::move(work)](Timer&) {
        if (work)
            work();
    });
}

double RunLoop::now() const
{
    return toSeconds(m_state->now());
}

void RunLoop::useManualClock(bool manual)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (manual == m_state->manualClock)
            return;
        if (manual)
            m_state->manualNow = kManualStart;
        m_state->manualClock = manual;
    }
    m_state->clockMoved();
}

bool RunLoop::usesManualClock() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->manualClock;
}

void RunLoop::advance(double seconds)
{
    if (!usesManualClock()) {
        runPending();
        return;
    }
    Nanos target = m_state->now() + toNanos(seconds);
    for (;;) {
        bool ran = m_state->runPosted(std::numeric_limits<std::size_t>::max());
        if (m_state->fireNextDueTimer(target, std::numeric_limits<std::uint64_t>::max()))
            ran = true;
        if (!ran)
            break;
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->manualNow = std::max(m_state->manualNow, target);
    }
    m_state->clockMoved();
}

void RunLoop::advanceWithoutFiring(double seconds)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->manualClock)
            return;
        m_state->manualNow += toNanos(seconds);
    }
    m_state->clockMoved();
}

bool RunLoop::runPending()
{
    std::size_t postedCount = 0;
    std::uint64_t sequenceBound = 0;
    {
        std::lock_guard lock(m_state->mutex);
        postedCount = m_state->posted.size();
        sequenceBound = m_state->nextSequence;
    }
    // Only what was there when we started: a block that posts again, or a timer scheduled at
    // zero delay, runs next time, so one call always ends.
    bool ran = m_state->runPosted(postedCount);
    Nanos dueBy = m_state->now();
    while (m_state->fireNextDueTimer(dueBy, sequenceBound))
        ran = true;
    return ran;
}

double RunLoop::secondsUntilNextTimer() const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->timers.empty())
        return -1;
    return toSeconds(std::max<Nanos>(0, m_state->timers.begin()->first.fire - m_state->nowLocked()));
}

void RunLoop::run()
{
    for (;;) {
        runPending();
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->quitRequested) {
                m_state->quitRequested = false;
                return;
            }
        }
        m_state->waitForEvent(std::nullopt);
    }
}

void RunLoop::quit()
{
    std::unique_lock lock(m_state->mutex);
    m_state->quitRequested = true;
    m_state->wake(lock);
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double realSecondsLimit)
{
    Nanos deadline = realNow() + toNanos(realSecondsLimit);
    for (;;) {
        if (condition())
            return true;
        bool ran = runPending();
        Nanos now = realNow();
        if (now >= deadline)
            return condition();
        if (!ran)
            m_state->waitForEvent(std::min(deadline, now + kConditionPoll));
    }
}

// A block finishes only after what it posted is queued here, so once none is in flight and
// nothing is queued, the work has landed.
bool RunLoop::settle(double realSecondsLimit)
{
    return runUntil(
        [this] {
            if (DispatchQueue::blocksInFlight() != 0)
                return false;
            std::lock_guard lock(m_state->mutex);
            return m_state->posted.empty();
        },
        realSecondsLimit);
}

void RunLoop::setWakeHandler(std::function<void()> handler)
{
    std::shared_ptr<const std::function<void()>> previous;
    std::lock_guard lock(m_state->mutex);
    previous = std::exchange(m_state->wakeHandler,
        handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr);
}

RunLoop::ClockWatch RunLoop::watchClock(std::function<void()> moved)
{
    std::lock_guard lock(m_state->watchMutex);
    const ClockWatch watch = ++m_state->nextWatch;
    if (moved)
        m_state->clockWatchers.emplace(watch, std::move(moved));
    return watch;
}

void RunLoop::unwatchClock(ClockWatch watch)
{
    std::function<void()> removed;
    std::lock_guard lock(m_state->watchMutex);
    if (auto found = m_state->clockWatchers.find(watch); found != m_state->clockWatchers.end()) {
        removed = std::move(found->second);
        m_state->clockWatchers.erase(found);
    }
}

bool RunLoop::isMainThread() const
{
    auto bound = m_state->mainThread.load();
    if (bound == std::thread::id {})
        return ::gettid() == ::getpid();
    return bound == std::this_thread::get_id();
}

void RunLoop::bindToCurrentThread()
{
    m_state->mainThread.store(std::this_thread::get_id());
}

void RunLoop::reset()
{
    std::deque<std::function<void()>> droppedWork;
    std::vector<State::Released> droppedTimers;
    std::shared_ptr<const std::function<void()>> droppedHandler;
    std::lock_guard lock(m_state->mutex);
    droppedWork.swap(m_state->posted);
    while (!m_state->timers.empty())
        droppedTimers.push_back(m_state->invalidateLocked(*m_state->timers.begin()->second));
    droppedHandler = std::exchange(m_state->wakeHandler, nullptr);
    m_state->quitRequested = false;
    m_state->manualNow = kManualStart;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer)
{
    std::unique_lock lock(m_state->mutex);
    if (!timer->m_valid)
        return;
    m_state->scheduleLocked(timer, m_state->nowLocked() + toNanos(timer->m_interval));
    m_state->wake(lock);
}

void RunLoop::invalidateTimer(Timer& timer)
{
    State::Released released;
    std::lock_guard lock(m_state->mutex);
    released = m_state->invalidateLocked(timer);
}

void RunLoop::fireTimerNow(Timer& timer)
{
    auto keepAlive = timer.weak_from_this().lock();
    State::Released released;
    {
        std::lock_guard lock(m_state->mutex);
        if (!timer.m_valid)
            return;
        ++timer.m_firingDepth;
        if (!timer.m_repeats)
            released = m_state->invalidateLocked(timer);
    }
    m_state->runAction(timer);
}

bool RunLoop::isTimerValid(const Timer& timer) const
{
    std::lock_guard lock(m_state->mutex);
    return timer.m_valid;
}

double RunLoop::timerFireTime(const Timer& timer) const
{
    std::lock_guard lock(m_state->mutex);
    return toSeconds(timer.m_fireNanos);
}

} // namespace kit
