#pragma once

#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Geometry.h"

#include <memory>

// The sizes every poster grid shares, from the width of the main screen at the moment they are
// asked for: the items of three- and two-column grids, the tiles of a home section row, and the
// flow layout of the grids. Heights are kept in single precision; the
// home sections that add them up round their sums the same way, so their rows meet the items'.
class PosterGrid {
public:
    PosterGrid() = delete;

    // (W − 25) / 3 wide, that width × 1.33 + 30 high.
    static kit::Size threeColumnItem();
    // (W − 15) / 2 wide, that width × 0.6 + 30 high.
    static kit::Size twoColumnItem();
    // A section row's tile: (W − 37) / 3 or (W − 27) / 2 wide, as high as the grid items.
    static kit::Size rowTile(int columns);

    // A vertical flow layout of items of `item` size (threeColumnItem or twoColumnItem): lines 10
    // apart, items at least `interitemSpacing` apart, 5 points of inset on every side.
    static std::shared_ptr<kit::CollectionViewFlowLayout> layout(kit::Size item,
        double interitemSpacing = kItemSpacing);

    static float singlePrecision(double value) { return static_cast<float>(value); }

    static constexpr double kLineSpacing = 10;
    static constexpr double kItemSpacing = 5;
    static constexpr double kInset = 5;
};
