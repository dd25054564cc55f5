#pragma once

#include <cstdint>

namespace kit {

// Decides when playback is buffering. A run starts when playback has been starved of data for a
// moment (a short gap, such as the refill after a seek, is not a run) and ends when the queued
// data reaches the buffer size or the input has ended. Progress is how far the queued data has
// got towards that size; within a run it never goes back.
class BufferingMonitor {
public:
    explicit BufferingMonitor(std::int64_t bufferSize);

    struct Input {
        double now { 0 };
        bool playing { false };
        // The outputs have nothing left to play and nothing is queued for them.
        bool starved { false };
        bool endOfInput { false };
        std::int64_t queuedBytes { 0 };
    };
    enum class Change { None, Started, Progressed, Ended };
    Change update(const Input& input);

    bool isBuffering() const { return m_buffering; }
    // 0 to 100.
    int progress() const { return m_progress; }

    // How long a starvation must last to start a run.
    static constexpr double kStarvationDelay = 0.1;

private:
    int percentOf(std::int64_t bytes) const;

    std::int64_t m_bufferSize { 1 };
    bool m_buffering { false };
    int m_progress { 0 };
    double m_starvedSince { -1 };
};

} // namespace kit
