// The personal page as the drawer's page: its header, its grid of items and what the items open.

#include "kit/ui/Screen.h"
#include "src/offline/DownLoadManage.h"
#include "src/personal/MineCollectionViewCell.h"
#include "src/personal/MineItemPages.h"
#include "src/personal/MineViewController.h"
#include "src/personal/UnreadMessages.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

void MineViewController::dataresult()
{
    // Built once: later calls keep the first list, even if the download setting has changed since.
    if (!m_data.empty())
        return;
    m_data = { MineItemPages::kRecent, MineItemPages::kFavourites, MineItemPages::kMessages, MineItemPages::kSettings };
    m_imgs = { "观看记录", "我的-我的收藏", "我的-系统消息", "我的-设置" };
    // With downloads enabled, the offline item and its picture go in at index 1 of both lists, so
    // titles and pictures stay paired index for index and the grid has five items instead of four.
    if (AppDefaults::isDownloadEnabled()) {
        m_data.insert(m_data.begin() + 1, MineItemPages::kOffline);
        m_imgs.insert(m_imgs.begin() + 1, "下载记录");
    }
}

void MineViewController::addSubViewTable()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    const double drawerWidth = screen.width() * 3 / 4;
    view()->setBackgroundColor(ShellColors::pageBackground());

    // The header spans the full screen width, while its heading is centred within the drawer's
    // width only.
    auto header = kit::View::make({ 0, 0, screen.width(), kHeaderHeight });
    header->setBackgroundColor(ShellColors::accent());
    auto heading = kit::Label::make({ 0, 20, drawerWidth, 44 });
    heading->setText(kHeading);
    heading->setTextAlignment(kit::TextAlignment::Center);
    heading->setFont(kit::Font::system(18));
    heading->setTextColor(kit::Color::whiteColor());
    header->addSubview(heading);
    view()->addSubview(header);

    auto layout = kit::CollectionViewFlowLayout::make();
    layout->setMinimumLineSpacing(kSpacing);
    layout->setMinimumInteritemSpacing(kSpacing);
    // Two columns across the drawer's width: on a 320-point screen the drawer is 240 wide and each
    // side is (240 - 3 * 15) / 2 = 97.5, which leaves 15 for the left inset, the gap and the right
    // inset.
    const double side = (drawerWidth - 3 * kSpacing) / 2;
    layout->setItemSize({ side, side });
    layout->setSectionInset({ kSpacing, kSpacing, kSpacing, kSpacing });
    // Under the header as under a tab page's navigation bar: the no-network bar at its top and the
    // grid below it.
    auto body = kit::View::make({ 0, kHeaderHeight, drawerWidth, screen.height() - kHeaderHeight });
    view()->addSubview(body);
    m_collectionview = kit::CollectionView::make(body->bounds(), layout);
    m_collectionview->setBackgroundColor(ShellColors::pageBackground());
    m_collectionview->setAlwaysBounceVertical(true);
    auto self = sharedFrom(this);
    m_collectionview->setDataSource(self);
    m_collectionview->setDelegate(self);
    m_collectionview->registerCell(MineCollectionViewCell::kIdentifier,
        [] { return std::make_shared<MineCollectionViewCell>(); });
    body->addSubview(m_collectionview);
    // The no-network bar is placed in the body and given the grid as the content it sits above;
    // its status is set afterwards in viewDidLoad and on each updateNet.
    m_bars.emplace(body);
    m_bars->setContentView(m_collectionview);
}

void MineViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    // Back on the drawer: the offline pages no longer follow the downloads; failures for want of a
    // network come here.
    auto& manager = DownLoadManage::DefaultManage();
    manager.setMinedelegate(sharedFrom(this));
    manager.setDelegate({});
    loadDataView();
}

void MineViewController::loadDataView()
{
    // Before addSubViewTable has built the grid there is nothing to reload.
    if (m_collectionview)
        m_collectionview->reloadData();
}

void MineViewController::updateMessge()
{
    loadDataView();
}

int MineViewController::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_data.size());
}

std::shared_ptr<kit::CollectionViewCell> MineViewController::cellForItem(kit::CollectionView& grid,
    const kit::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<MineCollectionViewCell>(
        grid.dequeueReusableCell(MineCollectionViewCell::kIdentifier));
    const auto item = static_cast<size_t>(indexPath.item());
    cell->imageview()->setImage(kit::Image::named(m_imgs.at(item)));
    cell->title()->setText(m_data.at(item));
    // Hidden first because a reused cell may still carry the dot from the messages item; only the
    // messages item can show it, and only when the unread count calls for a mark.
    cell->pageView()->setHidden(true);
    if (m_data[item] == MineItemPages::kMessages)
        cell->pageView()->setHidden(!UnreadMessages::showsMark(UnreadMessages::countForShowing()));
    return cell;
}

void MineViewController::didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    const auto item = static_cast<size_t>(indexPath.item());
    // Ignores a selection outside the list; pageFor may still give null, and nothing is pushed
    // unless there is both a page and the app shell.
    if (item >= m_data.size())
        return;
    auto page = MineItemPages::pageFor(m_data[item]);
    if (auto shell = AppShell::shared(); page && shell)
        shell->pushFromLeftPage(page);
}
