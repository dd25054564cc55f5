#include "src/personal/MineItemPages.h"

#include "src/offline/DownLoadManage.h"
#include "src/offline/DownLoadViewController.h"
#include "src/personal/MineCollectController.h"
#include "src/personal/RecentViewController.h"
#include "src/personal/SetUpViewController.h"
#include "src/personal/SystemMessagesViewController.h"

std::shared_ptr<kit::ViewController> MineItemPages::pageFor(std::string_view title)
{
    if (title == kRecent)
        return RecentViewController::make();
    if (title == kFavourites)
        return MineCollectController::make();
    if (title == kOffline) {
        auto page = DownLoadViewController::make();
        auto& manager = DownLoadManage::DefaultManage();
        page->setMyDownLoadManage(manager);
        manager.setDelegate(std::weak_ptr<DownLoadManageDelegate>(page));
        return page;
    }
    if (title == kMessages)
        return SystemMessagesViewController::make();
    if (title == kSettings)
        return SetUpViewController::make();
    return nullptr;
}
