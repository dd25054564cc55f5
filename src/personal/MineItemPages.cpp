/*
 * Maps an item's title to a newly made page by comparing it with the title constants. A title that
 * matches none gives null, which the caller has to check.
 */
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
        return std::make_shared<RecentViewController>();
    if (title == kFavourites)
        return std::make_shared<MineCollectController>();
    if (title == kOffline) {
        auto page = std::make_shared<DownLoadViewController>();
        // The offline page is handed the shared download manager and registered as its delegate
        // through a weak pointer, so that link does not own the page.
        auto& manager = DownLoadManage::DefaultManage();
        page->setMyDownLoadManage(manager);
        manager.setDelegate(std::weak_ptr<DownLoadManageDelegate>(page));
        return page;
    }
    if (title == kMessages)
        return std::make_shared<SystemMessagesViewController>();
    if (title == kSettings)
        return std::make_shared<SetUpViewController>();
    return nullptr;
}
