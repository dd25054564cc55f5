/*
 * Shows the watch history, read from its file in the caches folder, as a list, with an empty-state
 * picture whose tap leads to the wellbeing page. The list is read again on view load, each time
 * the view is about to appear, when either record store finishes its read, and after a deletion. A
 * row tap resumes the play page at the recorded episode and position. A row's download button
 * posts the record as "SendUrl", and deletion removes the selected records by id.
 */
#include "src/personal/RecentViewController.h"

#include "kit/base/AppFolders.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/browse/WellBeingJump.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/model/VideoTypeModel.h"
#include "src/personal/RecentlyTableViewCell.h"
#include "src/playback/PlayViewController.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/RecordStore.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/CellParts.h"
#include "src/widgets/WeakCall.h"

#include <vector>

namespace {

std::filesystem::path historyPath()
{
    return kit::AppFolders::caches() / KSBHistoryRecord::fileName;
}

std::filesystem::path downloadListPath()
{
    return kit::AppFolders::caches() / KSBDownloadRecord::fileName;
}

} // namespace

RecentViewController::RecentViewController()
    : ListPage(RecentlyTableViewCell::kRowHeight)
{
}

void RecentViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    addTable();
    readRecords();
    setNivagtionView();
    // Runs after readRecords, because the empty state starts hidden only when the list just read
    // has rows.
    addBackGroundView();
    // Opened while the launch still reads the history or the download list: shown again once read,
    // with the edit bar if the edit mode was entered meanwhile.
    auto readAgain = [this] {
        readRecords();
        reloadRows();
    };
    m_recordsRead = { RecordStore::at(historyPath()).onRead(readAgain),
        RecordStore::at(downloadListPath()).onRead(readAgain) };
}

void RecentViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    // The play page may have written a record, and a queued download hides a button, while away.
    readRecords();
    reloadRows();
}

void RecentViewController::readRecords()
{
    // Replaces the whole list with the file's current contents; reloading the rows is left to the
    // caller.
    m_historyListDataArray = FileManage::readPlistFile(historyPath());
}

void RecentViewController::setNivagtionView()
{
    setTitle("最近观看");
    addEditMode();
}

void RecentViewController::addBackGroundView()
{
    m_backGroundView = kit::View::make(view()->bounds());
    m_backGroundView->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_backGroundView->setBackgroundColor(kit::Color::whiteColor());
    // Shown only while the history is empty; numberOfRowsInSection keeps this in step on every
    // reload.
    m_backGroundView->setHidden(!m_historyListDataArray.empty());
    m_backGroundImage = kit::ImageView::make(kit::Image::named("最近-观看记录-初始状态背景图"));
    const kit::Rect bounds = view()->bounds();
    // A 160-point square, 100 points from the top and centred across: on a 320-wide view its x is
    // (320 - 160) / 2 = 80, and the flexible margins keep it centred when the width changes.
    m_backGroundImage->setFrame({ (bounds.width() - 160) / 2, 100, 160, 160 });
    m_backGroundImage->setContentMode(kit::ContentMode::AspectFit);
    m_backGroundImage->setAutoresizingMask(
        kit::AutoresizingMask::FlexibleLeftMargin | kit::AutoresizingMask::FlexibleRightMargin);
    m_backGroundImage->setUserInteractionEnabled(true);
    auto tap = kit::TapGestureRecognizer::make();
    tap->onAction = weakCall(sharedFrom(this), &RecentViewController::jumpToWellBeing);
    m_backGroundImage->addGestureRecognizer(tap);
    m_backGroundView->addSubview(m_backGroundImage);
    // Under the edit bar, which stays reachable over an empty list.
    view()->insertSubview(m_backGroundView, 1);
}

void RecentViewController::jumpToWellBeing()
{
    WellBeingJump::jumpToWellBeing(sharedFrom(this));
}

std::string RecentViewController::timeFormatted(std::int64_t seconds)
{
    // Uses the play page's formatter, so the list shows times the same way the player does.
    return PlayViewController::timeFormatted(seconds);
}

// Table

int RecentViewController::numberOfRowsInSection(kit::TableView&, int)
{
    // Updates the empty state as a side effect each time the table asks for its row count.
    if (m_backGroundView)
        m_backGroundView->setHidden(!m_historyListDataArray.empty());
    return static_cast<int>(m_historyListDataArray.size());
}

