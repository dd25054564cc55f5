/*
 * Chooses, under a mutex, between system time and a manually set time, both in seconds since 1970
 * as a double.
 */
#include "devserver/Clock.h"

#include <chrono>

namespace devserver {

namespace {

double realNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

double Clock::now() const
{
    std::lock_guard guard(m_mutex);
    return m_manual ? m_manualNow : realNow();
}

void Clock::setManual(double secondsSince1970)
{
    std::lock_guard guard(m_mutex);
    m_manual = true;
    m_manualNow = secondsSince1970;
}

void Clock::advance(double seconds)
{
    std::lock_guard guard(m_mutex);
    // A real clock first freezes at the current moment, so advance(60) at time T gives a manual
    // clock at T + 60.
    if (!m_manual) {
        m_manual = true;
        m_manualNow = realNow();
    }
    m_manualNow += seconds;
}

void Clock::useRealTime()
{
    std::lock_guard guard(m_mutex);
    m_manual = false;
}

bool Clock::isManual() const
{
    std::lock_guard guard(m_mutex);
    return m_manual;
}

} // namespace devserver
