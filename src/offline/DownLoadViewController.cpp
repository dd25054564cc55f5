/*
 * Builds and drives the offline-cache list page. viewDidLoad makes the disk bar, the empty-list
 * view and the back button. Each appearance makes the page the download manager's delegate,
 * rereads the record file into m_loadListDataArray and reloads the rows. A one-record group draws
 * as an episode row; a larger group draws as a series row that pushes a series page, which is held
 * weakly in m_delegate. Manager reports are checked against the current groups, then go to the
 * episode row on screen or else to that series page.
 */
#include "src/offline/DownLoadViewController.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/browse/WellBeingJump.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadListActions.h"
#include "src/offline/DownloadRecords.h"
#include "src/offline/EpisodeRowState.h"
#include "src/offline/FinderTableViewCell.h"
#include "src/offline/FinderTableViewController.h"
#include "src/offline/OffLineTableViewCell.h"
#include "src/playback/PlayViewController.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/widgets/CellParts.h"
#include "src/widgets/ListEditMode.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/UIBarButtonItemKSB.h"
#include "src/widgets/WeakCall.h"

#include <cstdio>

namespace {

// 2^30 bytes, so the disk bar shows binary gigabytes: 1610612736 bytes print as 1.50.
constexpr double kBytesPerGigabyte = 1073741824.0;

std::string gigabytes(std::uint64_t bytes)
{
    char text[64];
    // Two decimals. The largest uint64 count gives about 17179869184.00, which fits the
    // 64-character buffer.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes) / kBytesPerGigabyte);
    return text;
}

} // namespace

void DownLoadViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    // A manager handed over with setMyDownLoadManage before the view loads is kept. Otherwise the
    // shared one is used, so m_manager is set before viewWillAppear dereferences it.
    if (!m_manager)
        m_manager = &DownLoadManage::DefaultManage();
    addMySubViews();
    setNivagtionView();
    // addBackGroundView sizes itself from tableview()'s frame, and UpdateTheInfoView writes into
    // m_diskInfo and m_diskProgress, so both run after addMySubViews.
    addBackGroundView();
    // The disk figures are read here only, once per load, not on each appearance.
    UpdateTheInfoView();
    // Opened while the launch still reads the list: it shows once read, with the edit bar if the
    // edit mode was entered meanwhile.
    m_listRead = DownloadRecords::store().onRead([this] {
        // The callback rereads the record file and reloads the rows, the same two steps
        // viewWillAppear takes.
        readList();
        reloadRows();
    });
}

void DownLoadViewController::setNivagtionView()
{
    setTitle("本地缓存");
    navigationItem()->setLeftBarButtonItem(
        UIBarButtonItemKSB::itemOfBackWithTarget(sharedFrom(this), &DownLoadViewController::popClick));
}

void DownLoadViewController::addMySubViews()
{
    // The disk bar, in the place of the edit bar while not editing.
    m_infoView = kit::View::make(bottomBarFrame());
    // The disk bar's children span the full width of the bottom bar frame.
    const double width = m_infoView->frame().width();
    m_infoView->setBackgroundColor(kit::Color::rgb(240, 240, 240));
    m_diskInfo = kit::Label::make(kit::Rect(0, 5, width, 20));
    m_diskInfo->setFont(kit::Font::system(14));
    m_diskInfo->setTextColor(ShellColors::offlineText());
    m_diskInfo->setTextAlignment(kit::TextAlignment::Center);
    // As thin as a progress bar is drawn, so three times as tall it lies under the text (28 to
    // 34 points down), not over its lower part.
    m_diskProgress = kit::ProgressView::make(kit::Rect(0, 30, width, kit::ProgressView::kBarHeight));
    m_diskProgress->setBackgroundColor(kit::Color::rgb(0, 145, 243));
    m_diskProgress->setTransform(kit::AffineTransform::makeScale(1, 3));
    m_infoView->addSubview(m_diskInfo);
    m_infoView->addSubview(m_diskProgress);

    addListViews(m_infoView);
    // Series rows are FinderTableViewCell; this registration lets cellForRow dequeue one by its
    // identifier.
    tableview()->registerCell(FinderTableViewCell::kReuseIdentifier,
        [] { return std::make_shared<FinderTableViewCell>(); });
}

void DownLoadViewController::editBarShown(bool shown)
{
    // The disk bar and the edit bar share one frame, so exactly one of them is visible.
    m_infoView->setHidden(shown);
}

