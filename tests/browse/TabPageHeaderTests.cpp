/*
 * Checks how TabPageHeader drives the unread badge over its drawer button and the search term it
 * shows when its page appears. The fixture builds each header on a fresh page that it roots in the
 * test window, and its two helpers read the badge back from the drawer button item. The badge is
 * set in three ways: the "NewsPage" user default read when the header is built, the badge value of
 * the shared manager's nav items, and a push message delivered while the app is running. The term
 * tests write the hot search archive first and then compare the Keep and PickAgain modes.
 */
#include "kit/services/PushService.h"
#include "src/store/KSBsharedManger.h"
#include "tests/app/ShellTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/BadgeView.h"
#include "kit/ui/NavigationController.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/MainTabBarController.h"
#include "src/browse/SearchViewController.h"
#include "src/browse/TabPageHeader.h"
#include "src/live/TVLiveViewController.h"
#include "src/store/ArchiveFile.h"
#include "src/widgets/KSBBaseViewController.h"

#include <set>

namespace {

// Holds the page and navigation controller from the latest buildHeader call so they stay
// referenced after it returns; each call replaces both.
class TabPageHeaderBadgeTest : public ShellTest {
protected:
    // A header built on a page on screen.
    std::shared_ptr<TabPageHeader> buildHeader(TabPageHeader::TermOnAppear onAppear = TabPageHeader::TermOnAppear::Keep)
    {
        // The hot term file is opened ReadOnly, and the default Keep mode leaves a term in the
        // field when the page appears again.
        auto header = TabPageHeader::make(TabPageHeader::HotTermFile::ReadOnly, onAppear);
        page = std::make_shared<KSBBaseViewController>();
        navigation = kit::NavigationController::make(page);
        window->setRootViewController(navigation);
        header->setNavigtionView(page);
        // A short loop step lets the page come on screen before a test inspects the header.
        loop().advance(0.01);
        return header;
    }

    // Whether the badge shows `text` over the drawer button, in the window.
    static ::testing::AssertionResult badgeShows(const TabPageHeader& header, const char* text)
    {
        auto badge = kit::BadgeView::of(*header.menuItem());
        if (!badge)
            return ::testing::AssertionFailure() << "no badge view on the drawer button";
        // A badge that exists but sits under another view or outside a window fails, so drawing in
        // the wrong place is caught.
        if (badge->superview() != header.menuItem()->customView() || !badge->window())
            return ::testing::AssertionFailure() << "the badge is not over the button in the window";
        if (badge->isHidden())
            return ::testing::AssertionFailure() << "the badge is hidden";
        if (badge->value() != text)
            return ::testing::AssertionFailure() << "the badge shows \"" << badge->value() << "\"";
        return ::testing::AssertionSuccess();
    }

    static bool badgeHidden(const TabPageHeader& header)
    {
        // With no badge view at all this returns false, so a missing badge never counts as hidden.
        auto badge = kit::BadgeView::of(*header.menuItem());
        return badge && badge->isHidden();
    }

