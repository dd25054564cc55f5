/*
 * Builds the shared poster grid page. On load it sets its title, fills its view with a
 * three-column collection view and attaches the refresh header. It then lets subclasses add their
 * controls and starts the first refresh. videosIn turns a reply into a video array, and showVideos
 * stores and shows it. The data source and tap handling read that same array, building a video
 * model per item.
 */
#include "src/browse/PosterGridPage.h"

#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/browse/PosterGrid.h"
#include "src/widgets/WeakCall.h"

void PosterGridPage::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(m_titleStr);
    ViewsSub();
}

void PosterGridPage::ViewsSub()
{
    m_collectionview = kit::CollectionView::make(view()->bounds(), PosterGrid::layout(PosterGrid::threeColumnItem()));
    m_collectionview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_collectionview->setBackgroundColor(kit::Color::whiteColor());
    m_collectionview->setAlwaysBounceVertical(true);
    m_collectionview->registerCell(KSBRecommendCollectionCell::kReuseIdentifier,
        [] { return std::make_shared<KSBRecommendCollectionCell>(); });
    auto self = sharedFrom(this);
    m_collectionview->setDataSource(self);
    m_collectionview->setDelegate(self);
    view()->addSubview(m_collectionview);

    std::weak_ptr<PosterGridPage> weak = self;
    // The header holds the page only weakly, so the grid it belongs to does not keep the page
    // alive, and a pull after the page is gone does nothing.
    m_refreshHeader = kit::RefreshControl::attachHeader(*m_collectionview, [weak] {
        if (auto page = weak.lock())
            page->loadNewData();
    });
    // Subclass controls such as the footer go in before the refresh begins, so they exist when the
    // first reply arrives.
    addControls();
    m_refreshHeader->beginRefreshing();
}

kit::Array PosterGridPage::videosIn(const kit::Value& reply)
{
    // A reply with no array at that path yields an empty list, which still replaces or extends the
    // grid as asked.
    const kit::Array* videos = reply.at({ "Data", "data" }).asArray();
    return videos ? *videos : kit::Array {};
}

void PosterGridPage::showVideos(kit::Array videos, bool replace)
{
    // The first batch, or a replace, starts a fresh array; otherwise the new videos go after the
    // ones shown.
    if (!m_dataAry || replace)
        m_dataAry = kit::Array {};
    m_dataAry->insert(m_dataAry->end(), std::make_move_iterator(videos.begin()), std::make_move_iterator(videos.end()));
    m_collectionview->reloadData();
}

int PosterGridPage::numberOfItemsInSection(kit::CollectionView&, int)
{
    return m_dataAry ? static_cast<int>(m_dataAry->size()) : 0;
}

std::shared_ptr<kit::CollectionViewCell> PosterGridPage::cellForItem(kit::CollectionView& grid,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<KSBRecommendCollectionCell>(
        grid.dequeueReusableCell(KSBRecommendCollectionCell::kReuseIdentifier));
    // Before any reply there is no data and the cell comes back unfilled; the item count is zero
    // then.
    if (cell && m_dataAry)
        cell->collectionView()->setDataVideoInfoWithInfo(
            KSBVideoInfoModel::initWithDict((*m_dataAry)[indexPath.item()]));
    return cell;
}

void PosterGridPage::didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    // A tap outside the current list opens nothing; for example, when a refresh has shortened it.
    if (!m_dataAry || indexPath.item() < 0 || static_cast<std::size_t>(indexPath.item()) >= m_dataAry->size())
        return;
    openVideo(KSBVideoInfoModel::initWithDict((*m_dataAry)[indexPath.item()]));
}
