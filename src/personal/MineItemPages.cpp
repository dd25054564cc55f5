#include "src/personal/MineItemPages.h"

#include "src/app/KSBBaseViewController.h"
#include "src/personal/MineCollectController.h"
#include "src/personal/RecentViewController.h"
#include "src/personal/SetUpViewController.h"
#include "src/personal/SystemMessagesViewController.h"

namespace {

// The offline-cache page comes with its own folder's work; until it lands, its item opens an empty
// page of its title.
std::shared_ptr<kit::ViewController> placeholderPage(std::string_view title)
{
    auto page = KSBBaseViewController::make();
    page->setTitle(std::string(title));
    return page;
}

} // namespace

std::shared_ptr<kit::ViewController> MineItemPages::pageFor(std::string_view title)
{
    if (title == kRecent)
        return RecentViewController::make();
    if (title == kFavourites)
        return MineCollectController::make();
    if (title == kOffline)
        return placeholderPage(title);
    if (title == kMessages)
        return SystemMessagesViewController::make();
    if (title == kSettings)
        return SetUpViewController::make();
    return nullptr;
}