    std::shared_ptr<KSBBaseViewController> page;
    std::shared_ptr<kit::NavigationController> navigation;
};

TEST_F(TabPageHeaderBadgeTest, TheUnreadCountIsDrawnAsOneOverTheDrawerButton)
{
    // stored is the "NewsPage" value before the build (nullopt removes the key), shown says
    // whether the badge appears, and written is the value expected under the key afterwards.
    struct Case {
        std::optional<const char*> stored;
        bool shown;
        const char* written;
    };
    // The badge always reads "1" whatever the count: "3" shows "1" and stays "3". "-2" stays
    // stored but is hidden. A missing key or "abc" is hidden and is rewritten as "0".
    const Case cases[] = {
        { "3", true, "3" },
        { "1", true, "1" },
        { "0", false, "0" },
        { "-2", false, "-2" },
        { std::nullopt, false, "0" },
        { "abc", false, "0" },
    };
    for (const auto& c : cases) {
        auto& defaults = kit::UserDefaults::standard();
        // The key is set or removed before each build, so every case's header sees only its own
        // value.
        c.stored ? defaults.set("NewsPage", *c.stored) : defaults.remove("NewsPage");
        auto header = buildHeader();
        if (c.shown)
            EXPECT_TRUE(badgeShows(*header, "1")) << c.stored.value_or("absent");
        else
            EXPECT_TRUE(badgeHidden(*header)) << c.stored.value_or("absent");
        EXPECT_EQ(defaults.stringValue("NewsPage"), c.written);
    }
}

TEST_F(TabPageHeaderBadgeTest, AMessageBadgeSetThroughTheSharedStateShowsAndClears)
{
    kit::UserDefaults::standard().set("NewsPage", "0");
    auto header = buildHeader();
    EXPECT_TRUE(badgeHidden(*header));
    // Every nav item carrier gets the value, so the header's item is covered wherever it sits in
    // the list.
    for (const auto& carrier : KSBsharedManger::startManger().navItems())
        carrier.setBadgeValue("1");
    EXPECT_TRUE(badgeShows(*header, "1"));
    for (const auto& carrier : KSBsharedManger::startManger().navItems())
        carrier.setBadgeValue("");
    EXPECT_TRUE(badgeHidden(*header));
}

TEST_F(TabPageHeaderBadgeTest, AnInAppMessageBadgesTheHeaderOfATabPageOnScreen)
{
    // With IOSDownLoad at "1" the launched app is expected to show three tabs, the third being the
    // live page's navigation stack.
    kit::UserDefaults::standard().set("IOSDownLoad", "1");
    kit::UserDefaults::standard().set("NewsPage", "0");
    launch();
    auto tabs = std::dynamic_pointer_cast<MainTabBarController>(delegate->root()->rootViewController());
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->viewControllers().size(), 3u);
    // Selecting the tab and stepping the loop loads the live page's view, which the later
    // assertion needs.
    tabs->setSelectedIndex(2);
    loop().advance(0.01);
    auto live = std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers()[2]);
    ASSERT_TRUE(live);
    auto livePage = std::dynamic_pointer_cast<TVLiveViewController>(live->viewControllers().front());
    ASSERT_TRUE(livePage && livePage->isViewLoaded());
    EXPECT_TRUE(badgeHidden(*livePage->header()));

    // The push payload nests a title and an Id under content.data; delivering it while the live
    // page is on screen must badge that page's header.
    kit::Value userInfo { kit::Dictionary {} };
    userInfo.set("content", kit::Dictionary { { "data", kit::Dictionary { { "title", "新消息" }, { "Id", 1 } } } });
    kit::PushService::shared().deliverMessage(userInfo);
    loop().advance(0.01);
    EXPECT_TRUE(badgeShows(*livePage->header(), "1"));
}

TEST_F(TabPageHeaderBadgeTest, APageThatPicksAgainShowsANewTermEachTimeItAppears)
{
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, kit::Array { "甲", "乙", "丙" }));
    auto keeps = buildHeader();
    const auto& field = *keeps->buttonright()->Field();
    keeps->buttonright()->Field()->setText("旧");
    // The Keep header leaves a term that was typed in before the page appears.
    keeps->pageWillAppear();
    EXPECT_EQ(field.text(), "旧") << "the live page keeps its term";

    auto picks = buildHeader(TabPageHeader::TermOnAppear::PickAgain);
    std::set<std::string> shown;
    // Sixty appearances with the field cleared each time: the terms seen must be exactly the three
    // stored, so none comes from outside the list and none is left out.
    for (int i = 0; i < 60; ++i) {
        picks->buttonright()->Field()->setText("");
        picks->pageWillAppear();
        shown.insert(picks->buttonright()->Field()->text());
    }
    EXPECT_EQ(shown, (std::set<std::string> { "甲", "乙", "丙" }));

    // An empty list gives no term at build time, but appearing fills in the placeholder term.
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, kit::Array {}));
    auto empty = buildHeader(TabPageHeader::TermOnAppear::PickAgain);
    EXPECT_EQ(empty->buttonright()->Field()->text(), "") << "no term at build: the placeholder shows";
    empty->pageWillAppear();
    EXPECT_EQ(empty->buttonright()->Field()->text(), "搜索");

    // With the archive file gone, appearing picks nothing and the field stays empty.
    std::filesystem::remove(kit::AppFolders::caches() / ArchiveFile::kHotSearchFile);
    auto none = buildHeader(TabPageHeader::TermOnAppear::PickAgain);
    none->pageWillAppear();
    EXPECT_EQ(none->buttonright()->Field()->text(), "") << "no list at all: nothing is picked";
}

TEST_F(TabPageHeaderBadgeTest, TheSearchButtonBeforeAnyTermOpensAnEmptySearch)
{
    kit::UserDefaults::standard().set("IOSDownLoad", "1");
    auto header = buildHeader();
    // Clicking before any term is set must open the search page with no search string instead of
    // using placeholder text.
    header->RightClick();
    // A full second lets the pushed search page settle on top of the navigation stack before it is
    // read.
    loop().advance(1);
    auto search = std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->searchString().has_value());
    EXPECT_EQ(search->searchField()->Field()->text(), "");
}

} // namespace
