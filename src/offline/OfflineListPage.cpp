/*
 * Places the offline list pages' parts: the table fills the screen above a 40-point bottom bar,
 * the episode row is registered for reuse, and the bottom bar is added before the edit mode so the
 * edit bar lies over it.
 */
#include "src/offline/OfflineListPage.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/offline/OffLineTableViewCell.h"
#include "src/widgets/ListEditMode.h"

namespace {

// Status bar and navigation bar above the page's view.
constexpr double kBarsAbove = 64;
constexpr double kBottomBarHeight = 40;

} // namespace

OfflineListPage::OfflineListPage()
    : ListPage(OffLineTableViewCell::kRowHeight)
{
}

kit::Rect OfflineListPage::bottomBarFrame()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    // Example: a 667-point-high screen puts the bar's top at 667 − 64 − 40 = 563, which is also
    // the table's height.
    return kit::Rect(0, screen.height() - kBarsAbove - kBottomBarHeight, screen.width(), kBottomBarHeight);
}

void OfflineListPage::addListViews(const std::shared_ptr<kit::View>& bottomBar)
{
    const kit::Rect bar = bottomBarFrame();
    addTable(kit::Rect(0, 0, bar.width(), bar.y()));
    tableview()->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    tableview()->registerCell(OffLineTableViewCell::kReuseIdentifier,
        [] { return std::make_shared<OffLineTableViewCell>(); });
    view()->addSubview(bottomBar);
    addEditMode();
}

void OfflineListPage::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    // While editing, the row keeps its selection; either way, the list page still handles the tap.
    if (!editMode()->isEditing())
        table.deselectRow(indexPath);
    ListPage::didSelectRow(table, indexPath);
}
