/*
 * Lays out a sectioned list lazily: setters and reloadData only raise m_needsReload or
 * m_needsGeometry and request layout, and ensureData later turns those flags into per-section
 * geometry and a content size. layoutSubviews then places the table header and footer views and
 * has the two VisibleSet members hold a cell for each visible row and a view for each visible
 * section header or footer, returning dropped cells to m_pool. m_updating stops these passes from
 * nesting when callbacks reach back into the table. Selection is kept by index path in m_selected
 * and copied into each cell as it is configured.
 */
#include "kit/ui/TableView.h"

#include "kit/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

double saneHeight(double height)
{
    // Non-finite, zero and negative heights all become 0, so rowTops never decreases, which the
    // binary searches below rely on: NaN gives 0, -5 gives 0, 30 stays 30.
    return std::isfinite(height) && height > 0 ? height : 0;
}

bool overlaps(double top, double bottom, const Rect& visible)
{
    // True only for a span of positive height that meets the visible rectangle vertically;
    // touching edges do not count, so a row from 100 to 144 is out when the visible part starts at
    // 144.
    return bottom > top && bottom > visible.minY() && top < visible.maxY();
}

} // namespace

std::shared_ptr<TableView> TableView::make(const Rect& frame, Style style)
{
    return std::make_shared<TableView>(frame, style);
}

TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame)
    , m_style(style)
{
    setAlwaysBounceVertical(true);
    if (style == Style::Grouped) {
        setBackgroundColor(Color::rgb(239, 239, 244));
        // The grouped style replaces the zero section heights with its spacing; a later
        // setSectionHeaderHeight or setSectionFooterHeight still overrides them.
        m_sectionHeaderHeight = kGroupedSectionSpacing;
        m_sectionFooterHeight = kGroupedSectionSpacing;
    } else {
        setBackgroundColor(Color::whiteColor());
    }
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // A new data source counts as a reload: the selection is dropped and every cell is given up on
    // the next layout.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    // The same object also gets the scroll view's callbacks; a delegate that is already gone is
    // passed on as an empty pointer.
    std::shared_ptr<ScrollViewDelegate> watcher = m_delegate.lock();
    ScrollView::setDelegate(watcher);
    // The delegate can supply heights, so geometry must be redone.
    markTableChanged();
}

void TableView::markTableChanged()
{
    // Geometry only, not a reload: cells stay and are moved to their new frames on the next
    // layout.
    m_needsGeometry = true;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    markTableChanged();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    markTableChanged();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    markTableChanged();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    // The old view leaves the table only when a different view replaces it.
    if (m_tableHeaderView && m_tableHeaderView != view)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    // The header view's height offsets every section, so geometry is redone.
    markTableChanged();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooterView && m_tableFooterView != view)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    // The footer view's height is added to the content size, so geometry is redone.
    markTableChanged();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // Separators change only how cells are configured, which the next layout pass redoes for the
    // cells it keeps.
    setNeedsLayout();
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    setNeedsLayout();
}

void TableView::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    setNeedsLayout();
}

