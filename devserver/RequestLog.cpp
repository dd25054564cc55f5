/*
 * Keeps a bounded log of requests under a mutex, numbering each entry from a counter that only
 * grows. Readers poll since() with the last number they saw. clear() empties the entries but keeps
 * the counter, so numbers are never reused.
 */
#include "devserver/RequestLog.h"

namespace devserver {

std::uint64_t RequestLog::add(kit::Value entry)
{
    std::lock_guard guard(m_mutex);
    auto seq = m_nextSeq++;
    entry.set("Seq", static_cast<long long>(seq));
    m_entries.push_back(std::move(entry));
    // Past Capacity, the oldest entry is dropped, and a reader that has fallen far behind misses
    // it without notice.
    if (m_entries.size() > Capacity)
        m_entries.pop_front();
    return seq;
}

kit::Value RequestLog::since(std::uint64_t after) const
{
    std::lock_guard guard(m_mutex);
    kit::Value entries = kit::Array {};
    for (const auto& entry : m_entries)
        if (static_cast<std::uint64_t>(entry["Seq"].integerValue()) > after)
            entries.append(entry);
    kit::Value result;
    result.set("Next", static_cast<long long>(m_nextSeq));
    result.set("Entries", std::move(entries));
    return result;
}

void RequestLog::clear()
{
    std::lock_guard guard(m_mutex);
    m_entries.clear();
}

} // namespace devserver
