/*
 * Shows the favourites of the stored user id as a paged list, and lets the user choose rows and
 * delete them on the server. loadNewData restarts at page 1, loadMoreData asks for m_page, and a
 * reply is applied only while its generation and page still match. Entering editing detaches the
 * header and footer and shows a bar with select-all and delete; leaving it reattaches them and
 * clears the chosen rows. m_editDataAry holds row indexes into m_dataAry in the order they were
 * chosen.
 */
#include "src/personal/MineCollectController.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/personal/MineCollectCell.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/ListEditMode.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

namespace {

KSBNetInterface& api()
{
    return KSBNetInterface::startInterface();
}

std::string uid()
{
    return KSBsharedManger::startManger().Uid();
}

// Each selected favourite's video id (or third type), as decimal text, joined by commas in the order
// of selection.
std::string joined(const kit::Array& entries, const std::vector<int>& rows, bool thirdTypes)
{
    std::string text;
    // Example: rows {2, 0} whose videos have ids 7 and 3 give "7,3"; their third types come out in
    // the same order.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto video = KSBVideoInfoModel::initWithDict(entries[static_cast<std::size_t>(rows[k])]);
        if (k > 0)
            text += ',';
        text += (thirdTypes ? video->ThirdType() : video->movieId()).decimalText();
    }
    return text;
}

} // namespace

MineCollectController::MineCollectController()
    : ListPage(MineCollectCell::kRowHeight)
{
}

void MineCollectController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle("我的收藏");

    addTable();
    tableview()->setAllowsMultipleSelectionDuringEditing(true);
    tableview()->setSeparatorInset({ 0, 0, 0, 0 });

    // The empty-list label covers the whole view and stays hidden until a reply leaves the list
    // empty.
    auto empty = kit::Label::make(view()->bounds());
    empty->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    empty->setText("暂无收藏");
    empty->setTextAlignment(kit::TextAlignment::Center);
    empty->setTextColor(kit::Color::grayColor());
    empty->setHidden(true);
    m_backGroundView = empty;
    view()->addSubview(m_backGroundView);

    buildBarButton();
    buildEditBar();
    attachRefreshControls();
    m_header->beginRefreshing();
}

void MineCollectController::buildBarButton()
{
    m_deleteClickBut = ListEditMode::makeEditButton();
    m_deleteClickBut->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(sharedFrom(this), &MineCollectController::deleteClick));
    navigationItem()->setRightBarButtonItem(kit::BarButtonItem::make(m_deleteClickBut));
}

void MineCollectController::buildEditBar()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    const double width = screen.width();
    // The edit bar sits along the view's bottom: the screen height, less the 64 points of bars
    // above the view, less the bar's own height.
    m_editView = kit::View::make({ 0, screen.height() - 64 - kEditBarHeight, width, kEditBarHeight });
    m_editView->setBackgroundColor(kit::Color::whiteColor());
    m_editView->setHidden(true);

    auto page = sharedFrom(this);
    auto makeButton = [&](const kit::Rect& frame, const std::string& title, const kit::Color& colour,
                          void (MineCollectController::*action)()) {
        auto button = kit::Button::make(kit::Button::Type::Custom, frame);
        button->setTitle(title);
        button->setTitleColor(colour);
        button->addAction(kit::ControlEvent::TouchUpInside, weakCall(page, action));
        m_editView->addSubview(button);
        return button;
    };
    // Example: at width 375 "全选" spans 0 to 186.5, the divider sits at 187.5, and "删除" starts at
    // 188.5 with width 186.5.
    m_selectAllBtn = makeButton({ 0, 0, width / 2 - 1, kEditBarHeight }, "全选", kit::Color::rgb(150, 150, 150),
        &MineCollectController::selectAllBtnClick);
    auto divider = kit::View::make({ width / 2, 10, 1, 30 });
    divider->setBackgroundColor(ShellColors::accent());
    m_editView->addSubview(divider);
    m_deleteBtn = makeButton({ width / 2 + 1, 0, width / 2 - 1, kEditBarHeight }, "删除", kit::Color::redColor(),
        &MineCollectController::deleteBtnClick);
    view()->addSubview(m_editView);
}

