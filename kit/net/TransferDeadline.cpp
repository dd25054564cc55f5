/*
 * Turns limits in seconds into milliseconds and tracks, on clock readings the caller hands in,
 * when an exchange times out. received and release restart the idle span, hold suspends it, and
 * due takes the earlier of the two limits.
 */
#include "kit/net/TransferDeadline.h"

#include <algorithm>
#include <cstdint>

namespace kit {

std::chrono::milliseconds HttpTimeLimits::fromSeconds(double seconds)
{
    // About 115 days: beyond it a limit is no limit, and the conversion stays in range.
    constexpr double longest = 1e7;
    // A value at or below a millisecond, negative, or NaN becomes 1 ms. 2.5 gives 2500 ms, and 1e9
    // is cut to 1e10 ms.
    if (!(seconds > 0.001)) // NaN too
        return std::chrono::milliseconds(1);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(seconds, longest) * 1000));
}

TransferDeadline::TransferDeadline(HttpTimeLimits limits, Time start)
    : m_limits(limits)
    , m_start(start)
    , m_lastReceived(start)
{
}

void TransferDeadline::received(Time now)
{
    m_lastReceived = now;
}

void TransferDeadline::hold()
{
    m_held = true;
}

void TransferDeadline::release(Time now)
{
    m_held = false;
    m_lastReceived = now;
}

std::optional<TransferDeadline::Time> TransferDeadline::due() const
{
    std::optional<Time> due;
    if (m_limits.whole)
        due = m_start + *m_limits.whole;
    if (m_limits.idle && !m_held)
        due = std::min(due.value_or(Time::max()), m_lastReceived + *m_limits.idle);
    return due;
}

} // namespace kit
