/*
 * Shows a sectioned grid inside a scroll view, making views only for items and headers whose
 * layout frames meet the visible bounds. reloadData only marks a reload. ensureData runs lazily
 * from queries and from layoutSubviews: it asks the data source for counts and the layout for
 * frames, caching the frames by layout pointer, version and width. updateVisibleViews hands the
 * wanted index paths to the VisibleSet members, which make, place or recycle views through the
 * reuse pools. The m_updating flag stops nested passes while the data source is being called, and
 * touches follow one item from touch down to touch up before reporting it to the delegate.
 */
#include "kit/ui/CollectionView.h"

#include <algorithm>

namespace kit {

std::shared_ptr<CollectionView> CollectionView::make(const Rect& frame,
    std::shared_ptr<CollectionViewFlowLayout> layout)
{
    return std::make_shared<CollectionView>(frame, std::move(layout));
}

// A null layout becomes a default one, so m_layout is never null; ensureData uses it without
// checking.
CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : CollectionViewFlowLayout::make())
{
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout)
{
    // A different layout object no longer matches m_framesLayout, so the next pass computes new
    // frames.
    m_layout = layout ? std::move(layout) : CollectionViewFlowLayout::make();
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // A new data source discards all counts and visible views on the next layout pass.
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    // Locked once here: if the delegate is already gone, the scroll view is given nullptr.
    std::shared_ptr<ScrollViewDelegate> watcher = m_delegate.lock();
    ScrollView::setDelegate(watcher);
}

