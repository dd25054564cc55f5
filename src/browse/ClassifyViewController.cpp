/*
 * Runs the category tab. viewDidLoad builds the no-network bars, registers the page for network
 * changes, attaches the header and builds the grid. The grid first shows the categories read from
 * the channel file, then starts a refresh. Each refresh fetches the categories and the hot terms
 * in parallel; a category reply replaces the list, is stored back to the same file and reloads the
 * grid.
 */
#include "src/browse/ClassifyViewController.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/KSBClassHeeaderCollectionViewCell.h"
#include "src/model/ListLimits.h"
#include "src/store/ArchiveFile.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/TwoTileRows.h"
#include "src/widgets/WeakCall.h"

namespace {

// Three square cards to a row; the 4 spare points fall between them.
std::shared_ptr<kit::CollectionViewFlowLayout> categoryLayout()
{
    // On a 375-point-wide screen each card is (375 − 4) / 3 ≈ 123.67 points square, so three cards
    // take 371 points.
    const double side = (kit::Screen::main().bounds().width() - 4) / 3;
    auto layout = kit::CollectionViewFlowLayout::make();
    layout->setItemSize({ side, side });
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    return layout;
}

} // namespace

void ClassifyViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    auto self = sharedFrom(this);
    // The bars are built on the page's view and start from the network status already known,
    // before any change is reported.
    m_bars.emplace(view());
    m_bars->setNetworkStatus(KSBsharedManger::startManger().NetworkStatus());
    // Without a shell the page is never told of network changes and keeps the first status.
    if (auto shell = AppShell::shared())
        shell->setKNetdelegateClass(self);
    m_header->setNavigtionView(self);
    addSubViewTable();
}

void ClassifyViewController::addSubViewTable()
{
    // A missing or unreadable file leaves the list empty until the first reply.
    if (auto cached = ArchiveFile::readList(ArchiveFile::kChannelFile, ArchiveFile::Elements::Dictionaries))
        m_dataClass = std::move(*cached);
    view()->setBackgroundColor(ShellColors::pageBackground());
    m_collectionViewOne = kit::CollectionView::make(view()->bounds(), categoryLayout());
    m_collectionViewOne->setBackgroundColor(ShellColors::pageBackground());
    m_collectionViewOne->setAutoresizingMask(
        kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_collectionViewOne->registerCell(KSBClassHeeaderCollectionViewCell::kReuseIdentifier,
        [] { return std::make_shared<KSBClassHeeaderCollectionViewCell>(); });
    auto self = sharedFrom(this);
    m_collectionViewOne->setDataSource(self);
    m_collectionViewOne->setDelegate(self);
    view()->addSubview(m_collectionViewOne);
    // The bars come to the front whenever they show; the grid always begins under them.
    m_bars->setContentView(m_collectionViewOne);

    m_refreshHeader = kit::RefreshControl::attachHeader(*m_collectionViewOne,
        weakCall(self, &ClassifyViewController::loadNewData));
    // This runs loadNewData through the header's action, so the saved list is replaced as soon as
    // the server answers.
    m_refreshHeader->beginRefreshing();
}

void ClassifyViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    m_header->pageWillAppear();
}

void ClassifyViewController::updateNet(KSBNetworkStatus status)
{
    // A change may be reported before the view loads; the bars do not exist yet and the change is
    // dropped.
    if (m_bars)
        m_bars->setNetworkStatus(status);
}

void ClassifyViewController::loadNewData()
{
    getchannel();
    m_header->getHotSearch();
}

void ClassifyViewController::getchannel()
{
    KSBNetInterface::startInterface().getClassWithUid(KSBsharedManger::startManger().Uid(), "1",
        pulledListReply(sharedFrom(this), &ClassifyViewController::categoriesArrived));
}

void ClassifyViewController::categoriesArrived(const kit::Value& reply)
{
    // At most ListLimits::kCategories entries are kept. The new list replaces the old one whole,
    // including the one read from the file.
    m_dataClass = TwoTileRows::dictionariesIn(reply.at({ "Data", "data" }), ListLimits::kCategories);
    // The file gets the list as just capped, so the next launch shows exactly what is on screen
    // now.
    ArchiveFile::store(ArchiveFile::kChannelFile, m_dataClass);
    m_collectionViewOne->reloadData();
}

int ClassifyViewController::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_dataClass.size());
}

std::shared_ptr<kit::CollectionViewCell> ClassifyViewController::cellForItem(kit::CollectionView& grid,
    const kit::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<KSBClassHeeaderCollectionViewCell>(
        grid.dequeueReusableCell(KSBClassHeeaderCollectionViewCell::kReuseIdentifier));
    cell->setCategory(m_dataClass[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void ClassifyViewController::didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    auto navigation = navigationController();
    // Nothing opens without a navigation controller or for a row outside the list.
    if (!navigation || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_dataClass.size())
        return;
    const kit::Value& category = m_dataClass[static_cast<std::size_t>(indexPath.row)];
    auto grid = std::make_shared<ClassDetailsViewController>();
    // The name goes in as text and the id as the raw value; the grid page turns the id into
    // decimal text when it sends it.
    grid->setTitile(category["Name"].stringValue());
    grid->setId(category["Id"]);
    navigation->pushViewController(grid, true);
}
