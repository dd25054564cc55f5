/*
 * Rewinds to page 1 in a new generation; accepts a reply only for the current page and generation.
 */
#include "src/browse/PageCounter.h"

PageCounter::Request PageCounter::restart()
{
    m_pagenumber = 1;
    return { 1, m_generation.next() };
}

bool PageCounter::accepts(const Request& request) const
{
    return m_generation.isCurrent(request.generation) && request.page == m_pagenumber;
}