void CollectionView::registerCell(const std::string& identifier,
    std::function<std::shared_ptr<CollectionViewCell>()> factory)
{
    m_cellPool.registerFactoryOf(identifier, std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier)
{
    return m_cellPool.dequeueOf<CollectionViewCell>(identifier);
}

void CollectionView::registerHeaderView(const std::string& identifier,
    std::function<std::shared_ptr<ReusableView>()> factory)
{
    m_headerPool.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<ReusableView> CollectionView::dequeueReusableHeaderView(const std::string& identifier)
{
    return m_headerPool.dequeue(identifier);
}

void CollectionView::reloadData()
{
    m_needsReload = true;
    setNeedsLayout();
}

// Counts come from the data source when a reload is pending; frames from the layout whenever
// the counts, the layout or the width changed. A data source that reloads while being asked
// waits for the next layout pass.
void CollectionView::ensureData()
{
    // A data source that calls back into the view while it is being asked for counts gets the old
    // counts, not a nested reload.
    if (m_updating)
        return;
    if (m_needsReload) {
        m_needsReload = false;
        // Everything on screen goes back to the pools before new counts arrive, since an index
        // path may now name a different item.
        recycleEverything();
        auto source = dataSource();
        // A missing data source gives no sections, and negative counts become zero.
        int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
        std::vector<int> counts(static_cast<size_t>(sections), 0);
        m_updating = true;
        for (int section = 0; section < sections; ++section)
            counts[section] = std::max(0, source->numberOfItemsInSection(*this, section));
        m_updating = false;
        m_counts = std::move(counts);
        // Clearing the cached layout pointer forces new frames below, even when the layout, its
        // version and the width are unchanged.
        m_framesLayout = nullptr;
    }
    // The layout tells this view when it changes.
    if (auto self = weak_from_this().lock())
        m_layout->setCollectionView(self);
    double width = bounds().width();
    // Frames are reused only when the layout object, its change counter and the width all match.
    if (m_framesLayout == m_layout.get() && m_framesVersion == m_layout->version() && m_framesWidth == width)
        return;
    m_frames = m_layout->layout(width, m_counts);
    m_framesLayout = m_layout.get();
    m_framesVersion = m_layout->version();
    m_framesWidth = width;
    // The content is exactly as wide as the view, so it scrolls only vertically.
    setContentSize({ width, m_frames.contentHeight });
}

void CollectionView::recycleEverything()
{
    m_cells.clear([this](const std::shared_ptr<CollectionViewCell>& cell) { m_cellPool.recycle(cell); });
    m_headers.clear([this](const std::shared_ptr<ReusableView>& header) { m_headerPool.recycle(header); });
}

int CollectionView::numberOfSections()
{
    ensureData();
    return static_cast<int>(m_counts.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureData();
    // An out-of-range section counts as 0 items.
    return section >= 0 && section < static_cast<int>(m_counts.size()) ? m_counts[section] : 0;
}

Rect CollectionView::frameForItem(const IndexPath& indexPath)
{
    // An item outside the counts (negative, past the end, or in a missing section, which counts 0)
    // gives an empty rect.
    if (indexPath.item() < 0 || indexPath.item() >= numberOfItemsInSection(indexPath.section))
        return {};
    return m_frames.sections[indexPath.section].items[indexPath.item()];
}

std::optional<IndexPath> CollectionView::indexPathForItemAt(Point point)
{
    ensureData();
    // Scans every item frame in order; the first frame that contains the point wins.
    for (int section = 0; section < static_cast<int>(m_frames.sections.size()); ++section) {
        const auto& items = m_frames.sections[section].items;
        for (int item = 0; item < static_cast<int>(items.size()); ++item)
            if (items[item].contains(point))
                return IndexPath::forItem(item, section);
    }
    return std::nullopt;
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

void CollectionView::updateVisibleViews()
{
    if (m_updating)
        return;
    // Keeps the view alive while data source callbacks run.
    auto keep = weak_from_this().lock();
    ensureData();
    // Set while views are made and placed, so that a data source calling back into layout starts
    // no nested pass.
    m_updating = true;
    Rect visible = bounds();
    std::vector<IndexPath> wantedItems;
    std::vector<int> wantedHeaders;
    for (int section = 0; section < static_cast<int>(m_frames.sections.size()); ++section) {
        const auto& frames = m_frames.sections[section];
        if (!frames.header.isEmpty() && frames.header.intersects(visible))
            wantedHeaders.push_back(section);
        // Items stand in rows from top to bottom, so their bottoms never go back up.
        auto first = std::partition_point(frames.items.begin(), frames.items.end(),
            [&](const Rect& item) { return item.maxY() <= visible.minY(); });
        // Example: bounds y 100 to 300, 50-high rows starting at y 0, 60, 120, 180, 240, 300. The
        // row at 0 (bottom 50) is skipped, rows from 60 to 240 are scanned, and the scan stops at
        // 300 because it does not start above the bottom.
        for (auto it = first; it != frames.items.end() && it->minY() < visible.maxY(); ++it)
            if (it->intersects(visible))
                wantedItems.push_back(IndexPath::forItem(static_cast<int>(it - frames.items.begin()), section));
    }
    auto source = dataSource();
    m_cells.update(
        wantedItems,
        [&](const IndexPath& indexPath) {
            // A missing data source or a null cell still gives a plain cell, so every wanted item
            // gets a view.
            auto cell = source ? source->cellForItem(*this, indexPath) : nullptr;
            if (!cell)
                cell = CollectionViewCell::make();
            // Inserted at index 0, beneath the headers, which are appended with addSubview.
            insertSubview(cell, 0);
            return cell;
        },
        [&](CollectionViewCell& cell, const IndexPath& indexPath) {
            cell.setFrame(m_frames.sections[indexPath.section].items[indexPath.item()]);
        },
        [&](const std::shared_ptr<CollectionViewCell>& cell) { m_cellPool.recycle(cell); });
    m_headers.update(
        wantedHeaders,
        [&](int section) {
            auto header = source ? source->viewForHeaderInSection(*this, section) : nullptr;
            // Headers have no fallback: when the data source gives none, nothing is added.
            if (header)
                addSubview(header);
            return header;
        },
        [&](ReusableView& header, int section) { header.setFrame(m_frames.sections[section].header); },
        [&](const std::shared_ptr<ReusableView>& header) { m_headerPool.recycle(header); });
    m_updating = false;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    // Runs any pending layout pass first, so the cells match the current data.
    layoutIfNeeded();
    return m_cells.views();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    return m_cells.keys();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath)
{
    layoutIfNeeded();
    return m_cells.find(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell)
{
    // Unlike the lookups above, this runs no pending layout first.
    return m_cells.keyOf(cell);
}

// A finger that lands on an item and lifts on it, without dragging, chooses it.
void CollectionView::touchBegan(const Touch& touch)
{
    // A new touch always clears the earlier candidate. A touch that stops a moving scroll picks
    // nothing, so stopping a fling does not choose an item.
    m_touchedItem.reset();
    if (m_allowsSelection && !touchStoppedScrolling())
        m_touchedItem = m_cells.keyUnder(touch, *this);
}

void CollectionView::touchMoved(const Touch& touch)
{
    if (!m_touchedItem)
        return;
    // The candidate is dropped once the finger leaves the cell's bounds or the cell is off screen,
    // and it does not come back within the same touch.
    auto cell = m_cells.find(*m_touchedItem);
    if (!cell || !cell->bounds().contains(touch.locationIn(*cell)))
        m_touchedItem.reset();
}

void CollectionView::touchEnded(const Touch&)
{
    // Copied and cleared before the delegate runs, so a delegate that reloads or starts a new
    // touch sees no stale item.
    auto item = m_touchedItem;
    m_touchedItem.reset();
    if (!item)
        return;
    // Keeps the view alive while the delegate runs.
    auto keep = weak_from_this().lock();
    if (auto watcher = delegate())
        watcher->didSelectItem(*this, *item);
}

void CollectionView::touchCancelled(const Touch&)
{
    m_touchedItem.reset();
}

} // namespace kit
