#pragma once

#include <cstdint>

// The page counter of a paged list, with a generation per refresh from page 1 so that replies of
// overlapping requests never mix: a reply counts only when it belongs to the latest refresh and
// brings the page the list waits for. Page 1 replaces the list, later pages append, each counted
// reply moves the counter on, and a failure leaves it where it was (the next load asks again).
// There is no end of the list: an empty page moves the counter on too.
class ListPaging {
public:
    // What a request asked for, handed back with its reply.
    struct Ticket {
        unsigned generation { 0 };
        std::int64_t page { 1 };
        // Asked for by the load-more footer (else by a refresh from page 1).
        bool more { false };
    };
    enum class Reply { Replace, Append, Stale };

    // A new generation from page 1.
    Ticket refresh();
    // The next page of the current generation.
    Ticket more() const;
    // Whether a reply to the ticket still belongs to the list; a counted success moves the counter on.
    Reply accept(const Ticket& ticket);
    bool isCurrent(const Ticket& ticket) const { return ticket.generation == m_generation; }

    // The page asked for next.
    std::int64_t pagenumber() const { return m_pagenumber; }

private:
    unsigned m_generation { 0 };
    std::int64_t m_pagenumber { 1 };
};
