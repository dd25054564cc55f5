#include "kit/media/Clock.h"

#include <chrono>
#include <cmath>

namespace kit {

Clock::Clock(std::function<int()> currentSerial)
    : m_currentSerial(std::move(currentSerial))
    , m_pts(NAN)
    , m_drift(NAN)
{
}

double Clock::now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::value() const
{
    std::lock_guard lock(m_mutex);
    if (m_currentSerial() != m_serial)
        return NAN;
    return valueLocked(now());
}

double Clock::valueLocked(double time) const
{
    return m_paused ? m_pts : m_drift + time;
}

void Clock::set(double pts, int serial)
{
    setAt(pts, serial, now());
}

void Clock::setAt(double pts, int serial, double time)
{
    std::lock_guard lock(m_mutex);
    // An output that was mid-way when playback paused reports late: the clock stays where it stopped.
    if (m_paused)
        return;
    m_pts = pts;
    m_drift = pts - time;
    m_serial = serial;
}

void Clock::place(double pts, int serial)
{
    std::lock_guard lock(m_mutex);
    m_pts = pts;
    m_drift = pts - now();
    m_serial = serial;
}

void Clock::setPaused(bool paused)
{
    std::lock_guard lock(m_mutex);
    if (paused == m_paused)
        return;
    // Restart the drift from the frozen value, so the clock resumes where it stopped.
    double time = now();
    m_pts = valueLocked(time);
    m_drift = m_pts - time;
    m_paused = paused;
}

int Clock::serial() const
{
    std::lock_guard lock(m_mutex);
    return m_serial;
}

} // namespace kit
