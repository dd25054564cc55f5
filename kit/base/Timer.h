#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

// A one-shot or repeating timer on the main run loop. The run loop keeps a scheduled timer alive
// until it is invalidated (or, for a one-shot timer, has fired). A repeating timer that missed
// fires (the loop was busy, or the manual clock jumped) fires once and keeps its phase; fires
// never pile up. A timer may be scheduled or invalidated from any thread; its action runs on the
// main thread (or, through fire(), on the caller's). Invalidating releases the action, so an action
// that holds its own timer makes no lasting cycle.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Action = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> schedule(double interval, bool repeats, Action action);

    // Fires now, out of schedule; a one-shot timer is then invalidated.
    void fire();
    void invalidate();
    bool isValid() const;
    double interval() const;
    bool repeats() const;
    double fireTime() const;

    Timer(double interval, bool repeats, Action action);

private:
    friend class RunLoop;
    double m_interval { 0 };
    bool m_repeats { false };
    bool m_valid { true };
    Action m_action;
    // Book-keeping of the run loop, guarded by its lock. Times are whole nanoseconds so that
    // fire times and manual-clock steps add up exactly.
    std::int64_t m_fireNanos { 0 };
    std::uint64_t m_sequence { 0 };
    bool m_scheduled { false };
    int m_firingDepth { 0 };
};

} // namespace kit
