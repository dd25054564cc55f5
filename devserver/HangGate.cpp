/*
 * Parks request threads on one condition variable. Each waiter remembers the generation it arrived
 * in. releaseAll moves the generation on to free everyone waiting at that moment, and close frees
 * current and later waiters for good.
 */
#include "devserver/HangGate.h"

#include <chrono>

namespace devserver {

bool HangGate::waitFor(double seconds)
{
    std::unique_lock lock(m_mutex);
    // Only a bump after this point frees the caller, so a request that arrives after releaseAll
    // still waits.
    auto generation = m_generation;
    ++m_waiting;
    const bool ended = m_condition.wait_for(lock, std::chrono::duration<double>(seconds),
        [&] { return m_closed || m_generation != generation; });
    --m_waiting;
    // True means the whole time passed without a release or close.
    return !ended;
}

void HangGate::wait()
{
    std::unique_lock lock(m_mutex);
    auto generation = m_generation;
    ++m_waiting;
    m_condition.wait(lock, [&] { return m_closed || m_generation != generation; });
    --m_waiting;
}

void HangGate::releaseAll()
{
    {
        std::lock_guard guard(m_mutex);
        ++m_generation;
    }
    m_condition.notify_all();
}

void HangGate::close()
{
    {
        std::lock_guard guard(m_mutex);
        m_closed = true;
    }
    m_condition.notify_all();
}

bool HangGate::isClosed() const
{
    std::lock_guard guard(m_mutex);
    return m_closed;
}

std::size_t HangGate::waiting() const
{
    std::lock_guard guard(m_mutex);
    return m_waiting;
}

} // namespace devserver
