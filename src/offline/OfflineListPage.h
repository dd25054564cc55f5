#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/offline/OffLineTableViewCellDelegate.h"
#include "src/widgets/KSBBaseViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kit {
class TableView;
class View;
}
class ListEditMode;

// What the two offline list pages (all series, one series) share: a table of episode rows above
// the page's own bar along the bottom, the page its data source and delegate, and the edit mode
// over the table, whose bar lies over the bottom bar. While editing, taps select rows; otherwise a
// tap is undone and opens the row. Main thread only.
class OfflineListPage : public KSBBaseViewController,
                        public kit::TableViewDataSource,
                        public kit::TableViewDelegate,
                        public OffLineTableViewCellDelegate {
public:
    void allSelectOrCancelClick();
    // "删除": the page deletes the selected rows' records, reads the list again and leaves the
    // edit mode.
    virtual void deleteSelectDataClick() = 0;

    // The list.
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    void didDeselectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // What the tests and the automation driver read.
    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    const std::shared_ptr<ListEditMode>& editMode() const { return m_editMode; }

protected:
    // Where the page's bottom bar goes: under the table, in the edit bar's place.
    static kit::Rect bottomBarFrame();
    // Adds to the page's view the table (the episode row registered), then `bottomBar`, then the
    // edit mode.
    void addListViews(const std::shared_ptr<kit::View>& bottomBar);
    // The rows chosen in the edit mode, in the order chosen, leaving out any at or past `rowCount`.
    std::vector<std::size_t> selectedRows(std::size_t rowCount) const;

private:
    // A tap on a row while browsing.
    virtual void openRow(int row) = 0;
    // After every switch of the edit mode: whether its bar now shows.
    virtual void editBarShown(bool shown) = 0;

    std::shared_ptr<kit::TableView> m_tableview;
    std::shared_ptr<ListEditMode> m_editMode;
};