void MineCollectController::attachRefreshControls()
{
    auto page = sharedFrom(this);
    // Only a missing control is made, so the repeated calls as editing ends, after every list
    // arrival too, never attach a second pair.
    if (!m_header)
        m_header = kit::RefreshControl::attachHeader(*tableview(), weakCall(page, &MineCollectController::loadNewData));
    if (!m_footer)
        m_footer = kit::RefreshControl::attachFooter(*tableview(),
            weakCall(page, &MineCollectController::loadMoreData));
}

void MineCollectController::setTableBottom(double bottom)
{
    const kit::Rect bounds = view()->bounds();
    const kit::Rect frame { 0, 0, bounds.width(), bounds.height() - bottom };
    // The frame is set only when it differs, so repeated calls with the same bottom leave the
    // table untouched.
    if (tableview()->frame() != frame)
        tableview()->setFrame(frame);
}

// Paging

void MineCollectController::loadNewData()
{
    // A header pull always starts over at page 1 under a new generation.
    startNewList();
    getDataResuse(m_page, Origin::Header);
}

void MineCollectController::loadMoreData()
{
    getDataResuse(m_page, Origin::Footer);
}

void MineCollectController::startNewList()
{
    m_page = 1;
    // Bumping the generation makes every reply still on its way stale.
    ++m_generation;
    // A later page still on its way belongs to the list being replaced.
    if (m_footer)
        m_footer->endRefreshing();
}

void MineCollectController::getDataResuse(std::int64_t page, Origin origin)
{
    // Every request gets a new number; only footer requests are remembered, so that a stale reply
    // can stop the footer only if it answers the latest footer request.
    const std::uint64_t request = ++m_requests;
    if (origin == Origin::Footer)
        m_footerRequest = request;
    const std::uint64_t generation = m_generation;
    auto keepAlive = sharedFrom(this);
    api().getCollectedVideoWithUid(uid(), "1", std::to_string(page),
        [keepAlive, page, generation, request](bool isSuccess, const kit::Value& reply,
            const std::optional<std::string>& message) {
            MineCollectController& self = *keepAlive;
            // Example: two footer pulls both ask for page 2; the first to arrive moves m_page to
            // 3, so the second fails the page check and is dropped. After a header pull, a page-2
            // reply fails the generation check.
            const bool current = generation == self.m_generation && page == self.m_page;
            if (!current) {
                if (request == self.m_footerRequest && self.m_footer)
                    self.m_footer->endRefreshing();
                return;
            }
            if (isSuccess)
                self.listArrived(reply);
            else
                self.listFailed(message);
        });
}

void MineCollectController::listArrived(const kit::Value& reply)
{
    const bool firstPage = m_page == 1;
    if (firstPage)
        m_dataAry.clear();
    // Entries come from Data.data; non-dictionaries are skipped, and a reply without that array
    // adds nothing.
    if (const kit::Array* entries = reply.at({ "Data", "data" }).asArray())
        for (const kit::Value& entry : *entries)
            if (entry.isDictionary())
                m_dataAry.push_back(entry);
    // Every arrival ends editing, which clears the chosen rows, since their indexes point into the
    // list being changed.
    leaveEditing();
    m_backGroundView->setHidden(!m_dataAry.empty());
    tableview()->reloadData();
    // After the reload, so that the list settles against its new size.
    if (firstPage && m_header)
        m_header->endRefreshing();
    else if (!firstPage && m_footer)
        m_footer->endRefreshing();
    // This is the next page to ask for: once page 1 arrives, loadMoreData asks for page 2.
    ++m_page;
}

void MineCollectController::listFailed(const std::optional<std::string>& message)
{
    // On failure the list and m_page stay as they were, so the next pull asks for the same page
    // again.
    showError(message.value_or(""));
    if (m_header)
        m_header->endRefreshing();
    if (m_footer)
        m_footer->endRefreshing();
}

// Editing

void MineCollectController::deleteClick()
{
    if (tableview()->isEditing())
        leaveEditing();
    else {
        tableview()->setEditing(true);
        editYes();
    }
}

