#pragma once

#include <cstdint>

// Tells the replies of a list's latest requests from older ones still on their way: each new
// start (a submit, a refresh from page 1) begins a generation, and a reply counts only when it
// belongs to the generation in force. Main thread only.
class RequestGeneration {
public:
    // Begins a new generation and answers it.
    std::uint64_t next() { return ++m_current; }
    std::uint64_t current() const { return m_current; }
    bool isCurrent(std::uint64_t generation) const { return generation == m_current; }

private:
    std::uint64_t m_current { 0 };
};