void TableView::registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory)
{
    m_pool.registerFactoryOf(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    return m_pool.dequeueOf<TableViewCell>(identifier);
}

void TableView::reloadData()
{
    // The same index paths may name other rows after a reload, so the selection is cleared.
    m_selected.clear();
    m_needsReload = true;
    setNeedsLayout();
}

// --- Data and geometry ---

// Runs no deeper than once: a data source that reloads or asks for counts while being asked
// gets the rows as they stand, and its reload waits for the next layout pass.
void TableView::ensureData()
{
    if (m_updating || (!m_needsReload && !m_needsGeometry))
        return;
    m_updating = true;
    if (m_needsReload) {
        m_needsReload = false;
        // A reload always implies new geometry, which the next block computes in the same call.
        m_needsGeometry = true;
        // Every held cell and supplementary view is given up, so the next layout asks the data
        // source and delegate for all of them afresh.
        recycleEverything();
    }
    if (m_needsGeometry) {
        m_needsGeometry = false;
        computeGeometry();
    }
    m_updating = false;
}

void TableView::computeGeometry()
{
    auto source = dataSource();
    auto watcher = delegate();
    std::vector<SectionGeometry> sections;
    // Negative counts become 0; with no data source the table has no sections.
    int count = source ? std::max(0, source->numberOfSections(*this)) : 0;
    // Example: header view 50 tall, one section with header 10, two rows of 44 and footer 10 gives
    // headerTop 50, rowTops {60, 104, 148}, footerTop 148 and a bottom of 158.
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    for (int section = 0; section < count; ++section) {
        SectionGeometry geometry;
        auto header = watcher ? watcher->heightForHeaderInSection(*this, section) : std::nullopt;
        geometry.headerTop = y;
        geometry.headerHeight = saneHeight(header.value_or(m_sectionHeaderHeight));
        y += geometry.headerHeight;
        // Reached only when count is above 0, which needs a data source, so source is set here.
        int rows = std::max(0, source->numberOfRowsInSection(*this, section));
        // One more entry than rows, since the last entry closes the final row; an empty section
        // still gets a single top.
        geometry.rowTops.reserve(static_cast<size_t>(rows) + 1);
        for (int row = 0; row < rows; ++row) {
            geometry.rowTops.push_back(y);
            auto height = watcher ? watcher->heightForRow(*this, IndexPath::forRow(row, section)) : std::nullopt;
            y += saneHeight(height.value_or(m_rowHeight));
        }
        geometry.rowTops.push_back(y);
        auto footer = watcher ? watcher->heightForFooterInSection(*this, section) : std::nullopt;
        geometry.footerTop = y;
        geometry.footerHeight = saneHeight(footer.value_or(m_sectionFooterHeight));
        y += geometry.footerHeight;
        sections.push_back(std::move(geometry));
    }
    m_sections = std::move(sections);
    if (m_tableFooterView)
        y += m_tableFooterView->frame().height();
    // The width follows the bounds; updateVisibleViews updates it again whenever the width has
    // changed.
    setContentSize({ bounds().width(), y });
}

void TableView::recycleEverything()
{
    // Cells go back to the reuse pool; supplementary views are only taken out of the view tree.
    m_cells.clear([this](const std::shared_ptr<TableViewCell>& cell) { m_pool.recycle(cell); });
    m_supplementaryViews.clear([](const std::shared_ptr<View>& view) { view->removeFromSuperview(); });
}

int TableView::numberOfSections()
{
    ensureData();
    return static_cast<int>(m_sections.size());
}

int TableView::numberOfRowsInSection(int section)
{
    ensureData();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    // rowTops holds rows + 1 entries, hence the minus one.
    return static_cast<int>(m_sections[section].rowTops.size()) - 1;
}

Rect TableView::rectForRow(const IndexPath& indexPath)
{
    // numberOfRowsInSection runs ensureData and gives 0 for a bad section, so the indexing below
    // stays in range.
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return {};
    const auto& tops = m_sections[indexPath.section].rowTops;
    return { 0, tops[indexPath.row], bounds().width(), tops[indexPath.row + 1] - tops[indexPath.row] };
}

std::optional<IndexPath> TableView::indexPathForRowAt(Point point)
{
    ensureData();
    // A point outside the table's width matches no row.
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const auto& tops = m_sections[section].rowTops;
        // Points on a section header or footer fall outside the section's row span and are
        // skipped.
        if (point.y < tops.front() || point.y >= tops.back())
            continue;
        // upper_bound finds the first top above y: with tops {60, 104, 148}, y 104 lands at index
        // 2, giving row 1, so a boundary belongs to the lower row and zero-height rows are never
        // hit.
        auto after = std::upper_bound(tops.begin(), tops.end(), point.y);
        return IndexPath::forRow(static_cast<int>(after - tops.begin()) - 1, section);
    }
    return std::nullopt;
}

// --- What is on screen ---

void TableView::layoutSubviews()
{
    // The base layout runs first, then the table's own views are placed.
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

void TableView::updateVisibleViews()
{
    // A callback that triggers layout while views are being updated gets nothing new.
    if (m_updating)
        return;
    // Holds the table alive in case a data source or delegate callback drops the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    ensureData();
    m_updating = true;
    double width = bounds().width();
    if (contentSize().width != width)
        setContentSize({ width, contentSize().height });
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, width, m_tableHeaderView->frame().height() });
    if (m_tableFooterView) {
        // The footer view sits under the last section, or right under the header view when there
        // are no sections.
        double top = m_sections.empty() ? (m_tableHeaderView ? m_tableHeaderView->frame().height() : 0)
                                        : m_sections.back().bottom();
        m_tableFooterView->setFrame({ 0, top, width, m_tableFooterView->frame().height() });
    }
    // The bounds rectangle is what row and section spans are tested against.
    Rect visible = bounds();
    updateVisibleCells(visible);
    updateSupplementaryViews(visible);
    m_updating = false;
}

