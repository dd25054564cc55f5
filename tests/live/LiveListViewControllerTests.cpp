/*
 * Tests the live channel list page against the API test server: a category's channels loading into
 * two-tile rows, a failed first request, and a tapped tile opening the player. showChannels sets
 * the category model before showing the page in a navigation controller, and keeps that controller
 * in m_navigation so later pushes can be checked.
 */
#include "LivePageTest.h"

#include "kit/services/RefreshControl.h"
#include "src/live/LiveListTableViewCell.h"
#include "src/live/LiveListViewController.h"
#include "src/live/LivePlayViewController.h"

namespace {

class LiveListPageTest : public LivePageTest {
protected:
    std::shared_ptr<LiveListViewController> showChannels(const char* categoryId = "1")
    {
        auto page = std::make_shared<LiveListViewController>();
        // The Id is a number parsed from categoryId, and the Name becomes the page title.
        page->setListModel(kit::Dictionary { { "Id", kit::Value(std::stoi(categoryId)) }, { "Name", "央视" } });
        m_navigation = showInNavigation(page);
        return page;
    }

    std::shared_ptr<kit::NavigationController> m_navigation;
};

TEST_F(LiveListPageTest, TheCategorysChannelsInRowsOfTwo)
{
    startServer();
    auto page = showChannels();
    EXPECT_EQ(page->title(), "央视");
    ASSERT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
    EXPECT_EQ(lastCall("getZhiBoList")["Id"].stringValue(), "1");

    ASSERT_EQ(page->listDataSource()->size(), 5u);
    auto& table = *page->tableview();
    // Five channels in rows of two make three rows, the last holding one tile.
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    table.layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<LiveListTableViewCell>(table.cellForRow({ 0, 0 }));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().height(), LiveListViewController::kRowHeight);
    EXPECT_EQ(first->name1()->text(), "综合频道");
    EXPECT_EQ(first->nowProgram1()->text(), (*page->listDataSource())[0]["NowProgram"].stringValue());
    EXPECT_FALSE(first->nowProgram1()->text().empty());
    EXPECT_EQ(first->picture1()->layer().cornerRadius(), 8);
    EXPECT_TRUE(first->picture1()->clipsToBounds());
}

TEST_F(LiveListPageTest, AFailedRequestEndsTheRefreshWithTheErrorToast)
{
    startServer();
    failNext("zhibo/getZhiBoList=error:频道维护中@1");
    auto page = showChannels();
    ASSERT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
    EXPECT_TRUE(toastShowing());
    EXPECT_EQ(toastText(), "频道维护中");
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 0);

    // A new pull sends a new request; only the first one was set to fail.
    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
    EXPECT_EQ(page->listDataSource()->size(), 5u) << "a later pull works";
}

TEST_F(LiveListPageTest, AChannelTileOpensThePlayerAtOnceWithTheChannelAndTheWholeList)
{
    startServer();
    auto page = showChannels();
    ASSERT_TRUE(waitFor([&] { return page->listDataSource()->size() == 5; }));
    page->tableview()->layoutIfNeeded();
    // Row 1 holds channels 2 and 3, so its first tile is channel index 2.
    auto row = std::dynamic_pointer_cast<LiveListTableViewCell>(page->tableview()->cellForRow({ 0, 1 }));
    ASSERT_TRUE(row);

    const auto& tile = row->view1();
    tap(tile->convertToWindow(tile->bounds().center()));
    ASSERT_EQ(m_navigation->viewControllers().size(), 2u);
    auto player = std::dynamic_pointer_cast<LivePlayViewController>(m_navigation->topViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->modelDic(), (*page->listDataSource())[2]);
    EXPECT_EQ(player->listArray(), page->listDataSource()) << "the same list";
}

} // namespace
