#pragma once

#include "kit/base/Value.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace devserver {

// What arrived, for tests to check what the app sent: every API call (endpoint, Method, form keys,
// whether its Sign was valid, the failure rule applied) and every other request (path, query,
// the headers that matter: Range, Referer, User-Agent). Entries are numbered from 1; the oldest
// go once the log is full.
class RequestLog {
public:
    static constexpr std::size_t Capacity = 5000;

    // Stores the entry with its number in "Seq"; returns the number.
    std::uint64_t add(kit::Value entry);
    // {"Next": number of the next entry, "Entries": entries numbered `after` + 1 and later}.
    kit::Value since(std::uint64_t after) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::deque<kit::Value> m_entries;
    std::uint64_t m_nextSeq { 1 };
};

} // namespace devserver
