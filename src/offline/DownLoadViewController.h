#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "src/offline/DownLoadManageDelegate.h"
#include "src/offline/DownLoadViewControllerDelegate.h"
#include "src/offline/OfflineListPage.h"
#include "src/store/FileManage.h"

#include <memory>

namespace kit {
class ImageView;
class Label;
class ProgressView;
class View;
} // namespace kit
class DownLoadManage;
class OffLineTableViewCell;

// The offline-cache page "本地缓存": every download of the record file, one row per series. A
// series with one episode shows as an episode row with its state, progress and state button
// (pause, continue, retry); one with several opens the series cache page. While it or a page it
// pushed is on screen it follows the download manager's reports, passing those of a series' episodes
// on to the open series page. Series are deleted in the edit mode; the disk bar shows the device's
// space; an empty list offers the way to the "内部福利" section. Main thread only.
class DownLoadViewController final : public OfflineListPage, public DownLoadManageDelegate {
public:
    // Handed over by the personal page before the push.
    void setMyDownLoadManage(DownLoadManage& manager) { m_manager = &manager; }
    // The open series page, told of its episodes' downloads.
    std::shared_ptr<DownLoadViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<DownLoadViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The download manager's reports.
    void BeforeDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) override;
    void AfterDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, bool failFlag) override;
    void DuringDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, double progress,
        double currentFileSize, double totalFileSize, bool failFlag) override;
    void FailDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) override;
    // An episode row's state button.
    void StopOrContinueLoad(const kit::Value& record, const std::shared_ptr<OffLineTableViewCell>& cell) override;

    // Deletes the selected series: their records and files; the other downloads that were queued
    // are queued again in their former order.
    void deleteSelectDataClick() override;
    void jumpToWellBeing();
    void popClick();
    void UpdateTheInfoView();
    // "手机 总空间 %@GB / 剩余%@GB" of two byte counts.
    static std::string diskText(std::uint64_t totalBytes, std::uint64_t freeBytes);

    // The list.
    int numberOfRowsInSection(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // What the tests and the automation driver read.
    const FileManage::RecordGroups& loadListDataArray() const { return m_loadListDataArray; }
    const std::shared_ptr<kit::View>& BackGroundView() const { return m_backGroundView; }
    const std::shared_ptr<kit::View>& infoView() const { return m_infoView; }
    const std::shared_ptr<kit::Label>& diskInfo() const { return m_diskInfo; }
    const std::shared_ptr<kit::ProgressView>& diskProgress() const { return m_diskProgress; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setNivagtionView();
    void addMySubViews();
    void addBackGroundView();
    void readList();
    bool isRowOfList(const KSBDownloadKey& key) const;
    // The episode row at the key's row, when one is on screen there.
    std::shared_ptr<OffLineTableViewCell> episodeRowOnScreen(const KSBDownloadKey& key) const;
    void openRow(int row) override;
    void editBarShown(bool shown) override;
    // Queues the record again through the personal page's "SendUrl" intake.
    void requeue(const kit::Value& record);

    DownLoadManage* m_manager { nullptr };
    std::weak_ptr<DownLoadViewControllerDelegate> m_delegate;
    FileManage::RecordGroups m_loadListDataArray;

    std::shared_ptr<kit::View> m_backGroundView;
    std::shared_ptr<kit::ImageView> m_backGroundImage;
    std::shared_ptr<kit::View> m_infoView;
    std::shared_ptr<kit::Label> m_diskInfo;
    std::shared_ptr<kit::ProgressView> m_diskProgress;
    kit::NotificationCenter::Observation m_listRead;
};
