/*
 * Turns the queue state into buffering runs that start and end, and into progress as a percentage
 * of the buffer size.
 */
#include "kit/media/BufferingMonitor.h"

#include <algorithm>

namespace kit {

BufferingMonitor::BufferingMonitor(std::int64_t bufferSize)
    : m_bufferSize(std::max<std::int64_t>(bufferSize, 1))
{
}

int BufferingMonitor::percentOf(std::int64_t bytes) const
{
    // For example, 300 bytes queued against a 1000-byte buffer gives 30.
    return static_cast<int>(std::clamp<std::int64_t>(bytes * 100 / m_bufferSize, 0, 100));
}

BufferingMonitor::Change BufferingMonitor::update(const Input& input)
{
    int progress = input.endOfInput ? 100 : percentOf(input.queuedBytes);
    if (m_buffering) {
        if (input.endOfInput || input.queuedBytes >= m_bufferSize) {
            m_buffering = false;
            m_progress = 100;
            m_starvedSince = -1;
            return Change::Ended;
        }
        // Decoders still take a little from the queue; the refill reads as never going back.
        if (progress <= m_progress)
            return Change::None;
        m_progress = progress;
        return Change::Progressed;
    }
    m_progress = progress;
    if (!input.playing || !input.starved || input.endOfInput) {
        m_starvedSince = -1;
        return Change::None;
    }
    // A negative start time means no starvation is being timed: starved at 5.00 records 5.00, an
    // update at 5.05 changes nothing, and one at 5.10 starts a run.
    if (m_starvedSince < 0)
        m_starvedSince = input.now;
    if (input.now - m_starvedSince < kStarvationDelay)
        return Change::None;
    m_buffering = true;
    return Change::Started;
}

} // namespace kit
