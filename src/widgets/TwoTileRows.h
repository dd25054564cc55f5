#pragma once

#include "kit/base/Value.h"

#include <cstddef>
#include <cstdint>

// How the live lists lay their entries out: two tiles to a row, the last row holding one tile
// when the count is odd.
class TwoTileRows {
public:
    TwoTileRows() = delete;

    struct Pair {
        kit::Value first;
        // An empty dictionary when the row holds one entry.
        kit::Value second;
        bool hasSecond { false };
    };

    // The entries a reply's list holds: its dictionaries, in order, the first `limit` of them;
    // anything else counts as missing, and so does a list that is not an array.
    static kit::Array dictionariesIn(const kit::Value& list, std::size_t limit = SIZE_MAX);

    static int rowCount(std::size_t entries);
    // The entries of row `row` (copies); empty dictionaries past the end.
    static Pair pairAt(const kit::Array& entries, int row);
};
