/*
 * Tests of the category tab against the devserver. Each case opens a ClassifyViewController inside
 * a navigation controller, waits for its load, then checks the card grid, the channel archive
 * file, the refresh header or the no-network bar. The fixture's helpers open the tab, wait for
 * both replies and the header's slide, and read the titles of the laid-out visible cards. Cases
 * seed the archive through ArchiveFile, or shape replies with failNext, before the tab is shown.
 */
#include "CatalogueTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/services/RefreshControl.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Screen.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/ClassifyViewController.h"
#include "src/browse/KSBClassHeeaderCollectionViewCell.h"
#include "src/store/ArchiveFile.h"
#include "tests/support/Settling.h"

namespace {

class ClassifyTest : public CatalogueTest {
protected:
    // Returns as soon as the page is shown, without waiting for any reply. m_navigation holds the
    // controller so later checks can read its top page.
    std::shared_ptr<ClassifyViewController> showTab()
    {
        auto page = std::make_shared<ClassifyViewController>();
        m_navigation = showInNavigation(page);
        return page;
    }

    // Both replies of a load are in, and the refresh header's slide has ended on the manual clock.
    static bool waitForReplies(const ClassifyViewController& page)
    {
        // The result is taken before the clock moves on. A timed-out wait still fails the case,
        // while the one-second advance ends the header's slide either way.
        const bool replied = waitFor(
            [&] { return !page.refreshHeader()->isRefreshing() && page.header()->dataHot().has_value(); });
        loop().advance(1);
        return replied;
    }

    static std::vector<std::string> shownNames(ClassifyViewController& page)
    {
        std::vector<std::string> names;
        auto& grid = *page.collectionViewOne();
        // Laying out first makes the visible cells match the current list. The names come back in
        // visibleCells order, which the cases compare as an ordered list.
        grid.layoutIfNeeded();
        for (const auto& cell : grid.visibleCells())
            names.push_back(std::static_pointer_cast<KSBClassHeeaderCollectionViewCell>(cell)->titlie()->text());
        return names;
    }

    std::shared_ptr<kit::NavigationController> m_navigation;
};

TEST_F(ClassifyTest, FiveCategoriesStandInRowsOfThreeAndTwoAndAreKept)
{
    startServer();
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));

    EXPECT_EQ(shownNames(*page), (std::vector<std::string> { "电影", "电视剧", "综艺", "动漫", "纪录片" }));
    auto& grid = *page->collectionViewOne();
    // Three cards share the screen width less 4 points. On a 375-point screen, side is (375 - 4) /
    // 3 ≈ 123.67, so cards 3 and 4 sit one side lower, and card 3 starts again at x 0.
    const double side = (kit::Screen::main().bounds().width() - 4) / 3;
    const double y[] = { 0, 0, 0, side, side };
    for (int item = 0; item < 5; ++item) {
        const kit::Rect frame = grid.frameForItem(kit::IndexPath::forItem(item, 0));
        EXPECT_NEAR(frame.y(), y[item], 1e-9) << item;
        EXPECT_NEAR(frame.width(), side, 1e-9) << item;
    }
    EXPECT_NEAR(grid.frameForItem(kit::IndexPath::forItem(3, 0)).x(), 0, 1e-9);

    // The stored list and the missing hot-search file are only checked once background work is
    // done, so the file is read after the write has had its chance.
    ASSERT_TRUE(settling::backgroundWorkDone());
    auto stored = ArchiveFile::readList(ArchiveFile::kChannelFile, ArchiveFile::Elements::Dictionaries);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 5u);
    EXPECT_EQ((*stored)[4]["Icon"].stringValue(), "/pictures/icon-documentary.png") << "kept with all its keys";
    EXPECT_FALSE(std::filesystem::exists(kit::AppFolders::caches() / std::string(ArchiveFile::kHotSearchFile)))
        << "the category tab never writes the hot terms";
    EXPECT_NE(page->header()->buttonright()->Field()->text(), "");
}

