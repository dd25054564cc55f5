/*
 * Shows one series' download records as episode rows. The records first come from the
 * offline-cache page. readSeries later reloads them from the record file by the series' movie id,
 * and also updates the group index that report keys are compared with. Download reports reach a
 * row through rowOnScreen. Pausing, continuing and deleting go through DownloadListActions, and
 * requeued records go to DownLoadManage, whose completion rereads the series and redraws the list.
 */
#include "src/offline/FinderTableViewController.h"

#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadListActions.h"
#include "src/offline/LoadMoreViewController.h"
#include "src/offline/OffLineTableViewCell.h"
#include "src/playback/PlayViewController.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/widgets/ListEditMode.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

void FinderTableViewController::setFinderDataArray(kit::Array records)
{
    // The first record's movie id is kept because readSeries finds the series by it; an empty
    // array leaves the former id in place.
    m_finderDataArray = std::move(records);
    if (!m_finderDataArray.empty())
        m_movieId = m_finderDataArray.front()[KSBDownloadRecord::movieId].decimalText();
}

void FinderTableViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    addMySubViews();
    if (!m_finderDataArray.empty())
        setTitle(m_finderDataArray.front()[KSBDownloadRecord::Name].stringValue());
}

void FinderTableViewController::addMySubViews()
{
    m_loadMoreMoviesView = kit::View::make(bottomBarFrame());
    const double width = m_loadMoreMoviesView->frame().width();
    m_loadMoreMoviesView->setBackgroundColor(kit::Color::whiteColor());
    // The button starts at 10% of the bar's width and spans 80%, so it is centred; for a 375-point
    // bar it runs from 37.5 to 337.5.
    auto more = kit::Button::make(kit::Button::Type::System, kit::Rect(0.1 * width, 1, 0.8 * width, 38));
    more->layer().setBorderWidth(1);
    more->layer().setBorderColor(ShellColors::accent());
    more->setBackgroundColor(kit::Color::whiteColor().withAlpha(0.6));
    more->setTitle("下载更多剧集");
    more->setTitleColor(ShellColors::accent());
    more->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(sharedFrom(this), &FinderTableViewController::LoadMoreButtonClick));
    m_loadMoreMoviesView->addSubview(more);
    addListViews(m_loadMoreMoviesView);
}

void FinderTableViewController::editBarShown(bool)
{
    // "下载更多剧集" gives way for as long as the list is editing, even an empty list without the bar.
    m_loadMoreMoviesView->setHidden(editMode()->isEditing());
}

void FinderTableViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    // The records are read again on every appearance, so records changed while the page was
    // covered are shown.
    readSeries();
    tableview()->reloadData();
}

void FinderTableViewController::readSeries()
{
    // Found by the series' id rather than its place, which a delete elsewhere may have moved.
    const auto groups = FileManage::readLoadPlistFile(DownloadListActions::recordFilePath());
    // Groups are compared by their first record's movie id; an empty group never matches.
    auto group = std::find_if(groups.begin(), groups.end(), [this](const kit::Array& records) {
        return !records.empty() && records.front()[KSBDownloadRecord::movieId].decimalText() == m_movieId;
    });
    if (group == groups.end()) {
        // When the series is gone from the file the list becomes empty, and m_witchFinder keeps
        // its former value.
        m_finderDataArray.clear();
        return;
    }
    // The group's current position replaces the one set by the offline-cache page, so report keys
    // are matched against where the series now stands.
    m_witchFinder = group - groups.begin();
    m_finderDataArray = *group;
}

// The list

int FinderTableViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return static_cast<int>(m_finderDataArray.size());
}

