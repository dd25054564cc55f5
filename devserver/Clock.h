#pragma once

#include <mutex>

namespace devserver {

// The time the live window and the programme schedules are laid out on. Real time unless a test
// or a demo stops it at a chosen moment and moves it on by hand.
class Clock {
public:
    // Seconds since 1970-01-01 UTC.
    double now() const;

    void setManual(double secondsSince1970);
    // Moves a manual clock on; a real clock first stops at the current time.
    void advance(double seconds);
    void useRealTime();
    bool isManual() const;

private:
    mutable std::mutex m_mutex;
    bool m_manual { false };
    double m_manualNow { 0 };
};

} // namespace devserver
