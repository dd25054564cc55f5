#pragma once

#include <functional>
#include <memory>

namespace kit {

// A one-shot or repeating timer on the main run loop. The run loop keeps a scheduled timer alive
// until it is invalidated (or, for a one-shot timer, has fired). A repeating timer that missed
// fires (the loop was busy, or the manual clock jumped) fires once and keeps its phase; fires
// never pile up.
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
    double m_fireTime { 0 };
    Action m_action;
};

} // namespace kit
