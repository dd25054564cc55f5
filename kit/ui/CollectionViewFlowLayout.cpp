/*
 * Computes item and header frames for a vertical grid from an item size, spacings, section insets
 * and a header height. Each setter bumps a version and asks the attached collection view to lay
 * out again. The view compares that version with the one it last used to decide whether to call
 * layout again.
 */
#include "kit/ui/CollectionViewFlowLayout.h"

#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Sums of fractional sizes land a hair off; a row that fits exactly must count as fitting.
constexpr double kTolerance = 1e-6;
// Tiny items in a wide view: a bound that keeps the count an integer.
constexpr double kMostPerRow = 1e6;

} // namespace

std::shared_ptr<CollectionViewFlowLayout> CollectionViewFlowLayout::make()
{
    return std::make_shared<CollectionViewFlowLayout>();
}

void CollectionViewFlowLayout::changed()
{
    ++m_version;
    if (auto view = m_collectionView.lock())
        view->setNeedsLayout();
}

void CollectionViewFlowLayout::setItemSize(Size size)
{
    m_itemSize = size;
    changed();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_minimumLineSpacing = spacing;
    changed();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_minimumInteritemSpacing = spacing;
    changed();
}

void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& inset)
{
    m_sectionInset = inset;
    changed();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size)
{
    m_headerReferenceSize = size;
    changed();
}

CollectionViewFlowLayout::Frames CollectionViewFlowLayout::layout(double width,
    const std::vector<int>& itemCounts) const
{
    Frames frames;
    double itemWidth = std::max(0.0, m_itemSize.width);
    double itemHeight = std::max(0.0, m_itemSize.height);
    double available = width - m_sectionInset.left - m_sectionInset.right;
    double stride = itemWidth + m_minimumInteritemSpacing;
    // n items need n*w + (n-1)*s, so n fits while n <= (available + s) / (w + s). Example: width
    // 320, no insets, 50-wide items, spacing 10: 330 / 60 = 5.5, so 5 per row.
    double fit = stride > 0 ? std::floor((available + m_minimumInteritemSpacing + kTolerance) / stride) : 1;
    // A row always takes at least one item, even when none fits; a zero stride, or an infinite or
    // NaN fit, gives one.
    int perRow = std::isfinite(fit) ? static_cast<int>(std::clamp(fit, 1.0, kMostPerRow)) : 1;
    // Leftover width is spread between the items. Example: 5 items of 50 in 320 leave 70 over 4
    // gaps, 17.5 each. An overfull row keeps the minimum spacing.
    double spacing = perRow > 1 ? std::max(m_minimumInteritemSpacing, (available - perRow * itemWidth) / (perRow - 1))
                                : 0;
    double y = 0;
    for (int count : itemCounts) {
        SectionFrames section;
        // The header spans the full view width, not the inset width, and appears only when its
        // height is positive.
        if (m_headerReferenceSize.height > 0) {
            section.header = { 0, y, width, m_headerReferenceSize.height };
            y += m_headerReferenceSize.height;
        }
        y += m_sectionInset.top;
        count = std::max(0, count);
        for (int i = 0; i < count; ++i) {
            int row = i / perRow, column = i % perRow;
            section.items.push_back({ m_sectionInset.left + column * (itemWidth + spacing),
                y + row * (itemHeight + m_minimumLineSpacing), itemWidth, itemHeight });
        }
        // Ceiling division: 7 items at 5 per row make 2 rows. An empty section adds only its
        // insets and header.
        int rows = (count + perRow - 1) / perRow;
        if (rows > 0)
            y += rows * itemHeight + (rows - 1) * m_minimumLineSpacing;
        y += m_sectionInset.bottom;
        frames.sections.push_back(std::move(section));
    }
    frames.contentHeight = y;
    return frames;
}

} // namespace kit
