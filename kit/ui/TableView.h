#pragma once

#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusePool.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/VisibleSet.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit {

// A vertical list of rows in sections, each section with an optional header and footer, the
// whole with an optional header and footer view. Only the rows on screen have cells: the data
// source makes them, mostly by dequeueReusableCell, and a cell that scrolls away goes back to
// the reuse pool of its identifier. The plain style sits on white; the grouped style on a grey
// ground, with room above and below each section.
//
// A tap on a row selects it and tells the delegate (the previous row is deselected first,
// unless several rows may be selected). While editing, rows show a selection mark and a tap
// toggles the row's selection, when multiple selection during editing is allowed (the
// select-and-delete lists); otherwise editing rows take no taps. reloadData asks the data
// source afresh, brings every cell back to the pool and clears the selection.
class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };

    static std::shared_ptr<TableView> make(const Rect& frame = {}, Style style = Style::Plain);
    explicit TableView(const Rect& frame = {}, Style style = Style::Plain);

    Style style() const { return m_style; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // Used where the delegate gives no height.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    // Above the first section (below the last), as tall as its frame, as wide as the table.
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    // How far the line under each row stays from the left and right edges.
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Cells
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    // A free cell of the identifier (prepared for reuse), else a new one when a maker is
    // registered, else nullptr (the page then makes its own).
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    void reloadData();

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // In the table's content coordinates; empty for a row that does not exist.
    Rect rectForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAt(Point point);
    // What is on screen now, in row order (a pending layout runs first).
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row on screen; nullptr otherwise.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);

    // Selection
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return m_allowsMultipleSelectionDuringEditing; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) { m_allowsMultipleSelectionDuringEditing = allows; }
    // From code: the delegate is not told; the table does not scroll.
    void selectRow(const IndexPath& indexPath, bool animated = false);
    void deselectRow(const IndexPath& indexPath, bool animated = false);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // Editing: entering or leaving clears the selection.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    static constexpr double kDefaultRowHeight = 44;
    // The grouped style's room above and below each section unless set.
    static constexpr double kGroupedSectionSpacing = 10;

protected:
    void layoutSubviews() override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    struct SectionGeometry {
        double headerTop { 0 };
        double headerHeight { 0 };
        // Row r spans rowTops[r] to rowTops[r + 1].
        std::vector<double> rowTops;
        double footerTop { 0 };
        double footerHeight { 0 };
        double bottom() const { return footerTop + footerHeight; }
    };
    struct SupplementaryKey {
        int section { 0 };
        bool footer { false };
        friend auto operator<=>(const SupplementaryKey&, const SupplementaryKey&) = default;
    };

    // Asks the data source afresh when a reload is pending: counts and heights, then the
    // content size; every cell goes back to the pool.
    void ensureData();
    void computeGeometry();
    void recycleEverything();
    void updateVisibleViews();
    void updateVisibleCells(const Rect& visible);
    void updateSupplementaryViews(const Rect& visible);
    void configure(TableViewCell& cell, const IndexPath& indexPath);
    bool canEditRow(const IndexPath& indexPath);
    bool canSelectRow(const IndexPath& indexPath);
    void tapRow(const IndexPath& indexPath);
    void markTableChanged();

    Style m_style { Style::Plain };
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight { kDefaultRowHeight };
    double m_sectionHeaderHeight { 0 };
    double m_sectionFooterHeight { 0 };
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    SeparatorStyle m_separatorStyle { SeparatorStyle::SingleLine };
    Color m_separatorColor { Color::rgb(200, 199, 204) };
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };

    ReusePool m_pool;
    bool m_needsReload { true };
    bool m_needsGeometry { true };
    bool m_updating { false };
    std::vector<SectionGeometry> m_sections;
    VisibleSet<IndexPath, TableViewCell> m_cells;
    VisibleSet<SupplementaryKey, View> m_supplementaryViews;

    bool m_allowsSelection { true };
    bool m_allowsMultipleSelection { false };
    bool m_allowsMultipleSelectionDuringEditing { false };
    std::set<IndexPath> m_selected;
    bool m_editing { false };
    std::weak_ptr<TableViewCell> m_touchedCell;
};

} // namespace kit