void MineCollectController::editYes()
{
    // No refreshing or paging while rows are being chosen.
    for (const auto& control :
        { std::static_pointer_cast<kit::View>(m_header), std::static_pointer_cast<kit::View>(m_footer) })
        if (control)
            control->removeFromSuperview();
    // Both are dropped so that attachRefreshControls makes new ones when editing ends.
    m_header.reset();
    m_footer.reset();
    m_editView->setHidden(false);
    setTableBottom(kEditBarHeight);
    ListEditMode::showEditing(*m_deleteClickBut, true);
}

void MineCollectController::leaveEditing()
{
    tableview()->setEditing(false);
    editNo();
}

void MineCollectController::editNo()
{
    attachRefreshControls();
    m_editView->setHidden(true);
    setTableBottom(0);
    m_deleteBtn->setTitle("删除");
    ListEditMode::showEditing(*m_deleteClickBut, false);
    // Editing always ends with no rows chosen, so the next edit starts empty.
    m_editDataAry.clear();
}

void MineCollectController::showDeleteCount()
{
    // Example: with three rows chosen the title reads "删除(3)".
    m_deleteBtn->setTitle(
        m_editDataAry.empty() ? std::string("删除") : "删除(" + std::to_string(m_editDataAry.size()) + ")");
}

void MineCollectController::selectAllBtnClick()
{
    // Cleared first, so a second press does not count the rows twice.
    m_editDataAry.clear();
    const int rows = static_cast<int>(m_dataAry.size());
    for (int row = 0; row < rows; ++row) {
        tableview()->selectRow(kit::IndexPath::forRow(row, 0));
        m_editDataAry.push_back(row);
    }
    showDeleteCount();
}

void MineCollectController::deleteBtnClick()
{
    remove(m_editDataAry);
}

void MineCollectController::remove(const std::vector<int>& rows)
{
    // Nothing is sent when no row is chosen.
    if (rows.empty()) {
        showError("请选择视频!");
        return;
    }
    // Both lists in the order of selection, so that each id keeps its own third type.
    const std::string ids = joined(m_dataAry, rows, false);
    const std::string thirdTypes = joined(m_dataAry, rows, true);
    auto keepAlive = sharedFrom(this);
    api().getScoreCollectWithUid(uid(), ids, thirdTypes, "0", "1",
        [keepAlive](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            // A failed delete changes nothing here: editing and the chosen rows stay.
            if (!isSuccess)
                return;
            keepAlive->leaveEditing();
            showSuccess("删除成功!");
            // The list is rebuilt from page 1 under a new generation, so replies to earlier
            // requests are dropped.
            keepAlive->startNewList();
            keepAlive->getDataResuse(keepAlive->m_page, Origin::Direct);
        });
}

// Table

int MineCollectController::numberOfRowsInSection(kit::TableView&, int)
{
    return static_cast<int>(m_dataAry.size());
}

std::shared_ptr<kit::TableViewCell> MineCollectController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<MineCollectCell>(
        table.dequeueReusableCell(MineCollectCell::kReuseIdentifier));
    // A new row is made when none comes back for reuse or the one that comes back is not a
    // MineCollectCell.
    if (!cell)
        cell = std::make_shared<MineCollectCell>();
    cell->setVideo(m_dataAry[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void MineCollectController::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    if (!table.isEditing()) {
        ListPage::didSelectRow(table, indexPath);
        return;
    }
    // Rows are kept in the order tapped, and that order reaches the ids sent on delete.
    m_editDataAry.push_back(indexPath.row);
    showDeleteCount();
}

void MineCollectController::openRow(int row)
{
    auto shell = AppShell::shared();
    // An index outside the list opens nothing, but the table is still reloaded.
    if (shell && row >= 0 && static_cast<std::size_t>(row) < m_dataAry.size())
        shell->openPlayPage(KSBVideoInfoModel::initWithDict(m_dataAry[static_cast<std::size_t>(row)]),
            sharedFrom(this));
    tableview()->reloadData();
}

void MineCollectController::didDeselectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    if (!table.isEditing())
        return;
    // std::erase removes every occurrence of the index.
    std::erase(m_editDataAry, indexPath.row);
    showDeleteCount();
}
