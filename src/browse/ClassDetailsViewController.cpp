/*
 * Drives a category's poster grid through a chain of requests. viewDidLoad adds the filter button
 * and asks for the years; the years' reply asks for the child categories; that reply builds the
 * grid, the three filter rows and the refresh controls, then starts the first refresh. Each list
 * request carries its PageCounter request to the reply, so listArrived and listFailed can tell the
 * reply the list still waits for from a stale one, and end only the matching refresh control.
 * setPanelOpen alone lays out the rows and the grid, and it records the panel state even before
 * the rows exist.
 */
#include "src/browse/ClassDetailsViewController.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/browse/PosterGrid.h"
#include "src/browse/RateTheAppGate.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/model/ListLimits.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/TwoTileRows.h"
#include "src/widgets/WeakCall.h"

namespace {

constexpr const char* kOpenTitle = "筛选";
constexpr const char* kCloseTitle = "取消";
// Every row is exactly one segmented control high, so the rows and the grid stack without gaps.
constexpr double kRowHeight = KSBSengmentedControl::kHeight;

std::vector<kit::Color> rowColors()
{
    return { ShellColors::accent(), ShellColors::accent(), kit::Color::whiteColor(), kit::Color::whiteColor() };
}

std::string uid()
{
    return KSBsharedManger::startManger().Uid();
}

} // namespace

void ClassDetailsViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(m_titile);
    ViewsSub();
}

void ClassDetailsViewController::ViewsSub()
{
    m_btn = kit::Button::make(kit::Button::Type::Custom, { 0, 0, 40, 40 });
    m_btn->setTitle(kOpenTitle, kit::ControlState::Normal);
    m_btn->setTitleColor(kit::Color::whiteColor(), kit::ControlState::Normal);
    m_btn->setTitleColor(kit::Color::grayColor(), kit::ControlState::Highlighted);
    m_btn->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(sharedFrom(this), &ClassDetailsViewController::rightClick));
    navigationItem()->setRightBarButtonItem(kit::BarButtonItem::make(m_btn));
    // The chain of requests starts here; nothing in the grid exists until both filter lists have
    // arrived.
    getYearData();
}

void ClassDetailsViewController::getYearData()
{
    KSBNetInterface::startInterface().getYearListWithUid(uid(), "1",
        replyOrError(sharedFrom(this), [](ClassDetailsViewController& page, const kit::Value& reply) {
            // At most ListLimits::kFilterEntries years are kept. Only after they arrive are the
            // child categories asked for.
            page.m_yearAry = TwoTileRows::dictionariesIn(reply["Data"], ListLimits::kFilterEntries);
            page.getDataFirstChildType();
        }));
}

void ClassDetailsViewController::getDataFirstChildType()
{
    KSBNetInterface::startInterface().getFirstChildTypeWithUid(uid(), m_id.decimalText(), "1",
        replyOrError(sharedFrom(this), [](ClassDetailsViewController& page, const kit::Value& reply) {
            page.m_speciesAry = TwoTileRows::dictionariesIn(reply.at({ "Data", "data" }), ListLimits::kFilterEntries);
            page.getaddView();
            // beginRefreshing runs the header's action, loadNewData, which asks for page 1 of the
            // filter set just above.
            page.m_refreshHeader->beginRefreshing();
        }));
}

void ClassDetailsViewController::getaddView()
{
    // The grid starts with the three-column item size. settleColumns may swap the layout once the
    // first list reply arrives.
    m_collectionview = kit::CollectionView::make(view()->bounds(), PosterGrid::layout(PosterGrid::threeColumnItem()));
    m_collectionview->setBackgroundColor(kit::Color::whiteColor());
    m_collectionview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_collectionview->registerCell(KSBRecommendCollectionCell::kReuseIdentifier,
        [] { return std::make_shared<KSBRecommendCollectionCell>(); });
    auto self = sharedFrom(this);
    m_collectionview->setDataSource(self);
    m_collectionview->setDelegate(self);
    view()->addSubview(m_collectionview);
    m_refreshHeader = kit::RefreshControl::attachHeader(*m_collectionview,
        weakCall(self, &ClassDetailsViewController::loadNewData));
    m_refreshFooter = kit::RefreshControl::attachFooter(*m_collectionview,
        weakCall(self, &ClassDetailsViewController::loadMoreData));

    // The child-category and year rows use 60-point buttons and sit at y 0 and one row height. The
    // order row uses 70-point buttons; its y of 0 is only provisional, because setPanelOpen moves
    // it below.
    m_sengmented1 = makeRow(0, ClassFilter::titlesOf(m_speciesAry), 60);
    m_sengmentedYear = makeRow(kRowHeight, ClassFilter::titlesOf(m_yearAry), 60);
    m_sengmented2 = makeRow(0, ClassFilter::orderTitles(), 70);
    // An empty list gives an empty id for its part of the filter.
    m_filter = ClassFilter::firstOf(m_speciesAry, m_yearAry);
    // The button may have been tapped while the lists were on their way.
    setPanelOpen(m_panelOpen);
}

