#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/Label.h"
#include "src/app/KSBBaseViewController.h"
#include "src/app/KSBNetDelegateMine.h"
#include "src/app/KSBPushDelegate.h"
#include "src/app/NoNetworkPrompt.h"

#include <memory>

// The personal page, the drawer's left page, made at launch and kept for the whole run. It is the
// one taker of "SendUrl": each posted download record is marked queued and stored in the download
// record file. So far it shows only its heading; its grid of items, the transfers themselves and the
// pausing and resuming by network come with the personal and offline pages.
class MineViewController
    : public KSBBaseViewController
    , public KSBPushDelegate
    , public KSBNetDelegateMine {
public:
    static std::shared_ptr<MineViewController> make();

    // A "SendUrl" notification, on the posting thread (the launch resume posts from a background
    // queue). Works on a copy of the record; the poster's is never changed.
    void showNotification(const kit::Notification& notification);
    // Marks the record queued and stores it, replacing the record of the same episode.
    void addToCurrentLoadListByDic(kit::Value record);

    // Reload the page so the unread mark follows "NewsPage" and "Message.plist".
    void loadDataView();
    void updateMessge() override;
    void updateNet(KSBNetworkStatus status) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::Label> m_heading;
    NoNetworkPrompt m_noNetwork;
};
