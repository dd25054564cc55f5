#pragma once

#include <compare>

namespace kit {

// A row (or item) within a section of a table or collection view. Index paths order by
// section, then row.
struct IndexPath {
    int section { 0 };
    int row { 0 };

    static IndexPath forRow(int row, int section) { return { section, row }; }
    static IndexPath forItem(int item, int section) { return { section, item }; }
    // A collection view's name for the row.
    int item() const { return row; }

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace kit
