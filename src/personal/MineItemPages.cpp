#include "src/personal/MineItemPages.h"

#include "src/app/KSBBaseViewController.h"
#include "src/personal/SetUpViewController.h"
#include "src/personal/SystemMessagesViewController.h"

namespace {

// The watch-history, offline-cache and favourites pages come with their own folders' work; until
// they land, their items open an empty page of their title.
std::shared_ptr<kit::ViewController> placeholderPage(std::string_view title)
{
    auto page = KSBBaseViewController::make();
    page->setTitle(std::string(title));
    return page;
}

} // namespace

std::shared_ptr<kit::ViewController> MineItemPages::pageFor(std::string_view title)
{
    if (title == kRecent || title == kOffline || title == kFavourites)
        return placeholderPage(title);
    if (title == kMessages)
        return SystemMessagesViewController::make();
    if (title == kSettings)
        return SetUpViewController::make();
    return nullptr;
}