// A second launch shows the stored categories before any reply; the reply then replaces them.
TEST_F(ClassifyTest, TheStoredCategoriesShowBeforeTheReply)
{
    startServer();
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kChannelFile,
        { kit::Value(kit::Dictionary { { "Id", 9 }, { "Name", "旧分类" }, { "Icon", "" } }) }));
    failNext("getClass=delay:60@1");
    auto page = showTab();
    EXPECT_EQ(shownNames(*page), (std::vector<std::string> { "旧分类" }));
    // The reply waits at the server's gate until the stored list has been looked at.
    ASSERT_TRUE(waitFor([&] { return m_server->gate().waiting() == 1; }));
    // Releasing the gate only after the stored names were read proves they showed before any
    // reply.
    m_server->gate().releaseAll();
    ASSERT_TRUE(waitForReplies(*page));
    EXPECT_EQ(shownNames(*page).size(), 5u);
}

TEST_F(ClassifyTest, AFailedReplyKeepsTheListAndTheFile)
{
    startServer();
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kChannelFile,
        { kit::Value(kit::Dictionary { { "Id", 9 }, { "Name", "旧分类" }, { "Icon", "" } }) }));
    // The bytes are read before the tab opens, so the final comparison shows a failed reply
    // neither rewrote nor removed the file.
    const std::string before
        = kit::FileStore::read(kit::AppFolders::caches() / std::string(ArchiveFile::kChannelFile)).bytes;
    failNext("getClass=error:分类维护中@1");
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));
    EXPECT_EQ(toastText(), "分类维护中");
    ASSERT_TRUE(settling::backgroundWorkDone());
    EXPECT_EQ(shownNames(*page), (std::vector<std::string> { "旧分类" }));
    EXPECT_EQ(kit::FileStore::read(kit::AppFolders::caches() / std::string(ArchiveFile::kChannelFile)).bytes, before);
}

// The tab opened while the network is already down shows the bar at once, the grid below it;
// later reports move both, and an unknown status changes nothing.
TEST_F(ClassifyTest, TheNoNetworkBarFollowsTheStoredStatusFromTheStart)
{
    startServer();
    // Setting the status before the tab exists means the bar can only come from the stored status,
    // not from a later report.
    KSBsharedManger::startManger().setNetworkStatus(KSBNetworkStatusNone);
    auto page = showTab();
    ASSERT_TRUE(page->bars());
    auto gridTop = [&] { return page->collectionViewOne()->frame().y(); };
    EXPECT_TRUE(page->bars()->noNetworkShown());
    EXPECT_EQ(gridTop(), 40);
    EXPECT_TRUE(kit::AutomationDriver().find(kit::ViewQuery::byTitle("当前网络不可用"))) << "in front of the grid";

    struct Step {
        KSBNetworkStatus status;
        bool shown;
        double top;
    };
    // Each step gives a status, whether the bar shows, and the grid's top. Unknown and the cast
    // value 7 keep the previous state: after WiFi, Unknown stays hidden at 0; after None, 7 stays
    // shown at 40.
    const Step steps[] = { { KSBNetworkStatusWiFi, false, 0 }, { KSBNetworkStatusUnknown, false, 0 },
        { KSBNetworkStatusNone, true, 40 }, { static_cast<KSBNetworkStatus>(7), true, 40 },
        { KSBNetworkStatusCellular, false, 0 } };
    for (const Step& step : steps) {
        page->updateNet(step.status);
        EXPECT_EQ(page->bars()->noNetworkShown(), step.shown) << step.status;
        EXPECT_EQ(gridTop(), step.top) << step.status;
    }
}

TEST_F(ClassifyTest, ACardOpensItsCategorysGrid)
{
    startServer();
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));
    page->collectionViewOne()->layoutIfNeeded();
    // Item 2 is the third card, 综艺. The advance lets the push finish before the top page is read.
    tapOn(*page->collectionViewOne()->cellForItem(kit::IndexPath::forItem(2, 0)));
    loop().advance(1);
    auto grid = std::dynamic_pointer_cast<ClassDetailsViewController>(m_navigation->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->titile(), "综艺");
    EXPECT_EQ(grid->Id(), kit::Value(3));
}

} // namespace
