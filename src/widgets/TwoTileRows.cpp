/*
 * Lays a reply's list out in rows of two. dictionariesIn filters and caps the entries, rowCount
 * counts rows, and pairAt reads one row's two entries.
 */
#include "src/widgets/TwoTileRows.h"

kit::Array TwoTileRows::dictionariesIn(const kit::Value& list, std::size_t limit)
{
    kit::Array entries;
    if (const kit::Array* elements = list.asArray()) {
        for (auto it = elements->begin(); it != elements->end() && entries.size() < limit; ++it) {
            if (it->isDictionary())
                entries.push_back(*it);
        }
    }
    return entries;
}

int TwoTileRows::rowCount(std::size_t entries)
{
    // Rounds up: 5 entries give (5 + 1) / 2 = 3 rows, 4 give 2.
    return static_cast<int>((entries + (entries & 1)) / 2);
}

TwoTileRows::Pair TwoTileRows::pairAt(const kit::Array& entries, int row)
{
    const auto first = static_cast<std::size_t>(row) * 2;
    // Both slots start as empty dictionaries, so a row past the end yields two of them with
    // hasSecond false.
    Pair pair { kit::Value(kit::Dictionary {}), kit::Value(kit::Dictionary {}), false };
    if (first < entries.size())
        pair.first = entries[first];
    if (first + 1 < entries.size()) {
        pair.second = entries[first + 1];
        pair.hasSecond = true;
    }
    return pair;
}
