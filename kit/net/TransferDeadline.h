#pragma once

#include <chrono>
#include <optional>

namespace kit {

// How long one exchange may last: `whole` from its start, `idle` without a byte received. The idle
// span counts from the start as well, so a connection that never comes times out like a stalled
// answer. Nothing means no limit.
struct HttpTimeLimits {
    std::optional<std::chrono::milliseconds> whole;
    std::optional<std::chrono::milliseconds> idle;

    // A limit given in seconds: at least a millisecond, and finite.
    static std::chrono::milliseconds fromSeconds(double seconds);
};

// When one running exchange times out, on times handed in: readings of the run loop's clock, which
// the worker keeps its limits on (real time in the app, the manual clock in tests).
class TransferDeadline {
public:
    // A reading of the clock, from its origin.
    using Time = std::chrono::nanoseconds;

    TransferDeadline(HttpTimeLimits limits, Time start);

    // Bytes arrived: the idle span starts again from here.
    void received(Time now);
    // The exchange waits on its own job (a download's disk is behind): no idle span runs while it is
    // held, and a fresh one starts when it goes on. The whole limit keeps running.
    void hold();
    void release(Time now);
    // The time past which the exchange has timed out; nothing for one without limits.
    std::optional<Time> due() const;

private:
    HttpTimeLimits m_limits;
    Time m_start;
    Time m_lastReceived;
    bool m_held { false };
};

} // namespace kit
