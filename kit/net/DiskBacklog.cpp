/*
 * Hands piece buffers out and back under one mutex: a free buffer is reused, else a new one is
 * made up to the limit, else the worker is marked waiting; a return or a disk failure then tells,
 * once, whether to wake it.
 */
#include "kit/net/DiskBacklog.h"

namespace kit {

DiskBacklog::DiskBacklog(std::size_t pieceBytes, int pieces)
    : m_pieceBytes(pieceBytes)
    , m_pieces(pieces)
{
    m_free.reserve(static_cast<std::size_t>(pieces));
}

std::optional<std::string> DiskBacklog::take()
{
    MutexLock lock(m_mutex);
    if (!m_free.empty()) {
        std::string buffer = std::move(m_free.back());
        m_free.pop_back();
        return buffer;
    }
    if (m_made >= m_pieces) {
        m_waiting = true;
        return std::nullopt;
    }
    ++m_made;
    std::string buffer;
    buffer.reserve(m_pieceBytes);
    return buffer;
}

bool DiskBacklog::returnWakesWorker(std::string piece)
{
    piece.clear();
    MutexLock lock(m_mutex);
    m_free.push_back(std::move(piece));
    // With 8 pieces, the waiting worker is woken once 4 or fewer are still at the disk.
    auto atTheDisk = m_made - static_cast<int>(m_free.size());
    return atTheDisk <= m_pieces / 2 && wakeLocked();
}

bool DiskBacklog::failWakesWorker(HttpError error)
{
    MutexLock lock(m_mutex);
    if (!m_failure)
        m_failure = std::move(error);
    return wakeLocked();
}

std::optional<HttpError> DiskBacklog::failure() const
{
    MutexLock lock(m_mutex);
    return m_failure;
}

bool DiskBacklog::wakeLocked()
{
    bool waiting = m_waiting;
    // Cleared so that one wait is answered by one wake only.
    m_waiting = false;
    return waiting;
}

} // namespace kit
