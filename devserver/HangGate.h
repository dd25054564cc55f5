#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace devserver {

// Where delayed and hanging requests wait. Releasing lets every waiter go at once (a test is done
// with them); closing does the same for good, so that the server can stop without waiting for a
// request that would never end.
class HangGate {
public:
    // Waits the given seconds; false when released or closed before that.
    bool waitFor(double seconds);
    // Waits until released or closed.
    void wait();
    void releaseAll();
    void close();
    bool isClosed() const;
    // How many requests wait here now (a test releases them once they have arrived).
    std::size_t waiting() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::uint64_t m_generation { 0 };
    std::size_t m_waiting { 0 };
    bool m_closed { false };
};

} // namespace devserver
