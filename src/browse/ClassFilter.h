#pragma once

#include "kit/base/Value.h"

#include <string>
#include <vector>

// The filter of a category's video grid, each part a text sent as it is: the child category
// (`Species`, sent as VideoType), the year (`yearId`, sent as YearId) and the order (`NewHot`,
// sent as Order: "2" newest, "1" hottest). Ids are the decimal text of the server's "Id"; an empty
// list, or an entry without an id, gives the empty text.
class ClassFilter {
public:
    enum class Row { Species, Year, Order };

    // The first child category, the first year and newest first.
    static ClassFilter firstOf(const kit::Array& species, const kit::Array& years);
    // The "Name" of every entry, in order: a row's titles.
    static std::vector<std::string> titlesOf(const kit::Array& list);
    static const std::vector<std::string>& orderTitles();

    // The entry at `index` of the row's list; the order row's index 0 is newest, 1 hottest.
    void choose(Row row, int index, const kit::Array& species, const kit::Array& years);

    const std::string& Species() const { return m_species; }
    const std::string& yearId() const { return m_yearId; }
    const std::string& NewHot() const { return m_newHot; }

    static constexpr const char* kNewest = "2";
    static constexpr const char* kHottest = "1";

private:
    static std::string idAt(const kit::Array& list, int index);

    std::string m_species;
    std::string m_yearId;
    std::string m_newHot { kNewest };
};
