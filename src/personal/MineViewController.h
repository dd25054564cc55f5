#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/Label.h"
#include "src/app/KSBBaseViewController.h"
#include "src/app/KSBNetDelegateMine.h"
#include "src/app/KSBPushDelegate.h"
#include "src/app/NoNetworkPrompt.h"
#include "src/offline/FailMineManageDelegate.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The personal page, the drawer's left page, made at launch and kept for the whole run. Besides the
// page itself it has two roles for the whole run (MineViewControllerDownloads.cpp): it is the one taker
// of "SendUrl", handing each posted record to the download manager, and it pauses downloads when the
// network goes (or turns cellular with the Wi-Fi-only setting on), remembering those that failed for
// want of a network, and resumes them when Wi-Fi returns.
class MineViewController
    : public KSBBaseViewController
    , public KSBPushDelegate
    , public KSBNetDelegateMine
    , public FailMineManageDelegate {
public:
    static std::shared_ptr<MineViewController> make();

    // A "SendUrl" notification, on the main thread (the application delegate brings posts of other
    // threads there). Works on a copy of the record; the poster's is never changed.
    void showNotification(const kit::Notification& notification);
    // Hands the record to the download manager's intake: stored queued, and downloaded in its turn.
    void addToCurrentLoadListByDic(kit::Value record);

    // Network handling of downloads (main thread, but joinWifiAgainAndContinueLoad, which runs on a
    // background queue): pause every transfer, and post the remembered episodes again.
    void downNetAndSaveData();
    void joinWifiAgainAndContinueLoad();
    // A transfer failed while the network was unreachable: remember its episode.
    void FailMineLoadingByUserInfoArray(const KSBDownloadKey& key) override;
    // The remembered episode ids, in the order remembered.
    std::vector<std::string> recordCurrentLoad() const;

    // Reload the page so the unread mark follows "NewsPage" and "Message.plist".
    void loadDataView();
    void updateMessge() override;
    void updateNet(KSBNetworkStatus status) override;

protected:
    void viewDidLoad() override;

private:
    void followNetworkForDownloads(KSBNetworkStatus status);

    std::shared_ptr<kit::Label> m_heading;
    NoNetworkPrompt m_noNetwork;
    mutable std::mutex m_recordMutex;
    std::vector<std::string> m_recordCurrentLoad;
};
