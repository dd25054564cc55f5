#pragma once

#include "src/browse/RequestGeneration.h"

#include <cstdint>

// The page counter of a paged list (a more list, search results): a pull-down starts again from
// page 1 in a new generation, each accepted reply moves the counter on, a failure leaves it. A
// reply is accepted only when it answers the page the list waits for in the generation in force,
// so a reply to an older pull-down, or a second answer for a page already shown, never mixes in.
// There is no end of the list: an empty page moves the counter on as well. Main thread only.
class PageCounter {
public:
    struct Request {
        std::int64_t page { 1 };
        std::uint64_t generation { 0 };
    };

    // Page 1 of a new generation.
    Request restart();
    // The page the list waits for, in the generation in force.
    Request next() const { return { m_pagenumber, m_generation.current() }; }
    // Whether a reply to `request` is the one the list waits for.
    bool accepts(const Request& request) const;
    // After an accepted reply.
    void advance() { ++m_pagenumber; }

    std::int64_t pagenumber() const { return m_pagenumber; }

private:
    std::int64_t m_pagenumber { 1 };
    RequestGeneration m_generation;
};
