/*
 * Schedules frame deadlines on a fixed refresh grid.
 */
#include "kit/ui/FramePacer.h"

#include <algorithm>

namespace kit {

void FramePacer::frameStarted(double now)
{
    // At 1/60 s with the next frame due at 1.000, a start at 1.004 gives 1.0167; a start at 1.020
    // restarts the grid at 1.0367.
    m_next = now > m_next + m_interval / 2 ? now + m_interval : m_next + m_interval;
}

double FramePacer::secondsUntilNextFrame(double now) const
{
    return std::max(0.0, m_next - now);
}

} // namespace kit
