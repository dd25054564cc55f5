/*
 * Reads and writes the unread count through AppDefaults' "NewsPage" value and clears the badges on
 * the drawer buttons held by the shared manager; every call reads the stored value afresh.
 */
#include "src/personal/UnreadMessages.h"

#include "src/store/AppDefaults.h"
#include "src/store/KSBsharedManger.h"

#include <limits>

std::int64_t UnreadMessages::countForShowing()
{
    const std::int64_t count = AppDefaults::newsPage();
    AppDefaults::setNewsPage(count);
    return count;
}

void UnreadMessages::oneRead()
{
    const std::int64_t count = AppDefaults::newsPage();
    // At the lowest int64 value the count is kept as it is, since subtracting one there would
    // overflow.
    AppDefaults::setNewsPage(count == std::numeric_limits<std::int64_t>::min() ? count : count - 1);
}

void UnreadMessages::noneLeft()
{
    AppDefaults::setNewsPage(0);
}

bool UnreadMessages::noneCounted()
{
    return AppDefaults::newsPage() <= 0;
}

void UnreadMessages::clearBadges()
{
    for (const BadgeCarrier& button : KSBsharedManger::startManger().navItems())
        button.setBadgeValue("");
}
