#pragma once

#include "kit/base/Value.h"
#include "src/offline/DownLoadViewControllerDelegate.h"
#include "src/offline/OfflineListPage.h"

#include <memory>
#include <string>

namespace kit {
class View;
}
class OffLineTableViewCell;

// The offline cache of one series, opened from its row on the offline-cache page: one episode row
// per download record of the series, with its state and progress. An episode plays (offline when
// finished), a download pauses or continues, episodes are deleted in the edit mode, and
// "下载更多剧集" opens the batch-download page of the series. The offline-cache page passes on the
// download reports of the series' episodes. Main thread only.
class FinderTableViewController final : public OfflineListPage, public DownLoadViewControllerDelegate {
public:
    // Inputs, set by the offline-cache page before the push: the series' group in the grouped
    // record list and its records.
    std::int64_t witchFinder() const { return m_witchFinder; }
    void setWitchFinder(std::int64_t group) { m_witchFinder = group; }
    const kit::Array& finderDataArray() const { return m_finderDataArray; }
    void setFinderDataArray(kit::Array records);

    // The reports on the series' episodes.
    void DuringLoadSendCurrentUserInfoArray(const KSBDownloadKey& key, double progress, double currentFileSize,
        double totalFileSize) override;
    void AfterLoadSendCurrentUserInfoArray(const KSBDownloadKey& key, bool failFlag) override;
    void FailLoadSendCurrentUserInfoArray(const KSBDownloadKey& key, int stateNet) override;
    void StopOrContinueLoad(const kit::Value& record, const std::shared_ptr<OffLineTableViewCell>& cell) override;

    void finderNavDeleteClick();
    // Deletes the selected episodes, their records and files; the other queued downloads are
    // queued again in their former order. Fewer than two episodes left closes the page.
    void deleteSelectDataClick() override;
    void LoadMoreButtonClick();
    // Queues the record as the "SendUrl" intake does, then draws the list again.
    void addToCurrentLoadListByDic(kit::Value record);

    // The list.
    int numberOfRowsInSection(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // What the tests and the automation driver read.
    const std::shared_ptr<kit::View>& LoadMoreMoviesView() const { return m_loadMoreMoviesView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addMySubViews();
    // The series' records afresh from the file, found by the series' id.
    void readSeries();
    bool isOfThisSeries(const KSBDownloadKey& key) const;
    std::shared_ptr<OffLineTableViewCell> rowOnScreen(const KSBDownloadKey& key) const;
    void openRow(int row) override;
    void editBarShown(bool shown) override;

    std::int64_t m_witchFinder { 0 };
    kit::Array m_finderDataArray;
    std::string m_movieId;

    std::shared_ptr<kit::View> m_loadMoreMoviesView;
};