void DownLoadViewController::addBackGroundView()
{
    m_backGroundView = kit::View::make(tableview()->frame());
    m_backGroundView->setBackgroundColor(kit::Color::whiteColor());
    // Centres an 80-point icon: on a 320-point table it starts at x 120 and ends at y 200, and the
    // hint below starts at y 215.
    m_backGroundImage = kit::ImageView::make(kit::Rect((tableview()->frame().width() - 80) / 2, 120, 80, 80));
    m_backGroundImage->setImage(kit::Image::named("下载记录"));
    m_backGroundImage->setContentMode(kit::ContentMode::AspectFit);
    m_backGroundImage->setUserInteractionEnabled(true);
    auto tap = kit::TapGestureRecognizer::make();
    tap->onAction = weakCall(sharedFrom(this), &DownLoadViewController::jumpToWellBeing);
    m_backGroundImage->addGestureRecognizer(tap);
    auto hint = kit::Label::make(kit::Rect(0, 215, tableview()->frame().width(), 20));
    hint->setText("还没有缓存的视频，点图标看看内部福利");
    hint->setFont(kit::Font::system(14));
    hint->setTextColor(ShellColors::offlineText());
    hint->setTextAlignment(kit::TextAlignment::Center);
    m_backGroundView->addSubview(m_backGroundImage);
    m_backGroundView->addSubview(hint);
    // Stays hidden until numberOfRowsInSection counts zero rows.
    m_backGroundView->setHidden(true);
    view()->addSubview(m_backGroundView);
}

void DownLoadViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    // Each appearance takes back the manager's delegate slot, which popClick clears.
    m_manager->setDelegate(std::weak_ptr<DownLoadManageDelegate>(sharedFrom(this)));
    // A series page opened earlier stops getting forwarded reports once this page is back.
    m_delegate.reset();
    // Rereading catches records that pages pushed from here changed or deleted.
    readList();
    reloadRows();
}

void DownLoadViewController::readList()
{
    m_loadListDataArray = FileManage::readLoadPlistFile(DownloadListActions::recordFilePath());
}

void DownLoadViewController::UpdateTheInfoView()
{
    const std::uint64_t total = FileManage::totalDiskSpace();
    const std::uint64_t free = FileManage::freeDiskSpace();
    m_diskInfo->setText(diskText(total, free));
    // Used fraction of the disk: a 64 GB total with 16 GB free gives 0.75. A zero total shows 0
    // rather than dividing by zero.
    m_diskProgress->setProgress(total == 0 ? 0 : 1 - static_cast<double>(free) / static_cast<double>(total));
}

std::string DownLoadViewController::diskText(std::uint64_t totalBytes, std::uint64_t freeBytes)
{
    // For example, 68719476736 and 17179869184 bytes give "手机 总空间 64.00GB / 剩余16.00GB".
    return "手机 总空间 " + gigabytes(totalBytes) + "GB / 剩余" + gigabytes(freeBytes) + "GB";
}

// The list

int DownLoadViewController::numberOfRowsInSection(kit::TableView&, int)
{
    const int rows = static_cast<int>(m_loadListDataArray.size());
    // Every reload passes through here, so the empty-list view shows exactly when there are no
    // rows.
    m_backGroundView->setHidden(rows > 0);
    return rows;
}

std::shared_ptr<kit::TableViewCell> DownLoadViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    // A row past the list, for example after a reread that shrank it, gets no cell.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_loadListDataArray.size())
        return nullptr;
    const kit::Array& group = m_loadListDataArray[static_cast<std::size_t>(indexPath.row)];
    // A one-record group is a single episode. Its cell gets this page as delegate, so its state
    // button reaches StopOrContinueLoad.
    if (group.size() == 1) {
        auto cell = std::static_pointer_cast<OffLineTableViewCell>(
            table.dequeueReusableCell(OffLineTableViewCell::kReuseIdentifier));
        cell->setDelegate(std::weak_ptr<OffLineTableViewCellDelegate>(sharedFrom(this)));
        cell->setDic(group.front());
        return cell;
    }
    auto cell = std::static_pointer_cast<FinderTableViewCell>(
        table.dequeueReusableCell(FinderTableViewCell::kReuseIdentifier));
    // A series row takes its poster and name from the group's first record.
    const kit::Value& first = group.front();
    CellParts::showPoster(cell->pictureImageView(), first[KSBDownloadRecord::Picture]);
    cell->NameLabel()->setText(first[KSBDownloadRecord::Name].stringValue());
    // A group of 3 records reads "共3个视频".
    cell->NumLabel()->setText("共" + std::to_string(group.size()) + "个视频");
    // The size is that of all the group's files together, converted by EpisodeRowState::megabytes.
    cell->FinderSizeLabel()->setText(std::to_string(EpisodeRowState::megabytes(
                                         static_cast<double>(FileManage::readFilesSizeByMovieIdInArray(group))))
        + "MB");
    return cell;
}

