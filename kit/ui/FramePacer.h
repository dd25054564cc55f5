#pragma once

namespace kit {

// When a window may show its next picture: at most one per refresh of the display, on a grid of
// refreshes. Counting a refresh from when a frame ends instead would push every later frame back
// by the time it took to draw, and a list scrolled by a timer at the display's rate would lose a
// refresh every few frames. A frame more than half a refresh late (or the first after a rest)
// starts the grid again. Times are seconds on any steady clock.
class FramePacer {
public:
    explicit FramePacer(double refreshInterval = 1.0 / 60)
        : m_interval(refreshInterval)
    {
    }

    void setRefreshInterval(double seconds) { m_interval = seconds; }
    // A frame began drawing at `now`.
    void frameStarted(double now);
    // Seconds from `now` until the next frame may be shown (0: now).
    double secondsUntilNextFrame(double now) const;

private:
    double m_interval;
    // Before any frame: at once.
    double m_next { -1e300 };
};

} // namespace kit
