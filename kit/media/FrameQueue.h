#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace kit {

// Decoded frames between a decoder (which blocks while the queue is full) and an output. Items
// are small (a picture is shared, not copied), so peeking hands out copies.
template<typename Item>
class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    void start()
    {
        std::lock_guard lock(m_mutex);
        m_aborted = false;
    }

    void abort()
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        m_changed.notify_all();
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
        m_changed.notify_all();
    }

    // Blocks while full; false once aborted.
    bool push(Item item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_aborted || m_items.size() < m_capacity; });
        if (m_aborted)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }

    // Waits up to `seconds` for at least one item; false on time-out or abort.
    bool waitForItem(double seconds)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::duration<double>(seconds),
            [&] { return m_aborted || !m_items.empty(); });
        return !m_aborted && !m_items.empty();
    }

    std::optional<Item> peek(std::size_t index = 0) const
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_items.size())
            return std::nullopt;
        return m_items[index];
    }

    std::optional<Item> pop()
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty())
            return std::nullopt;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

    bool isAborted() const
    {
        std::lock_guard lock(m_mutex);
        return m_aborted;
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    std::size_t m_capacity { 0 };
    bool m_aborted { true };
};

} // namespace kit
