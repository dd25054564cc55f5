#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
        m_removed += m_items.size();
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
        m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_aborted || !m_items.empty(); });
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
        removeFront();
        return item;
    }

    // The head, with a ticket that names it: a consumer that looks at an item before it takes it
    // takes it with popHead, so that a clear() in between cannot make it take the item that came
    // in after the clear instead.
    struct Head {
        Item item;
        std::uint64_t ticket { 0 };
    };
    std::optional<Head> head() const
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty())
            return std::nullopt;
        return Head { m_items.front(), m_removed };
    }

    // Removes the head named by `ticket`; false when it is no longer there (cleared meanwhile).
    bool popHead(std::uint64_t ticket)
    {
        std::lock_guard lock(m_mutex);
        if (m_items.empty() || ticket != m_removed)
            return false;
        removeFront();
        return true;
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
    void removeFront()
    {
        m_items.pop_front();
        ++m_removed;
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    std::size_t m_capacity { 0 };
    // Items ever taken off the front (popped or cleared): the ticket of the head.
    std::uint64_t m_removed { 0 };
    bool m_aborted { true };
};

} // namespace kit
