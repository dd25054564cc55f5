/*
 * Issues page tickets and judges replies: a refresh starts a new generation at page 1, and a reply
 * counts only for the latest generation and the page the list waits for.
 */
#include "src/browse/ListPaging.h"

ListPaging::Ticket ListPaging::refresh()
{
    ++m_generation;
    m_pagenumber = 1;
    return { m_generation, 1, false };
}

ListPaging::Ticket ListPaging::more() const
{
    return { m_generation, m_pagenumber, true };
}

ListPaging::Reply ListPaging::accept(const Ticket& ticket)
{
    if (!isCurrent(ticket) || ticket.page != m_pagenumber)
        return Reply::Stale;
    ++m_pagenumber;
    return ticket.page == 1 ? Reply::Replace : Reply::Append;
}