void TableView::updateVisibleCells(const Rect& visible)
{
    std::vector<IndexPath> wanted;
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const auto& tops = m_sections[section].rowTops;
        if (!overlaps(tops.front(), tops.back(), visible))
            continue;
        auto first = std::upper_bound(tops.begin(), tops.end(), visible.minY());
        // Example: tops {60, 104, 148, 192} with a visible span from 120 to 170 starts at row 1
        // and keeps rows 1 and 2; the max with 0 covers a span starting above the first top.
        int row = std::max(0, static_cast<int>(first - tops.begin()) - 1);
        for (; row + 1 < static_cast<int>(tops.size()) && tops[row] < visible.maxY(); ++row)
            if (overlaps(tops[row], tops[row + 1], visible))
                wanted.push_back(IndexPath::forRow(row, section));
    }
    auto source = dataSource();
    // The callbacks passed here make a cell for a newly wanted path, reconfigure a cell already
    // held for a path, and return a cell that is no longer wanted to m_pool.
    m_cells.update(
        wanted,
        [&](const IndexPath& indexPath) {
            auto cell = source ? source->cellForRow(*this, indexPath) : nullptr;
            // With no data source, or one that returns no cell, a plain default cell fills the
            // row.
            if (!cell)
                cell = TableViewCell::make();
            configure(*cell, indexPath);
            cell->layoutIfNeeded();
            // Inserting at index 0 keeps cells beneath the supplementary, header and footer views,
            // which are added on top.
            insertSubview(cell, 0);
            if (auto watcher = delegate())
                watcher->willDisplayCell(*this, *cell, indexPath);
            return cell;
        },
        [&](TableViewCell& cell, const IndexPath& indexPath) { configure(cell, indexPath); },
        [&](const std::shared_ptr<TableViewCell>& cell) { m_pool.recycle(cell); });
}

void TableView::configure(TableViewCell& cell, const IndexPath& indexPath)
{
    const auto& tops = m_sections[indexPath.section].rowTops;
    cell.setFrame({ 0, tops[indexPath.row], bounds().width(), tops[indexPath.row + 1] - tops[indexPath.row] });
    // Selection comes from m_selected, so a reused cell shows its new row's state, not its last
    // row's.
    cell.setSelected(m_selected.contains(indexPath));
    cell.setEditing(m_editing);
    // The mark shows only while editing, with multiple selection during editing allowed, on rows
    // the data source lets be edited.
    cell.setShowsSelectionMark(m_editing && m_allowsMultipleSelectionDuringEditing && canEditRow(indexPath));
    cell.setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor, m_separatorInset);
}

