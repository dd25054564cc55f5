/*
 * Runs the live tab's table of category rows. `viewDidLoad` shows the categories cached in the
 * archive file and attaches a pull header whose action is `loadDatas`. Each reply replaces the
 * list, is written back to the file and reloads the table. Rows pair categories two by two through
 * `TwoTileRows`. A tile tap reaches `enterTheChannels`, which pushes the channel list.
 */
#include "src/live/TVLiveViewController.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/live/LiveListViewController.h"
#include "src/live/TVLiveClassTableViewCell.h"
#include "src/model/ListLimits.h"
#include "src/store/ArchiveFile.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/TwoTileRows.h"
#include "src/widgets/WeakCall.h"

void TVLiveViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setNavigtionView();

    m_tableView = kit::TableView::make(view()->bounds());
    m_tableView->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_tableView->setSeparatorInset({});
    // `sharedFrom` needs the controller to be owned by a `shared_ptr` before the view loads.
    auto self = sharedFrom(this);
    m_tableView->setDataSource(self);
    m_tableView->setDelegate(self);
    view()->addSubview(m_tableView);

    // The cached list shows before any request returns; when nothing can be read, the table starts
    // empty.
    if (auto cached = ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries))
        m_dataSource = std::move(*cached);
    // `weakCall` keeps the refresh header from holding the controller alive.
    m_refreshHeader = kit::RefreshControl::attachHeader(*m_tableView, weakCall(self, &TVLiveViewController::loadDatas));
    // Starting the refresh here sends the first request as the view loads, even when a cached list
    // is shown.
    m_refreshHeader->beginRefreshing();
}

void TVLiveViewController::setNavigtionView()
{
    m_header->setNavigtionView(shared_from_this());
}

void TVLiveViewController::getHotSearch()
{
    m_header->getHotSearch();
}

void TVLiveViewController::loadDatas()
{
    getHotSearch();
    KSBNetInterface::startInterface().getTVLiveWithUid(KSBsharedManger::startManger().Uid(), "1",
        pulledListReply(sharedFrom(this), &TVLiveViewController::categoriesArrived));
}

void TVLiveViewController::categoriesArrived(const kit::Value& reply)
{
    // At most `ListLimits::kCategories` (200) dictionaries are taken from "Data"/"data". The list
    // is stored before the reload, so the next launch shows what this reply gave.
    m_dataSource = TwoTileRows::dictionariesIn(reply.at({ "Data", "data" }), ListLimits::kCategories);
    ArchiveFile::store(ArchiveFile::kLiveFile, m_dataSource);
    m_tableView->reloadData();
}

void TVLiveViewController::enterTheChannels(const kit::Value& category)
{
    // With no navigation controller, a tile tap does nothing.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto channels = std::make_shared<LiveListViewController>();
    channels->setListModel(category);
    navigation->pushViewController(channels, true);
}

int TVLiveViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return TwoTileRows::rowCount(m_dataSource.size());
}

std::shared_ptr<kit::TableViewCell> TVLiveViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<TVLiveClassTableViewCell>(
        table.dequeueReusableCell(TVLiveClassTableViewCell::kReuseIdentifier));
    // A new cell is made only when none can be reused; it holds the controller weakly as its
    // delegate.
    if (!cell)
        cell = TVLiveClassTableViewCell::make(sharedFrom(this));
    cell->setPair(TwoTileRows::pairAt(m_dataSource, indexPath.row));
    return cell;
}

// Two tiles across the screen, each 6/5 as tall as it is wide.
std::optional<double> TVLiveViewController::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    // The 30 is the three 10-point margins of the tile layout. On a 375-wide screen: (375 − 30) ×
    // 0.5 = 172.5, then × 6 / 5 = 207.
    return (kit::Screen::main().bounds().width() - 30) * 0.5 * 6 / 5;
}

std::optional<double> TVLiveViewController::heightForHeaderInSection(kit::TableView&, int)
{
    // A 1-point header.
    return 1.0;
}
