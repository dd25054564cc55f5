#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/offline/OffLineTableViewCellDelegate.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/ListPage.h"

#include <memory>

namespace kit {
class View;
}

// What the two offline list pages (all series, one series) add to the list page: episode rows
// above the page's own bar along the bottom, over which the edit bar lies, and the state buttons
// of the rows. A tap that opens a row leaves it unselected. Main thread only.
class OfflineListPage : public ListPage, public OffLineTableViewCellDelegate {
public:
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

protected:
    OfflineListPage();
    // Where the page's bottom bar goes: under the table, in the edit bar's place.
    static kit::Rect bottomBarFrame();
    // Adds to the page's view the table (the episode row registered), then `bottomBar`, then the
    // edit mode.
    void addListViews(const std::shared_ptr<kit::View>& bottomBar);
};
