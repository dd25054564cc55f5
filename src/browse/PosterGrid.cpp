/*
 * Derives grid item and row tile sizes from the main screen's width at each call, keeping heights
 * in single precision.
 */
#include "src/browse/PosterGrid.h"

#include "kit/ui/Screen.h"

namespace {

double screenWidth()
{
    return kit::Screen::main().bounds().width();
}

double threeColumnHeight(double width)
{
    return PosterGrid::singlePrecision(width * 1.33 + 30);
}

double twoColumnHeight(double width)
{
    return PosterGrid::singlePrecision(width * 0.6 + 30);
}

} // namespace

kit::Size PosterGrid::threeColumnItem()
{
    // 25 points of insets and gaps are shared among three columns; on a 375-point screen that is
    // 116.67 wide and 116.67 × 1.33 + 30 ≈ 185.17 high.
    const double width = (screenWidth() - 25) / 3;
    return { width, threeColumnHeight(width) };
}

kit::Size PosterGrid::twoColumnItem()
{
    // On a 375-point screen this gives (375 − 15) / 2 = 180 wide and 180 × 0.6 + 30 = 138 high.
    const double width = (screenWidth() - 15) * 0.5;
    return { width, twoColumnHeight(width) };
}

kit::Size PosterGrid::rowTile(int columns)
{
    // Row tiles are narrower than grid items but keep the grid item's height, so section rows and
    // grids line up.
    if (columns == 3)
        return { (screenWidth() - 37) / 3, threeColumnItem().height };
    return { (screenWidth() - 27) / 2, twoColumnItem().height };
}

std::shared_ptr<kit::CollectionViewFlowLayout> PosterGrid::layout(kit::Size item, double interitemSpacing)
{
    auto layout = kit::CollectionViewFlowLayout::make();
    layout->setItemSize(item);
    layout->setMinimumLineSpacing(kLineSpacing);
    layout->setMinimumInteritemSpacing(interitemSpacing);
    layout->setSectionInset({ kInset, kInset, kInset, kInset });
    return layout;
}
