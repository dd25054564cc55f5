#pragma once

#include "kit/net/HttpError.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace kit {

// The bytes of one download on their way to the disk: the worker thread counts pieces in as it takes
// them, the disk queue counts them out once written. Past the limit the worker holds its transfer
// rather than take more, and is told to go on once the disk has worked the backlog down to half the
// limit, or has failed (the worker then ends the transfer with the disk's error). Any thread.
class DiskBacklog {
public:
    explicit DiskBacklog(std::int64_t limit);

    // Whether `bytes` more may join the backlog; they are counted in when they may. One piece is
    // always let in when nothing is waiting, however large. False marks the worker as waiting.
    bool admit(std::int64_t bytes);
    // `bytes` are off the backlog (written, or dropped). True when the waiting worker is to go on now.
    bool written(std::int64_t bytes);
    // The disk refused a piece; the first error is kept. True when the waiting worker is to go on now.
    bool fail(HttpError error);
    std::optional<HttpError> failure() const;

private:
    bool wakeLocked();

    const std::int64_t m_limit;
    mutable std::mutex m_mutex;
    std::int64_t m_pending { 0 };
    bool m_waiting { false };
    std::optional<HttpError> m_failure;
};

} // namespace kit
