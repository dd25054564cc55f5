/*
 * Shows a category's channels two to a row and opens the player. viewDidLoad builds the table,
 * attaches a pull header whose action is loadListData, and starts a refresh. The reply goes to
 * channelsArrived, which swaps in a new shared array and reloads. Data source calls read that
 * array through TwoTileRows, and a tapped tile pushes a LivePlayViewController holding the channel
 * and the current array.
 */
#include "src/live/LiveListViewController.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/NavigationController.h"
#include "src/api/KSBNetInterface.h"
#include "src/live/LiveListTableViewCell.h"
#include "src/live/LivePlayViewController.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/TwoTileRows.h"
#include "src/widgets/WeakCall.h"

void LiveListViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(m_listModel["Name"].decimalText());

    m_tableview = kit::TableView::make(view()->bounds());
    m_tableview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    auto self = sharedFrom(this);
    m_tableview->setDataSource(self);
    m_tableview->setDelegate(self);
    view()->addSubview(m_tableview);

    m_refreshHeader = kit::RefreshControl::attachHeader(*m_tableview,
        weakCall(self, &LiveListViewController::loadListData));
    m_refreshHeader->beginRefreshing();
}

// A failed request ends the refresh too and says why, so the list can be pulled again.
void LiveListViewController::loadListData()
{
    KSBNetInterface::startInterface().getTVLiveListWithUid(KSBsharedManger::startManger().Uid(),
        m_listModel["Id"].decimalText(), "1",
        pulledListReply(sharedFrom(this), &LiveListViewController::channelsArrived));
}

void LiveListViewController::channelsArrived(const kit::Value& reply)
{
    m_listDataSource = std::make_shared<const kit::Array>(TwoTileRows::dictionariesIn(reply.at({ "Data", "data" })));
    m_tableview->setSeparatorColor(kit::Color::clearColor());
    m_tableview->reloadData();
}

void LiveListViewController::playTheLiveWithDictionary(const kit::Value& channel)
{
    auto navigation = navigationController();
    // Without a navigation controller, the tap opens nothing.
    if (!navigation)
        return;
    auto player = std::make_shared<LivePlayViewController>();
    player->setModelDic(channel);
    // The player is handed the list this page is showing at the moment of the tap.
    player->setListArray(m_listDataSource);
    navigation->pushViewController(player, true);
}

int LiveListViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return TwoTileRows::rowCount(m_listDataSource->size());
}

std::shared_ptr<kit::TableViewCell> LiveListViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LiveListTableViewCell>(
        table.dequeueReusableCell(LiveListTableViewCell::kReuseIdentifier));
    // A new cell takes this page as its tap delegate; reused cells keep the delegate they were
    // made with.
    if (!cell)
        cell = LiveListTableViewCell::make(sharedFrom(this));
    // Each row shows the pair of channels TwoTileRows finds for its index.
    cell->setPair(TwoTileRows::pairAt(*m_listDataSource, indexPath.row));
    return cell;
}

std::optional<double> LiveListViewController::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    return kRowHeight;
}

std::optional<double> LiveListViewController::heightForHeaderInSection(kit::TableView&, int)
{
    return 1.0;
}

std::optional<double> LiveListViewController::heightForFooterInSection(kit::TableView&, int)
{
    return 1.0;
}
