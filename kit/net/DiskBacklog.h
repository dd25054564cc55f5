#pragma once

#include "kit/base/ThreadSafety.h"
#include "kit/net/HttpError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// The pieces of one download's body on their way to the disk, in buffers that go round: the worker
// thread takes an empty buffer, fills it and hands it to the disk queue, which gives it back once
// written, to be filled again. A buffer is made when none is free, at most `pieces` of them, and each
// lives as long as the backlog: a piece is never allocated on one thread and freed on another, so its
// pages stay mapped rather than being given back to the system and faulted in afresh for the next.
// With every buffer at the disk the worker holds its transfer rather than take more, and is told to
// go on once the disk has given half of them back, or has failed (the worker then ends the transfer
// with the disk's error). Any thread.
class DiskBacklog {
public:
    // Each buffer has room for `pieceBytes` (it grows, once, for a piece that overruns it).
    DiskBacklog(std::size_t pieceBytes, int pieces);

    // An empty buffer for the next piece; nothing when every buffer is at the disk, which marks the
    // worker as waiting.
    std::optional<std::string> take();
    // A piece written or dropped comes back, emptied, to be filled again. True when the waiting
    // worker is to go on now.
    bool returnWakesWorker(std::string piece);
    // The disk refused a piece; the first error is kept. True when the waiting worker is to go on now.
    bool failWakesWorker(HttpError error);
    std::optional<HttpError> failure() const;

private:
    bool wakeLocked() KIT_REQUIRES(m_mutex);

    const std::size_t m_pieceBytes;
    const int m_pieces;
    mutable Mutex m_mutex;
    std::vector<std::string> m_free KIT_GUARDED_BY(m_mutex);
    int m_made KIT_GUARDED_BY(m_mutex) { 0 };
    bool m_waiting KIT_GUARDED_BY(m_mutex) { false };
    std::optional<HttpError> m_failure KIT_GUARDED_BY(m_mutex);
};

} // namespace kit