std::shared_ptr<kit::TableViewCell> FinderTableViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    // Rows past the end of the records, which a reread may have shortened, get no cell.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_finderDataArray.size())
        return nullptr;
    auto cell = std::static_pointer_cast<OffLineTableViewCell>(
        table.dequeueReusableCell(OffLineTableViewCell::kReuseIdentifier));
    // The delegate is set again on every reuse, so a recycled cell reports its state button to
    // this page.
    cell->setDelegate(std::weak_ptr<OffLineTableViewCellDelegate>(sharedFrom(this)));
    cell->setDic(m_finderDataArray[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void FinderTableViewController::openRow(int row)
{
    auto navigation = navigationController();
    if (!navigation || row < 0 || static_cast<std::size_t>(row) >= m_finderDataArray.size())
        return;
    navigation->pushViewController(
        DownloadListActions::playPage(m_finderDataArray[static_cast<std::size_t>(row)], false), true);
}

// Reports on the series' episodes

bool FinderTableViewController::isOfThisSeries(const KSBDownloadKey& key) const
{
    // Only the key's group index is compared; an empty key belongs to no series.
    return !key.empty() && key[0].integerValue() == m_witchFinder;
}

std::shared_ptr<OffLineTableViewCell> FinderTableViewController::rowOnScreen(const KSBDownloadKey& key) const
{
    // The negative check is needed because recordIndex clamps a negative index to 0, which would
    // otherwise point at the first row.
    if (!isOfThisSeries(key) || key.size() < 2 || key[1].integerValue() < 0
        || DownloadKey::recordIndex(key) >= m_finderDataArray.size())
        return nullptr;
    return std::dynamic_pointer_cast<OffLineTableViewCell>(
        tableview()->cellForRow({ 0, static_cast<int>(DownloadKey::recordIndex(key)) }));
}

void FinderTableViewController::DuringLoadSendCurrentUserInfoArray(const KSBDownloadKey& key, double progress,
    double currentFileSize, double totalFileSize)
{
    if (auto cell = rowOnScreen(key))
        DownloadListActions::showProgress(*cell, progress, currentFileSize, totalFileSize);
}

void FinderTableViewController::AfterLoadSendCurrentUserInfoArray(const KSBDownloadKey& key, bool failFlag)
{
    if (!isOfThisSeries(key))
        return;
    if (auto cell = rowOnScreen(key))
        DownloadListActions::showFinished(*cell, failFlag);
    // After a finish or failure the series is reread, so the next redraw shows the state stored in
    // the file; the list itself is not reloaded here.
    readSeries();
}

void FinderTableViewController::FailLoadSendCurrentUserInfoArray(const KSBDownloadKey& key, int stateNet)
{
    if (auto cell = rowOnScreen(key))
        DownloadListActions::showFailed(*cell, stateNet != 0);
}

// The state button

void FinderTableViewController::StopOrContinueLoad(const kit::Value& record,
    const std::shared_ptr<OffLineTableViewCell>& cell)
{
    // The callback requeues episodes through addToCurrentLoadListByDic, the same path this page
    // uses for a single record.
    DownloadListActions::stopOrContinue(record, *cell, DownloadListActions::Requeues::Paused,
        [this](const kit::Value& episode) { addToCurrentLoadListByDic(episode); });
    readSeries();
}

void FinderTableViewController::addToCurrentLoadListByDic(kit::Value record)
{
    std::weak_ptr<FinderTableViewController> weak = sharedFrom(this);
    // The queue is created before the record is added. The completion holds the page weakly, so a
    // closed page is not kept alive and nothing is redrawn.
    DownLoadManage::DefaultManage().createQuue();
    DownLoadManage::DefaultManage().addToCurrentLoadListByDic(std::move(record),
        [weak](const std::optional<KSBDownloadKey>&) {
            if (auto page = weak.lock()) {
                page->readSeries();
                page->tableview()->reloadData();
            }
        });
}

// Edit mode

void FinderTableViewController::finderNavDeleteClick()
{
    enterTheEditClick();
}

void FinderTableViewController::deleteSelectDataClick()
{
    std::vector<std::string> episodes;
    // Ids are collected before anything is deleted, since row positions change once records go.
    for (std::size_t row : selectedRows(m_finderDataArray.size()))
        episodes.push_back(m_finderDataArray[row][KSBDownloadRecord::Id].decimalText());
    if (!episodes.empty()) {
        showLoading();
        DownloadListActions::deleteRecords(KSBDownloadRecord::Id, episodes,
            [this](const kit::Value& record) { addToCurrentLoadListByDic(record); });
        // The loading indicator is shown and hidden around the delete call only; the reread below
        // happens after it is hidden.
        hiddenLoading();
    }
    readSeries();
    tableview()->reloadData();
    enterTheEditClick();
    // The page closes when fewer than two episodes remain, including when the series vanished from
    // the file and the list is empty.
    if (m_finderDataArray.size() < 2)
        if (auto navigation = navigationController())
            navigation->popViewController(true);
}

void FinderTableViewController::LoadMoreButtonClick()
{
    auto navigation = navigationController();
    if (!navigation || m_finderDataArray.empty())
        return;
    const kit::Value& first = m_finderDataArray.front();
    auto model = std::make_shared<KSBVideoInfoModel>();
    model->setThirdType(first[KSBDownloadRecord::thirdType]);
    model->setMovieId(first[KSBDownloadRecord::movieId]);
    model->setCanSave(first[KSBDownloadRecord::CanSave].boolValue());
    model->setName(first[KSBDownloadRecord::Name]);
    auto page = std::make_shared<LoadMoreViewController>();
    // The poster is passed on only when the record's picture value holds data.
    if (const kit::Data* picture = first[KSBDownloadRecord::Picture].asData())
        page->setImagedata(*picture);
    page->setModel(model);
    navigation->pushViewController(page, true);
}
