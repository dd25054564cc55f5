#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewDataSource.h"
#include "kit/ui/CollectionViewDelegate.h"
#include "src/offline/FailMineManageDelegate.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/KSBNetDelegateMine.h"
#include "src/widgets/KSBPushDelegate.h"
#include "src/widgets/PromptBars.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The personal page, the drawer's left page, made at launch and kept for the whole run. As the
// drawer's page it shows "个人中心" over a grid of items that open the watch history, the offline
// cache (only when "IOSDownLoad" allowed downloads at launch), the favourites, the system messages
// (with a dot while "NewsPage" counts unread ones) and the settings. It has two more roles for the
// whole run (MineViewControllerDownloads.cpp): it is the one taker of "SendUrl", handing each posted
// record to the download manager, and it pauses downloads when the network goes (or turns cellular
// with the Wi-Fi-only setting on), remembering those that failed for want of a network, and resumes
// them when Wi-Fi returns.
class MineViewController : public KSBBaseViewController,
                           public KSBPushDelegate,
                           public KSBNetDelegateMine,
                           public FailMineManageDelegate,
                           public kit::CollectionViewDataSource,
                           public kit::CollectionViewDelegate {
public:
    // A "SendUrl" notification, on the main thread (the application delegate brings posts of other
    // threads there). Works on a copy of the record; the poster's is never changed.
    void showNotification(const kit::Notification& notification);
    // Hands the record to the download manager's intake: stored queued, and downloaded in its turn.
    void addToCurrentLoadListByDic(kit::Value record);

    // Network handling of downloads (main thread): pause every transfer, and post the remembered
    // episodes again (from the record writer's queue).
    void downNetAndSaveData();
    void joinWifiAgainAndContinueLoad();
    // A transfer failed while the network was unreachable: remember its episode.
    void FailMineLoadingByUserInfoArray(const KSBDownloadKey& key) override;
    // The remembered episode ids, in the order remembered.
    std::vector<std::string> recordCurrentLoad() const;

    // Reload the grid, so the unread dot follows "NewsPage".
    void loadDataView();
    void updateMessge() override;
    void updateNet(KSBNetworkStatus status) override;

    // The drawer's page: the items' titles and picture names, index for index, and the grid.
    const std::vector<std::string>& data() const { return m_data; }
    const std::vector<std::string>& imgs() const { return m_imgs; }
    const std::shared_ptr<kit::CollectionView>& collectionview() const { return m_collectionview; }
    // The no-network bar under the header, with the grid below it.
    const std::optional<PromptBars>& bars() const { return m_bars; }

    int numberOfItemsInSection(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& grid,
        const kit::IndexPath& indexPath) override;
    // Opens the item's page on the selected tab as the drawer closes.
    void didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath) override;

    static constexpr const char* kHeading = "个人中心";
    static constexpr double kHeaderHeight = 64;
    static constexpr double kSpacing = 15;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void followNetworkForDownloads(KSBNetworkStatus status);
    // The items by "IOSDownLoad" as it is now; built once.
    void dataresult();
    // The header and, under it, the no-network bar's place and the grid, three quarters of the
    // screen wide.
    void addSubViewTable();

    std::vector<std::string> m_data;
    std::vector<std::string> m_imgs;
    std::shared_ptr<kit::CollectionView> m_collectionview;
    std::optional<PromptBars> m_bars;
    std::vector<std::string> m_recordCurrentLoad;
};
