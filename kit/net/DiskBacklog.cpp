#include "kit/net/DiskBacklog.h"

namespace kit {

DiskBacklog::DiskBacklog(std::int64_t limit)
    : m_limit(limit)
{
}

bool DiskBacklog::admit(std::int64_t bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_pending > 0 && m_pending + bytes > m_limit) {
        m_waiting = true;
        return false;
    }
    m_pending += bytes;
    return true;
}

bool DiskBacklog::written(std::int64_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_pending -= bytes;
    return m_pending <= m_limit / 2 && wakeLocked();
}

bool DiskBacklog::fail(HttpError error)
{
    std::lock_guard lock(m_mutex);
    if (!m_failure)
        m_failure = std::move(error);
    return wakeLocked();
}

std::optional<HttpError> DiskBacklog::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

bool DiskBacklog::wakeLocked()
{
    bool waiting = m_waiting;
    m_waiting = false;
    return waiting;
}

} // namespace kit
