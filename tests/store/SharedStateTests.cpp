/*
 * Checks that the shared manager is a single instance and that its navigation items do not keep
 * their targets alive. A badge sent through each item reaches the targets that still exist and
 * returns false for the one whose last owner let go. An item can wrap a button directly, or any
 * object together with a setter lambda.
 */
#include "src/store/KSBsharedManger.h"

#include "StoreTestHome.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct MessageButton {
    std::string badge;
    void setBadgeValue(const std::string& text) { badge = text; }
};

// The manager is reset with the rest of the process state between cases.
using SharedStateTests = StoreTestHome;

TEST_F(SharedStateTests, BadgesReachTheButtonsThatStillExistWithoutKeepingThemAlive)
{
    auto kept = std::make_shared<MessageButton>();
    auto gone = std::make_shared<MessageButton>();
    // The weak watch proves, once gone is reset, that the items held no owning reference to it.
    std::weak_ptr<MessageButton> goneWatch = gone;
    auto custom = std::make_shared<std::string>();

    KSBsharedManger& shared = KSBsharedManger::startManger();
    EXPECT_EQ(&shared, &KSBsharedManger::startManger());
    shared.setNavItems({ BadgeCarrier::of(kept), BadgeCarrier::of(gone) });
    auto setMark = [](std::string& mark, const std::string& text) { mark = text; };
    shared.appendNavItem(BadgeCarrier::of<std::string>(custom, setMark));
    gone.reset();
    EXPECT_TRUE(goneWatch.expired());

    std::vector<bool> reached;
    for (const BadgeCarrier& item : shared.navItems())
        reached.push_back(item.setBadgeValue("1"));
    // The results follow insertion order: kept, gone, then the appended custom item; only the
    // released button reports false.
    EXPECT_EQ(reached, (std::vector<bool> { true, false, true }));
    EXPECT_EQ(kept->badge, "1");
    EXPECT_EQ(*custom, "1");
}

} // namespace
