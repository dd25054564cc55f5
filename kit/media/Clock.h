#pragma once

#include <functional>
#include <mutex>

namespace kit {

// A media clock: the time of the stream at the moment it was last set, running on in real time
// from there unless paused (a paused clock takes no new settings). It reads as NaN until set, and while its serial is
// not the one its packet queue is on now (data from before a seek no longer tells the time).
class Clock {
public:
    explicit Clock(std::function<int()> currentSerial);

    double value() const;
    void set(double pts, int serial);
    void setAt(double pts, int serial, double time);
    // Sets the clock even while paused: the picture shown at once after opening or a seek is where
    // the stream stands, playing or not.
    void place(double pts, int serial);
    void setPaused(bool paused);
    int serial() const;

    // Real time in seconds (monotonic), the time base of every clock.
    static double now();

private:
    double valueLocked(double time) const;

    mutable std::mutex m_mutex;
    std::function<int()> m_currentSerial;
    double m_pts;
    double m_drift;
    int m_serial { -1 };
    bool m_paused { false };
};

} // namespace kit
