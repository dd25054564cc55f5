/*
 * Turns the server's child-category and year lists into row titles and into the id texts of the
 * filter's three parts. choose updates one part at a time; the unchanged parts keep their values.
 */
#include "src/browse/ClassFilter.h"

ClassFilter ClassFilter::firstOf(const kit::Array& species, const kit::Array& years)
{
    ClassFilter filter;
    filter.m_species = idAt(species, 0);
    filter.m_yearId = idAt(years, 0);
    return filter;
}

std::vector<std::string> ClassFilter::titlesOf(const kit::Array& list)
{
    std::vector<std::string> titles;
    for (const kit::Value& entry : list)
        titles.push_back(entry["Name"].decimalText());
    return titles;
}

const std::vector<std::string>& ClassFilter::orderTitles()
{
    static const std::vector<std::string> titles { "最新", "最热" };
    return titles;
}

void ClassFilter::choose(Row row, int index, const kit::Array& species, const kit::Array& years)
{
    switch (row) {
    case Row::Species:
        // The index is the tapped segment's position, which matches the list because the row's
        // titles came from titlesOf on this same list.
        m_species = idAt(species, index);
        break;
    case Row::Year:
        m_yearId = idAt(years, index);
        break;
    case Row::Order:
        // A new string moved in: GCC 12 takes assigning the literal in place for an overlapping copy.
        m_newHot = std::string(index == 0 ? kNewest : kHottest);
        break;
    }
}

std::string ClassFilter::idAt(const kit::Array& list, int index)
{
    // A negative or too-large index, including any index into an empty list, gives the empty id
    // instead of reading past the list.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return {};
    return list[static_cast<std::size_t>(index)]["Id"].decimalText();
}
