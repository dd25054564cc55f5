#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/widgets/KSBBaseViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kit {
class TableView;
}
class ListEditMode;

// The base of the list pages (offline cache, a series' cache, watch history, favourites): one
// table of rows of one height under a section header of 0.1 points, the page its data source and
// delegate. A page that deletes its records with `ListEditMode` adds it over the table: while
// editing, taps select rows and "删除" calls `deleteSelectDataClick`; otherwise a tap opens the row.
// Main thread only.
class ListPage : public KSBBaseViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // The edit mode's edit button and "全选".
    void enterTheEditClick();
    void allSelectOrCancelClick();
    // The edit mode's "删除": the page deletes the selected rows' records, reads the list again
    // and leaves the edit mode.
    virtual void deleteSelectDataClick() { }

    // The list.
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    void didDeselectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // What the tests and the automation driver read; the edit mode is empty on a page without one.
    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    const std::shared_ptr<ListEditMode>& editMode() const { return m_editMode; }

protected:
    explicit ListPage(double rowHeight);

    // Adds the table to the page's view: filling it, or at `frame`.
    void addTable();
    void addTable(const kit::Rect& frame);
    // Adds the edit mode over the table (its bar on top of the page's view so far) and its edit
    // button on the right of the navigation bar.
    void addEditMode();
    // Reloads the table's rows, the edit mode's bar following them (rows read after the mode was
    // entered bring the bar).
    void reloadRows();
    // The rows chosen in the edit mode, in the order chosen, leaving out any at or past `rowCount`.
    std::vector<std::size_t> selectedRows(std::size_t rowCount) const;

private:
    // A tap on a row while browsing.
    virtual void openRow(int row) = 0;
    // After every switch of the edit mode: whether its bar now shows.
    virtual void editBarShown(bool) { }

    double m_rowHeight;
    std::shared_ptr<kit::TableView> m_tableview;
    std::shared_ptr<ListEditMode> m_editMode;
};