std::shared_ptr<KSBSengmentedControl> ClassDetailsViewController::makeRow(double y,
    const std::vector<std::string>& titles, double btnWidth)
{
    auto row = KSBSengmentedControl::make(0, y, kit::Screen::main().bounds().width(), titles, 14, false, btnWidth,
        rowColors(), std::static_pointer_cast<KSBSengmentedControlDelegate>(sharedFrom(this)));
    row->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth);
    view()->addSubview(row);
    return row;
}

void ClassDetailsViewController::rightClick()
{
    // The panel state is read back from the button's title: while it reads "筛选" the panel is
    // closed, so the tap opens it.
    setPanelOpen(m_btn->title(kit::ControlState::Normal) == kOpenTitle);
}

// Open: the child-category and year rows, the order row under them, the grid under the three.
// Closed: the order row alone over the grid.
void ClassDetailsViewController::setPanelOpen(bool open)
{
    m_panelOpen = open;
    // The title changes at once, even before the lists arrive, so a second tap reads the new
    // state.
    m_btn->setTitle(open ? kCloseTitle : kOpenTitle, kit::ControlState::Normal);
    // Before the lists arrive, only the state is kept; getaddView applies it once the rows exist.
    if (!m_collectionview)
        return;
    const kit::Rect bounds = view()->bounds();
    m_sengmented1->setHidden(!open);
    m_sengmentedYear->setHidden(!open);
    // With row height h and a view 600 points high, the open panel puts the order row at 2h and
    // the grid at 3h, 600 − 3h high; the closed panel puts the grid at h.
    const double orderY = open ? 2 * kRowHeight : 0;
    m_sengmented2->setFrame({ 0, orderY, bounds.width(), kRowHeight });
    const double gridY = orderY + kRowHeight;
    // On a view shorter than the rows, the height is clamped to 0 rather than going negative.
    m_collectionview->setFrame({ 0, gridY, bounds.width(), std::max(0.0, bounds.height() - gridY) });
}

void ClassDetailsViewController::hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control)
{
    // Rows are told apart by identity. A control that is not one of the three is ignored and
    // nothing reloads.
    if (&control == m_sengmented1.get())
        m_filter.choose(ClassFilter::Row::Species, index, m_speciesAry, m_yearAry);
    else if (&control == m_sengmentedYear.get())
        m_filter.choose(ClassFilter::Row::Year, index, m_speciesAry, m_yearAry);
    else if (&control == m_sengmented2.get())
        m_filter.choose(ClassFilter::Row::Order, index, m_speciesAry, m_yearAry);
    else
        return;
    reloadFromPageOne();
}

// The header runs its action only when it is not refreshing yet; a refresh under way is
// superseded by a new one, whose generation drops the older replies.
void ClassDetailsViewController::reloadFromPageOne()
{
    // beginRefreshing would do nothing while a refresh is under way, so the load is started
    // directly and its newer generation supersedes the older one.
    if (m_refreshHeader->isRefreshing())
        loadNewData();
    else
        m_refreshHeader->beginRefreshing();
}

void ClassDetailsViewController::loadNewData()
{
    getdataClassVideoWithPage({ m_pages.restart(), false });
}

void ClassDetailsViewController::loadMoreData()
{
    // next() only reads the counter; the page advances only when listArrived accepts a reply. Two
    // pulls before a reply therefore ask for the same page, and accepts() turns the second away.
    getdataClassVideoWithPage({ m_pages.next(), true });
}

void ClassDetailsViewController::getdataClassVideoWithPage(ListRequest request)
{
    // The page number goes out as decimal text and the filter parts go out exactly as ClassFilter
    // holds them.
    KSBNetInterface::startInterface().getVideoListWithUid(uid(), std::to_string(request.page.page), m_filter.Species(),
        m_filter.NewHot(), m_filter.yearId(), "1",
        whilePageLives(sharedFrom(this),
            [request](ClassDetailsViewController& page, bool isSuccess, const kit::Value& reply,
                const std::optional<std::string>& message) {
                // A failure without a message reaches showError as an empty text.
                if (isSuccess)
                    page.listArrived(request, reply);
                else
                    page.listFailed(request, message.value_or(""));
            }));
}