std::shared_ptr<kit::TableViewCell> RecentViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<RecentlyTableViewCell>(
        table.dequeueReusableCell(RecentlyTableViewCell::kReuseIdentifier));
    // A new cell, given this page, is made when the table has none to reuse.
    if (!cell)
        cell = RecentlyTableViewCell::make(sharedFrom(this));
    const kit::Value& record = m_historyListDataArray[static_cast<std::size_t>(indexPath.row)];
    cell->setRecentDic(record);
    CellParts::showPoster(cell->pictureImageView(), record[KSBHistoryRecord::Picture]);
    cell->nameLael()->setText(record[KSBHistoryRecord::Name].decimalText());
    // The record keeps the position in milliseconds; integer division by 1000 gives seconds, so
    // 95500 is shown as 95 seconds formatted.
    cell->timeLabel()->setText(timeFormatted(record[KSBHistoryRecord::CurrentTime].integerValue() / 1000));
    // A one-episode video needs no episode label.
    if (record[KSBHistoryRecord::TotalNum].integerValue() != 1)
        cell->numberLabel()->setText(record[KSBHistoryRecord::Tag].decimalText());
    const std::string idText = record[KSBHistoryRecord::Id].decimalText();
    // The button hides when the id is non-empty and already in the download list; a record with no
    // id always shows it.
    cell->recentLoadButton()->setHidden(!idText.empty() && FileManage::checkTheId(idText, downloadListPath()));
    return cell;
}

void RecentViewController::openRow(int row)
{
    auto shell = AppShell::shared();
    // Nothing opens without the app shell, or for a row outside the list.
    if (!shell || row < 0 || static_cast<std::size_t>(row) >= m_historyListDataArray.size())
        return;
    const kit::Value& record = m_historyListDataArray[static_cast<std::size_t>(row)];
    auto model = std::make_shared<KSBVideoInfoModel>();
    auto category = std::make_shared<VideoTypeModel>();
    category->setDataVideoType(record[KSBHistoryRecord::VideoType]);
    model->setVideoType(category);
    model->setThirdType(record[KSBHistoryRecord::thirdType]);
    model->setMovieId(record[KSBHistoryRecord::movieId]);
    model->setCanSave(record[KSBHistoryRecord::CanSave].boolValue());
    model->setName(record[KSBHistoryRecord::Name]);

    PageRouter::Resume resume {
        .episode = KSBHistoryRecord::episodeNumber(record[KSBHistoryRecord::whichNum]) - 1,
        .milliseconds = KSBHistoryRecord::resumePosition(record[KSBHistoryRecord::CurrentTime]),
        .poster = std::nullopt,
    };
    // The poster is passed on only when the record holds picture data; otherwise it stays nullopt.
    if (const kit::Data* poster = record[KSBHistoryRecord::Picture].asData())
        resume.poster = *poster;
    shell->resumePlayPage(model, std::move(resume), shared_from_this());
}

// Downloads and deletion

void RecentViewController::LoadRecentWatch(kit::Value record, RecentlyTableViewCell& cell)
{
    // The row may show another record by now; the next display hides the right button anyway. The
    // same episode may have been written anew meanwhile, its id now a number, now text.
    const std::string idText = record[KSBHistoryRecord::Id].decimalText();
    if (!idText.empty() && cell.recentDic()[KSBHistoryRecord::Id].decimalText() == idText)
        cell.recentLoadButton()->setHidden(true);
    // Drops the watch times and marks the record queued and unfinished, which turns the history
    // record into a download record before it is posted.
    record.remove(KSBHistoryRecord::TotalTime);
    record.remove(KSBHistoryRecord::CurrentTime);
    record.set(KSBDownloadRecord::IsDownLoad, kit::Value(true));
    record.set(KSBDownloadRecord::IsFinish, kit::Value(false));
    // Posted with this page as sender; the personal page, as the taker of "SendUrl", hands the
    // record to the download manager.
    kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, this, std::move(record));
}

void RecentViewController::deleteSelectDataClick()
{
    // By "Id", in the file as it is now: the play page may have written a newer record meanwhile.
    std::vector<std::string> ids;
    // Each selected row, within the list's current size, adds its record's id as text.
    for (std::size_t row : selectedRows(m_historyListDataArray.size()))
        ids.push_back(m_historyListDataArray[row][KSBHistoryRecord::Id].decimalText());
    if (!ids.empty())
        FileManage::deleteRecordsWithIds(ids, historyPath());
    // The list is read again and the table reloaded whether or not anything was selected, and then
    // enterTheEditClick runs.
    readRecords();
    tableview()->reloadData();
    enterTheEditClick();
}