void TableView::updateSupplementaryViews(const Rect& visible)
{
    std::vector<SupplementaryKey> wanted;
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const auto& geometry = m_sections[section];
        // Header and footer are tested separately; a zero-height one is never wanted.
        if (overlaps(geometry.headerTop, geometry.headerTop + geometry.headerHeight, visible))
            wanted.push_back({ section, false });
        if (overlaps(geometry.footerTop, geometry.bottom(), visible))
            wanted.push_back({ section, true });
    }
    auto watcher = delegate();
    auto frameOf = [&](const SupplementaryKey& key) {
        const auto& geometry = m_sections[key.section];
        return key.footer ? Rect { 0, geometry.footerTop, visible.width(), geometry.footerHeight }
                          : Rect { 0, geometry.headerTop, visible.width(), geometry.headerHeight };
    };
    m_supplementaryViews.update(
        wanted,
        [&](const SupplementaryKey& key) {
            std::shared_ptr<View> view;
            // With no delegate, or a delegate that returns no view, nothing is added for that key.
            if (watcher)
                view = key.footer ? watcher->viewForFooterInSection(*this, key.section)
                                  : watcher->viewForHeaderInSection(*this, key.section);
            if (view)
                addSubview(view);
            return view;
        },
        [&](View& view, const SupplementaryKey& key) { view.setFrame(frameOf(key)); },
        [](const std::shared_ptr<View>& view) { view->removeFromSuperview(); });
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    // A pending reload or geometry change is applied first, so the list matches the current data.
    layoutIfNeeded();
    return m_cells.views();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    return m_cells.keys();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath)
{
    layoutIfNeeded();
    return m_cells.find(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    // No layout runs here; the answer reflects the cells as last laid out.
    return m_cells.keyOf(cell);
}

// --- Selection and editing ---

bool TableView::canEditRow(const IndexPath& indexPath)
{
    auto source = dataSource();
    // Rows are editable with no data source, or when the data source gives no answer.
    return !source || source->canEditRow(*this, indexPath).value_or(true);
}

bool TableView::canSelectRow(const IndexPath& indexPath)
{
    // While editing, rows take taps only in the multiple-selection editing mode and only when
    // editable; otherwise allowsSelection decides.
    if (m_editing)
        return m_allowsMultipleSelectionDuringEditing && canEditRow(indexPath);
    return m_allowsSelection;
}

void TableView::selectRow(const IndexPath& indexPath, bool animated)
{
    // The range check also runs ensureData, so selection is tested against current geometry.
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    bool multiple = m_editing ? m_allowsMultipleSelectionDuringEditing : m_allowsMultipleSelection;
    if (!multiple) {
        // The loop walks a returned copy of the selection, so deselectRow can erase from
        // m_selected while it runs.
        for (const IndexPath& other : indexPathsForSelectedRows())
            if (other != indexPath)
                deselectRow(other, animated);
    }
    m_selected.insert(indexPath);
    // A row that is off screen only gets recorded; configure shows it when its cell appears.
    if (auto cell = m_cells.find(indexPath))
        cell->setSelected(true, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    m_selected.erase(indexPath);
    if (auto cell = m_cells.find(indexPath))
        cell->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    // The first entry in m_selected's order, when several rows are selected.
    return *m_selected.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return { m_selected.begin(), m_selected.end() };
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Every selected row is deselected whether editing starts or stops; cells get their new
    // editing state on the next layout.
    for (const IndexPath& indexPath : indexPathsForSelectedRows())
        deselectRow(indexPath, animated);
    setNeedsLayout();
}

void TableView::tapRow(const IndexPath& indexPath)
{
    auto keep = weak_from_this().lock();
    auto watcher = delegate();
    // While editing, taps reach here only when canSelectRow allowed them, which needs multiple
    // selection during editing, so editing counts as multiple.
    bool multiple = m_editing || m_allowsMultipleSelection;
    // A second tap on a selected row toggles it off and tells the delegate.
    if (multiple && m_selected.contains(indexPath)) {
        deselectRow(indexPath);
        if (watcher)
            watcher->didDeselectRow(*this, indexPath);
        return;
    }
    if (!multiple) {
        // Single selection: every other selected row is deselected and the delegate told about
        // each before the new row is selected.
        for (const IndexPath& other : indexPathsForSelectedRows()) {
            if (other == indexPath)
                continue;
            deselectRow(other);
            if (watcher)
                watcher->didDeselectRow(*this, other);
        }
    }
    selectRow(indexPath);
    if (watcher)
        watcher->didSelectRow(*this, indexPath);
}

// --- Touches: a finger that lands on a row and lifts there, without dragging, taps it ---

void TableView::touchBegan(const Touch& touch)
{
    // Each touch starts with no tracked cell, so a touch that returns early can never tap.
    m_touchedCell.reset();
    // A touch for which touchStoppedScrolling reports true picks no row.
    if (touchStoppedScrolling())
        return;
    auto indexPath = m_cells.keyUnder(touch, *this);
    if (!indexPath || !canSelectRow(*indexPath))
        return;
    auto cell = m_cells.find(*indexPath);
    m_touchedCell = cell;
    // While editing, the selection mark shows the state, so the cell is not highlighted.
    if (!m_editing)
        cell->setHighlighted(true);
}

void TableView::touchMoved(const Touch& touch)
{
    auto cell = m_touchedCell.lock();
    // Moving within the cell keeps it tracked; leaving it cancels the tap for good, even if the
    // finger comes back.
    if (!cell || cell->bounds().contains(touch.locationIn(*cell)))
        return;
    cell->setHighlighted(false);
    m_touchedCell.reset();
}

void TableView::touchEnded(const Touch&)
{
    auto cell = m_touchedCell.lock();
    m_touchedCell.reset();
    if (!cell)
        return;
    cell->setHighlighted(false);
    // A cell recycled since the touch began has no index path, so no row is tapped.
    if (auto indexPath = indexPathForCell(*cell))
        tapRow(*indexPath);
}

void TableView::touchCancelled(const Touch&)
{
    // A cancelled touch only clears the highlight; it never taps.
    if (auto cell = m_touchedCell.lock())
        cell->setHighlighted(false);
    m_touchedCell.reset();
}

} // namespace kit
