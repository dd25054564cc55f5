#include "src/offline/OfflineListPage.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/offline/OffLineTableViewCell.h"
#include "src/widgets/ListEditMode.h"
#include "src/widgets/WeakCall.h"

namespace {

// Status bar and navigation bar above the page's view.
constexpr double kBarsAbove = 64;
constexpr double kBottomBarHeight = 40;

} // namespace

kit::Rect OfflineListPage::bottomBarFrame()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    return kit::Rect(0, screen.height() - kBarsAbove - kBottomBarHeight, screen.width(), kBottomBarHeight);
}

void OfflineListPage::addListViews(const std::shared_ptr<kit::View>& bottomBar)
{
    const kit::Rect bar = bottomBarFrame();
    m_tableview = kit::TableView::make(kit::Rect(0, 0, bar.width(), bar.y()));
    m_tableview->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_tableview->registerCell(OffLineTableViewCell::kReuseIdentifier, [] { return OffLineTableViewCell::make(); });
    auto page = sharedFrom(this);
    m_tableview->setDataSource(std::weak_ptr<kit::TableViewDataSource>(page));
    m_tableview->setDelegate(std::weak_ptr<kit::TableViewDelegate>(page));
    view()->addSubview(m_tableview);
    view()->addSubview(bottomBar);

    m_editMode = ListEditMode::make(m_tableview, *view());
    m_editMode->onDelete = weakCall(page, &OfflineListPage::deleteSelectDataClick);
    m_editMode->onBarShown = [weak = std::weak_ptr(page)](bool shown) {
        if (auto page = weak.lock())
            page->editBarShown(shown);
    };
}

std::vector<std::size_t> OfflineListPage::selectedRows(std::size_t rowCount) const
{
    std::vector<std::size_t> rows;
    for (const kit::IndexPath& indexPath : m_editMode->editDataArray())
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rowCount)
            rows.push_back(static_cast<std::size_t>(indexPath.row));
    return rows;
}

void OfflineListPage::allSelectOrCancelClick()
{
    m_editMode->allSelectOrCancelClick();
}

std::optional<double> OfflineListPage::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    return OffLineTableViewCell::kRowHeight;
}

std::optional<double> OfflineListPage::heightForHeaderInSection(kit::TableView&, int)
{
    return 0.1;
}

void OfflineListPage::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    if (m_editMode->rowSelected(indexPath))
        return;
    table.deselectRow(indexPath);
    openRow(indexPath.row);
}

void OfflineListPage::didDeselectRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    m_editMode->rowDeselected(indexPath);
}
