#include "kit/net/ReachabilityMonitor.h"
#include "kit/services/PushService.h"
#include "src/personal/MineCollectController.h"
#include "src/personal/SetUpViewController.h"
#include "src/personal/SystemMessagesViewController.h"
#include "tests/personal/PersonalTest.h"

namespace {

using PersonalPage = PersonalTest;

TEST_F(PersonalPage, ItemsFollowTheDownloadSwitchAsItStoodAtLaunch)
{
    struct Case {
        const char* name;
        kit::Value stored; // null: absent
        std::vector<std::string> titles;
        std::vector<std::string> images;
    };
    const std::vector<std::string> four { "最近观看", "我的收藏", "系统消息", "设置" };
    const std::vector<std::string> fourImages { "观看记录", "我的-我的收藏", "我的-系统消息", "我的-设置" };
    // IOSDownLoad is read when the page's view loads. Absent or "0" gives four items, while "1"
    // and any other text add "本地缓存", with the "下载记录" image, right after "最近观看".
    const Case cases[] = {
        { "absent", nullptr, four, fourImages },
        { "0", "0", four, fourImages },
        { "1", "1", { "最近观看", "本地缓存", "我的收藏", "系统消息", "设置" },
            { "观看记录", "下载记录", "我的-我的收藏", "我的-系统消息", "我的-设置" } },
        { "any other text", "yes", { "最近观看", "本地缓存", "我的收藏", "系统消息", "设置" },
            { "观看记录", "下载记录", "我的-我的收藏", "我的-系统消息", "我的-设置" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().set("IOSDownLoad", c.stored);
        auto page = std::make_shared<MineViewController>();
        page->view();
        EXPECT_EQ(page->data(), c.titles);
        EXPECT_EQ(page->imgs(), c.images);
        EXPECT_EQ(page->collectionview()->numberOfItemsInSection(0), static_cast<int>(c.titles.size()));
    }
}

// The registration stores the switch after the page has loaded at launch: the grid keeps its items
// for the run, and each still opens its own page.
TEST_F(PersonalPage, ASwitchStoredDuringTheRunShowsAtTheNextLaunch)
{
    start();
    // Stored after launch, the switch does not reach the already loaded drawer: four cells, no
    // "本地缓存", and "我的收藏" still opens its own page.
    defaults().set("IOSDownLoad", "1");
    openDrawer();
    EXPECT_EQ(personal()->collectionview()->visibleCells().size(), 4u);
    EXPECT_FALSE(item("本地缓存"));
    openItem("我的收藏");
    EXPECT_TRUE(std::dynamic_pointer_cast<MineCollectController>(topPage()));
}

TEST_F(PersonalPage, TheGridIsTwoSquareColumnsInsideTheDrawer)
{
    defaults().set("IOSDownLoad", "1");
    start();
    openDrawer();
    auto grid = personal()->collectionview();
    EXPECT_TRUE(sameRect(grid->convertRectTo(grid->bounds(), nullptr), { 0, 64, 240, 504 }));
    // Three 15-point gaps share the 240-wide grid with two columns, so each square side is (240 -
    // 45) / 2 = 97.5. The second column starts at 15 + 97.5 + 15 = 127.5, and the second row
    // starts the same distance down.
    const double side = (240 - 45) / 2.0;
    EXPECT_TRUE(sameRect(grid->frameForItem(kit::IndexPath::forItem(0, 0)), { 15, 15, side, side }));
    EXPECT_TRUE(sameRect(grid->frameForItem(kit::IndexPath::forItem(1, 0)), { 30 + side, 15, side, side }));
    EXPECT_TRUE(sameRect(grid->frameForItem(kit::IndexPath::forItem(2, 0)), { 15, 30 + side, side, side }));
    ASSERT_TRUE(driver.find(kit::ViewQuery::byText("个人中心")));
}

// Offline, the no-network bar sits under the "个人中心" header, as under a tab page's navigation bar,
// and the grid moves down by its height; back on Wi-Fi both are as before.
TEST_F(PersonalPage, TheNoNetworkBarSitsUnderTheHeaderAndMovesTheGridDown)
{
    start();
    openDrawer();
    auto grid = personal()->collectionview();
    auto inWindow = [](const kit::View& view) { return view.convertRectTo(view.bounds(), nullptr); };
    // Offline, a 40-high bar spans the 320-wide window at y 64, and the grid starts at 64 + 40 =
    // 104 with 504 - 40 = 464 of height. On Wi-Fi the bar is gone and the grid is back at 64.
    const struct {
        kit::NetworkStatus network;
        bool bar;
        kit::Rect grid;
    } cases[] = {
        { kit::NetworkStatus::None, true, { 0, 104, 240, 464 } },
        { kit::NetworkStatus::WiFi, false, { 0, 64, 240, 504 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::networkStatusName(c.network));
        kit::ReachabilityMonitor::setOverride(c.network);
        loop().advance(0.1);
        // The drawer's own bar: the tab page under it shows one too.
        std::shared_ptr<kit::View> bar;
        for (const auto& view : driver.findAll(kit::ViewQuery::byTitle("当前网络不可用")))
            if (view->isDescendantOf(*personal()->view()))
                bar = view;
        ASSERT_EQ(bar != nullptr, c.bar);
        if (bar) {
            EXPECT_TRUE(sameRect(inWindow(*bar), { 0, 64, 320, 40 }));
        }
        EXPECT_TRUE(sameRect(inWindow(*grid), c.grid));
        ASSERT_TRUE(driver.find(kit::ViewQuery::byText("个人中心")));
    }
    // Clears the override so the network status forced here does not carry into later cases.
    kit::ReachabilityMonitor::setOverride(std::nullopt);
}

// Escape, through the driver: it closes the open drawer as a tap on the tab page does, pops a page
// opened from it through the page's back item, and leaves a tab's root page (its menu button
// untouched).
TEST_F(PersonalPage, EscapeClosesTheDrawerPopsItsPagesAndLeavesATabsRootPage)
{
    start();
    auto escape = [this] { ASSERT_TRUE(driver.runScriptText("key escape\nadvance 1\n").ok); };
    openDrawer();
    escape();
    EXPECT_FALSE(delegate->root()->showingLeftView());

    // With the drawer closed on a tab's root page, Escape neither reopens the drawer nor pops
    // anything.
    escape();
    EXPECT_FALSE(delegate->root()->showingLeftView()) << "the menu button is no way back";
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);

    openItem("我的收藏");
    ASSERT_TRUE(std::dynamic_pointer_cast<MineCollectController>(topPage()));
    escape();
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
}

TEST_F(PersonalPage, TheMessagesDotFollowsTheUnreadCountAndStoresItBack)
{
    struct Case {
        const char* name;
        kit::Value stored; // null: absent
        bool dot;
        kit::Value storedAfter;
    };
    // The dot shows only for a count above zero, and the value stored back is that parse. Leading
    // digits count, so " 2x" gives 2. Text without them ("many") and an absent key store "0", and
    // "-1" is kept but shows no dot.
    const Case cases[] = {
        { "absent", nullptr, false, "0" },
        { "none unread", "0", false, "0" },
        { "three unread", "3", true, "3" },
        { "below zero", "-1", false, "-1" },
        { "not a number", "many", false, "0" },
        { "leading digits", " 2x", true, "2" },
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().set("NewsPage", c.stored);
        openDrawer(); // every opening redraws the grid
        auto messages = item("系统消息");
        ASSERT_TRUE(messages);
        EXPECT_EQ(!messages->pageView()->isHidden(), c.dot);
        EXPECT_EQ(newsPage(), c.storedAfter);
        // The settings item's dot stays hidden in every case here.
        EXPECT_TRUE(item("设置")->pageView()->isHidden());
        // Closes the drawer so the next case's opening shows the new stored value.
        delegate->root()->showRootViewController(false);
        loop().advance(1);
    }
}

TEST_F(PersonalPage, AnInAppMessageShowsTheDotOnTheOpenDrawer)
{
    start();
    openDrawer();
    ASSERT_TRUE(item("系统消息")->pageView()->isHidden());
    kit::Value message { kit::Dictionary { { "title", "新消息" } } };
    // An in-app message arrives as a dictionary whose content.data holds the message.
    kit::PushService::shared().deliverMessage(
        kit::Value(kit::Dictionary { { "content", kit::Dictionary { { "data", message } } } }));
    loop().advance(0.01);
    EXPECT_FALSE(item("系统消息")->pageView()->isHidden());
    EXPECT_EQ(badges(), (std::vector<std::string> { "1", "1" }));
}

TEST_F(PersonalPage, EachItemOpensItsPageOnTheSelectedTabAsTheDrawerCloses)
{
    defaults().set("IOSDownLoad", "1");
    start();
    struct Case {
        const char* title;
        std::function<bool(const std::shared_ptr<kit::ViewController>&)> isItsPage;
    };
    const Case cases[] = {
        { "最近观看", [](auto& page) { return page->title() == "最近观看"; } },
        { "本地缓存", [](auto& page) { return page->title() == "本地缓存"; } },
        { "我的收藏", [](auto& page) { return std::dynamic_pointer_cast<MineCollectController>(page) != nullptr; } },
        { "系统消息",
            [](auto& page) { return std::dynamic_pointer_cast<SystemMessagesViewController>(page) != nullptr; } },
        { "设置", [](auto& page) { return std::dynamic_pointer_cast<SetUpViewController>(page) != nullptr; } },
    };
    // Each item is tapped from the selected tab's root. The drawer closes and exactly one page is
    // pushed, recognised by its title or by its class.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        openItem(c.title);
        EXPECT_FALSE(delegate->root()->showingLeftView());
        ASSERT_EQ(selectedStack()->viewControllers().size(), 2u);
        EXPECT_TRUE(c.isItsPage(topPage()));
        // Back to the root so the next item starts from a one-page stack.
        selectedStack()->popToRootViewController(false);
        loop().advance(1);
    }
}

} // namespace