void DownLoadViewController::openRow(int row)
{
    auto navigation = navigationController();
    if (!navigation || row < 0 || static_cast<std::size_t>(row) >= m_loadListDataArray.size())
        return;
    const kit::Array& group = m_loadListDataArray[static_cast<std::size_t>(row)];
    if (group.size() == 1) {
        // A single episode opens the play page directly, with its category passed on.
        navigation->pushViewController(DownloadListActions::playPage(group.front(), true), true);
        return;
    }
    auto series = std::make_shared<FinderTableViewController>();
    // The series page gets the row index and that row's records.
    series->setWitchFinder(row);
    series->setFinderDataArray(group);
    // Held weakly, so the reports below reach this series page only while it is alive.
    m_delegate = series;
    navigation->pushViewController(series, true);
}

// The download manager's reports

bool DownLoadViewController::isRowOfList(const KSBDownloadKey& key) const
{
    // A key holds group, position and id. Only a non-negative group index inside the current list
    // passes, so a report keyed to a group this page no longer has is dropped.
    return !key.empty() && key[0].integerValue() >= 0 && DownloadKey::groupIndex(key) < m_loadListDataArray.size();
}

std::shared_ptr<OffLineTableViewCell> DownLoadViewController::episodeRowOnScreen(const KSBDownloadKey& key) const
{
    if (!isRowOfList(key))
        return nullptr;
    // The cast yields null for a series row at that index, which sends the report on to the series
    // page instead.
    return std::dynamic_pointer_cast<OffLineTableViewCell>(
        tableview()->cellForRow({ 0, static_cast<int>(DownloadKey::groupIndex(key)) }));
}

void DownLoadViewController::BeforeDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey&)
{
    // The record's sizes were just stored: every row, the series' sizes included, is drawn again.
    readList();
    reloadRows();
}

void DownLoadViewController::DuringDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, double progress,
    double currentFileSize, double totalFileSize, bool)
{
    if (!isRowOfList(key))
        return;
    // An episode row on screen draws the progress itself; otherwise the open series page, if any,
    // receives it.
    if (auto cell = episodeRowOnScreen(key))
        DownloadListActions::showProgress(*cell, progress, currentFileSize, totalFileSize);
    else if (auto series = m_delegate.lock())
        series->DuringLoadSendCurrentUserInfoArray(key, progress, currentFileSize, totalFileSize);
}

void DownLoadViewController::AfterDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, bool failFlag)
{
    if (!isRowOfList(key))
        return;
    if (auto cell = episodeRowOnScreen(key))
        DownloadListActions::showFinished(*cell, failFlag);
    else if (auto series = m_delegate.lock())
        series->AfterLoadSendCurrentUserInfoArray(key, failFlag);
}

void DownLoadViewController::FailDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key)
{
    if (!isRowOfList(key))
        return;
    const auto status = DownLoadManage::probeReachability();
    // Any status other than None counts as reachable: the row shows a failure then, and a pause
    // without a network.
    const bool reachable = status != kit::NetworkStatus::None;
    if (auto cell = episodeRowOnScreen(key))
        DownloadListActions::showFailed(*cell, reachable);
    else if (auto series = m_delegate.lock())
        series->FailLoadSendCurrentUserInfoArray(key, static_cast<int>(status));
    // The list is reread but no rows are reloaded, so the row keeps what showFailed drew.
    if (reachable)
        readList();
}

// The state button

void DownLoadViewController::StopOrContinueLoad(const kit::Value& record,
    const std::shared_ptr<OffLineTableViewCell>& cell)
{
    // On this page both "暂停" and "失败" rows queue again when tapped.
    DownloadListActions::stopOrContinue(record, *cell, DownloadListActions::Requeues::PausedAndFailed,
        [this](const kit::Value& episode) { requeue(episode); });
    // stopOrContinue has just changed the record's IsDownLoad, so the list is reread.
    readList();
}

void DownLoadViewController::requeue(const kit::Value& record)
{
    // This page is the sender; the record itself travels with the notification.
    kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, this, record);
}

// Edit mode

void DownLoadViewController::deleteSelectDataClick()
{
    std::vector<std::string> series;
    // Each selected series is named by its first record's movieId as decimal text, and
    // deleteRecords matches records on that same text.
    for (std::size_t row : selectedRows(m_loadListDataArray.size()))
        series.push_back(m_loadListDataArray[row].front()[KSBDownloadRecord::movieId].decimalText());
    // The downloads of the other series go on, queued again in their former order.
    DownloadListActions::deleteRecords(KSBDownloadRecord::movieId, series,
        [this](const kit::Value& record) { requeue(record); });
    // The table is reloaded from the reread list before enterTheEditClick runs.
    readList();
    tableview()->reloadData();
    enterTheEditClick();
}

void DownLoadViewController::jumpToWellBeing()
{
    WellBeingJump::jumpToWellBeing(sharedFrom(this));
}

void DownLoadViewController::popClick()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    // The slot is cleared only while it still points at this page, so a delegate set by another
    // page is kept.
    if (m_manager && m_manager->delegate().get() == this)
        m_manager->setDelegate({});
}