// Page 1 replaces the list, later pages append; a reply the list does not wait for (an older
// filter's, a page already shown) only ends its refresh control.
void ClassDetailsViewController::listArrived(const ListRequest& request, const kit::Value& reply)
{
    if (m_pages.accepts(request.page)) {
        m_pages.advance();
        // The old list is cleared only once a page-1 reply is accepted, so a stale or failed
        // refresh leaves the shown posters in place.
        if (request.page.page == 1)
            m_dataAry.clear();
        // Unlike the filter lists, list pages are appended without a cap.
        for (kit::Value& entry : TwoTileRows::dictionariesIn(reply.at({ "Data", "data" })))
            m_dataAry.push_back(std::move(entry));
        // m_columnbool stays true only until the first accepted reply.
        if (m_columnbool)
            settleColumns(reply["Data"]);
        m_collectionview->reloadData();
    }
    endRefreshing(request);
}

void ClassDetailsViewController::listFailed(const ListRequest& request, const std::string& message)
{
    // A failure for a superseded request shows no error; it only ends its own control.
    if (!isCurrent(request))
        return endRefreshing(request);
    showError(message);
    m_refreshHeader->endRefreshing();
    m_refreshFooter->endRefreshing();
}

// A refresh from page 1 that was superseded leaves the header to the newer one.
void ClassDetailsViewController::endRefreshing(const ListRequest& request)
{
    // The footer ends for every load-more reply, current or not. The header ends only for the
    // current generation's refresh.
    if (request.more)
        m_refreshFooter->endRefreshing();
    else if (isCurrent(request))
        m_refreshHeader->endRefreshing();
}

bool ClassDetailsViewController::isCurrent(const ListRequest& request) const
{
    // A request is current while its generation matches the one the counter would hand out next,
    // so a restart makes every earlier request stale.
    return request.page.generation == m_pages.next().generation;
}

// Two columns when the first reply asks for them; three otherwise, whatever later replies say.
void ClassDetailsViewController::settleColumns(const kit::Value& data)
{
    // The flag is cleared first, so later replies never reach here again.
    m_columnbool = false;
    // Any value but 2 — absent, 1 or 4 — gives three columns.
    m_column = data["Column"].integerValue() == 2 ? 2 : 3;
    m_collectionview->setCollectionViewLayout(PosterGrid::layout(itemSize()));
}

kit::Size ClassDetailsViewController::itemSize() const
{
    return m_column == 2 ? PosterGrid::twoColumnItem() : PosterGrid::threeColumnItem();
}

int ClassDetailsViewController::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_dataAry.size());
}

std::shared_ptr<kit::CollectionViewCell> ClassDetailsViewController::cellForItem(kit::CollectionView& grid,
    const kit::IndexPath& indexPath)
{
    // The cast relies on the factory registered in getaddView producing only
    // KSBRecommendCollectionCell.
    auto cell = std::static_pointer_cast<KSBRecommendCollectionCell>(
        grid.dequeueReusableCell(KSBRecommendCollectionCell::kReuseIdentifier));
    const kit::Size item = itemSize();
    // The frame is set on every dequeue, since a reused cell may have been sized for the column
    // count in force before settleColumns.
    cell->collectionView()->setFrameView({ 0, 0, item.width, item.height });
    cell->collectionView()->setDataVideoInfoWithInfo(
        KSBVideoInfoModel::initWithDict(m_dataAry[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

void ClassDetailsViewController::didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    // Rows outside the list are ignored.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_dataAry.size())
        return;
    RateTheAppGate::openDirectly(KSBVideoInfoModel::initWithDict(m_dataAry[static_cast<std::size_t>(indexPath.row)]),
        shared_from_this());
}

void ClassDetailsViewController::scrollViewWillBeginDragging(kit::ScrollView& scrollView)
{
    // The offset at the start of each drag is the baseline, and m_ofscoll arms the one close that
    // the drag may cause.
    m_offy = scrollView.contentOffset().y;
    m_ofscoll = true;
}

// Once per drag: carried more than 100 points on, the grid closes an open panel.
void ClassDetailsViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // For example, a drag starting at offset 50 closes the panel once the grid passes 150 (151 −
    // 50 = 101 > 100); exactly 150 does not. After that the flag stays down until the next drag.
    if (!m_ofscoll || scrollView.contentOffset().y - m_offy <= kCollapseDistance)
        return;
    m_ofscoll = false;
    if (m_panelOpen)
        setPanelOpen(false);
}
