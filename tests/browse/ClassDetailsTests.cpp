#include "CatalogueTest.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/AutomationDriver.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/browse/PosterGrid.h"
#include "src/playback/PlayViewController.h"
#include "src/widgets/UIImageViewKSB.h"
#include "tests/support/SampleMedia.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

class ClassDetailsTest : public CatalogueTest {
protected:
    // The grid of a category of the sample catalogue (1 电影, 3 综艺, 5 纪录片 without child
    // categories), on screen, once its first page is in.
    std::shared_ptr<ClassDetailsViewController> openCategory(kit::Value id, const char* name = "电影")
    {
        auto page = std::make_shared<ClassDetailsViewController>();
        page->setTitile(name);
        page->setId(std::move(id));
        m_navigation = showInNavigation(page);
        EXPECT_TRUE(waitForPage(*page, 2));
        settle();
        return page;
    }

    // The list reply that moves the counter to `next` is in and the refresh has ended.
    static bool waitForPage(const ClassDetailsViewController& page, std::int64_t next)
    {
        return waitFor([&] {
            return page.pagenumber() == next && page.refreshHeader() && !page.refreshHeader()->isRefreshing()
                && !page.refreshFooter()->isRefreshing();
        });
    }

    // The refresh controls' slides end on the manual clock.
    static void settle() { loop().advance(1); }

    static std::string nameAt(const ClassDetailsViewController& page, std::size_t index)
    {
        return page.dataAry()[index]["Name"].stringValue();
    }

    std::shared_ptr<kit::NavigationController> m_navigation;
};

TEST_F(ClassDetailsTest, TheFirstPageAsksForTheFirstChildCategoryAndYearNewestFirst)
{
    startServer();
    auto page = openCategory(1);

    EXPECT_EQ(calledMethods(), (std::vector<std::string> { "getYearList", "getFirstChildType", "getVideoList" }));
    EXPECT_EQ(lastCall("getFirstChildType")["ParentId"].stringValue(), "1");
    const kit::Value list = lastCall("getVideoList");
    EXPECT_EQ(list["Page"].stringValue(), "1");
    EXPECT_EQ(list["VideoType"].stringValue(), "101");
    EXPECT_EQ(list["YearId"].stringValue(), "0");
    EXPECT_EQ(list["Order"].stringValue(), "2");
    ASSERT_EQ(page->dataAry().size(), 10u);
    EXPECT_EQ(nameAt(*page, 0), "全部·最新·全部 第1页·1 雪山来信");
    EXPECT_EQ(page->title(), "电影");
    EXPECT_EQ(page->btn()->title(), "筛选");
    EXPECT_TRUE(page->Sengmented1()->isHidden());
    EXPECT_TRUE(page->sengmentedYear()->isHidden());
    EXPECT_FALSE(page->Sengmented2()->isHidden());
    EXPECT_EQ(page->collectionview()->frame().y(), 40);
}

// Every tap of the order row asks for page 1 again, the selected button's too.
TEST_F(ClassDetailsTest, TheOrderRowSendsOneForHottestAndTwoForNewest)
{
    startServer();
    auto page = openCategory(1);
    const auto& order = page->Sengmented2()->array4Btn();

    struct Case {
        int button;
        const char* sent;
    };
    const Case cases[] = { { 1, "1" }, { 0, "2" }, { 0, "2" } };
    for (const Case& step : cases) {
        const std::size_t before = callsOf("getVideoList").size();
        tapOn(*order[static_cast<std::size_t>(step.button)]);
        ASSERT_TRUE(waitFor([&] { return callsOf("getVideoList").size() == before + 1; }));
        ASSERT_TRUE(waitForPage(*page, 2));
        EXPECT_EQ(lastCall("getVideoList")["Order"].stringValue(), step.sent) << step.button;
        EXPECT_EQ(lastCall("getVideoList")["Page"].stringValue(), "1");
    }
    EXPECT_EQ(nameAt(*page, 0), "全部·最新·全部 第1页·1 雪山来信");
}

TEST_F(ClassDetailsTest, TheFilterPanelOpensClosesAndKeepsItsStateAcrossAFilterChange)
{
    startServer();
    auto page = openCategory(1);
    const double height = page->view()->bounds().height();

    tapOn(*page->btn());
    EXPECT_EQ(page->btn()->title(), "取消");
    EXPECT_FALSE(page->Sengmented1()->isHidden());
    EXPECT_FALSE(page->sengmentedYear()->isHidden());
    EXPECT_TRUE(sameRect(page->Sengmented2()->frame(), { 0, 80, page->view()->bounds().width(), 40 }));
    EXPECT_TRUE(sameRect(page->collectionview()->frame(), { 0, 120, page->view()->bounds().width(), height - 120 }));

    tapOn(*page->sengmentedYear()->array4Btn()[2]);
    ASSERT_TRUE(waitFor([&] { return lastCall("getVideoList")["YearId"].stringValue() == "2014"; }));
    ASSERT_TRUE(waitForPage(*page, 2));
    EXPECT_EQ(lastCall("getVideoList")["Page"].stringValue(), "1");
    EXPECT_EQ(nameAt(*page, 0), "全部·最新·2014 第1页·1 雪山来信");
    EXPECT_TRUE(page->panelOpen());

    tapOn(*page->btn());
    EXPECT_EQ(page->btn()->title(), "筛选");
    EXPECT_TRUE(page->Sengmented1()->isHidden());
    EXPECT_TRUE(sameRect(page->Sengmented2()->frame(), { 0, 0, page->view()->bounds().width(), 40 }));
    EXPECT_TRUE(sameRect(page->collectionview()->frame(), { 0, 40, page->view()->bounds().width(), height - 40 }));
}

// Only one drag that carries the grid more than 100 points on closes the panel.
TEST_F(ClassDetailsTest, ADragOfMoreThanAHundredPointsClosesThePanel)
{
    startServer();
    auto page = openCategory(1);
    tapOn(*page->btn());
    const kit::Rect grid = page->collectionview()->convertRectTo(page->collectionview()->bounds(), nullptr);
    const double x = grid.midX();

    drag({ x, grid.maxY() - 100 }, { x, grid.maxY() - 180 });
    EXPECT_GT(page->collectionview()->contentOffset().y, 50);
    EXPECT_TRUE(page->panelOpen()) << "80 points";

    drag({ x, grid.y() + 50 }, { x, grid.y() + 200 });
    EXPECT_TRUE(page->panelOpen()) << "back towards the top";

    drag({ x, grid.maxY() - 20 }, { x, grid.maxY() - 160 });
    EXPECT_FALSE(page->panelOpen()) << "140 points";
    EXPECT_EQ(page->btn()->title(), "筛选");
    EXPECT_EQ(page->collectionview()->frame().y(), 40);
}

// The first reply settles the columns: category 3's child categories ask for two, category 1's
// first child for none (three); a later reply asking for another count changes nothing.
TEST_F(ClassDetailsTest, TheFirstReplySettlesTheColumnsForThePage)
{
    auto options = devserver::ServerOptions::defaults();
    options.dataFolder = catalogueWith(options.dataFolder, "classes.json", "Columns",
        kit::Dictionary { { "301", 2 }, { "102", 2 } });
    startServer(options);
    auto variety = openCategory(3, "综艺");
    EXPECT_EQ(variety->column(), 2);
    EXPECT_EQ(variety->collectionview()->collectionViewLayout()->itemSize(), PosterGrid::twoColumnItem());

    auto film = openCategory(1);
    EXPECT_EQ(film->column(), 3);
    tapOn(*film->btn());
    tapOn(*film->Sengmented1()->array4Btn()[1]);
    ASSERT_TRUE(waitFor([&] { return lastCall("getVideoList")["VideoType"].stringValue() == "102"; }));
    ASSERT_TRUE(waitForPage(*film, 2));
    EXPECT_EQ(nameAt(*film, 0), "动作·最新·全部 第1页·1 雪山来信");
    EXPECT_EQ(film->column(), 3);
    EXPECT_EQ(film->collectionview()->collectionViewLayout()->itemSize(), PosterGrid::threeColumnItem());
}

// A category without child categories sends the empty text and still loads page 1.
TEST_F(ClassDetailsTest, ACategoryWithoutChildCategoriesStillLoadsItsFirstPage)
{
    startServer();
    auto page = openCategory(5, "纪录片");
    EXPECT_TRUE(page->SpeciesAry().empty());
    EXPECT_TRUE(page->Sengmented1()->array4Btn().empty());
    EXPECT_EQ(lastCall("getVideoList")["VideoType"].stringValue(), "");
    EXPECT_EQ(page->dataAry().size(), 10u);
}

// A desktop's wheel turned at a hand's pace makes each notch a short drag of its own: scrolled to
// the end of the grid that way, it loads the next page, whose posters then scroll into view.
TEST_F(ClassDetailsTest, TheWheelAtAHandsPaceLoadsTheNextPage)
{
    startServer();
    auto page = openCategory(2, "电视剧");
    ASSERT_EQ(page->dataAry().size(), 10u);
    kit::AutomationDriver driver;
    const auto& grid = page->collectionview();
    const kit::Rect area = grid->convertRectTo(grid->bounds(), nullptr);
    const kit::Point over { area.midX(), area.midY() };
    // A notch, and the wheel still for longer than a run of notches lasts.
    auto notch = [&] {
        driver.scrollWheel(over, { 0, 40 });
        return driver.advance(kit::ScrollView::kWheelPause + 0.05);
    };

    for (int k = 0; k < 30 && callsOf("getVideoList").size() < 2; ++k)
        ASSERT_TRUE(notch());
    ASSERT_EQ(callsOf("getVideoList").size(), 2u) << "the wheel reached the end and asked for more";
    EXPECT_EQ(lastCall("getVideoList")["Page"].stringValue(), "2");
    ASSERT_TRUE(waitForPage(*page, 3));
    ASSERT_EQ(page->dataAry().size(), 20u);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 20);
    const std::string firstOfPageTwo = nameAt(*page, 10);
    EXPECT_NE(firstOfPageTwo.find("第2页"), std::string::npos) << firstOfPageTwo;

    ASSERT_TRUE(notch());
    ASSERT_TRUE(notch());
    EXPECT_TRUE(driver.find(kit::ViewQuery::byText(firstOfPageTwo))) << "page 2's posters scroll into view";
}

// A wheel spun fast, two notches a frame, down two pages of posters and back: the cells made for
// the first screenful come back for the items that scroll in (none is made after them), and each
// shows its own video's name, never the one it showed before.
TEST_F(ClassDetailsTest, AFastWheelReusesTheGridsCellsAndEachShowsItsOwnVideo)
{
    ASSERT_TRUE(kit::testing::makeSampleMedia(NV_SAMPLE_MEDIA_DIR));
    auto options = devserver::ServerOptions::defaults();
    options.mediaFolder = NV_SAMPLE_MEDIA_DIR;
    startServer(options);
    auto page = openCategory(1);
    page->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitForPage(*page, 3));
    ASSERT_EQ(page->dataAry().size(), 20u);
    const auto& grid = page->collectionview();
    const kit::Rect area = grid->convertRectTo(grid->bounds(), nullptr);
    kit::AutomationDriver driver;

    std::set<const kit::CollectionViewCell*> made;
    std::size_t mostOnScreen = 0;
    // The poster each cell showed last, and the address of the video it showed it for.
    std::map<const kit::CollectionViewCell*, std::pair<std::string, const void*>> posters;
    auto checkCells = [&](int step) {
        const auto cells = grid->visibleCells();
        mostOnScreen = std::max(mostOnScreen, cells.size());
        for (const auto& cell : cells) {
            made.insert(cell.get());
            const auto item = static_cast<std::size_t>(grid->indexPathForCell(*cell)->item());
            const auto& tile = std::static_pointer_cast<KSBRecommendCollectionCell>(cell)->collectionView();
            EXPECT_EQ(tile->Name()->text(), nameAt(*page, item)) << "item " << item << " at step " << step;
            const kit::Image& poster = tile->imageView()->image();
            if (poster.name() == KSBViewMovie::kPlaceholder)
                continue;
            const std::string url = UIImageViewKSB::pictureURL(page->dataAry()[item]["Picture"]).value_or("");
            auto [before, first] = posters.try_emplace(cell.get(), url, poster.surface());
            if (!first && before->second.first != url) {
                EXPECT_NE(before->second.second, poster.surface())
                    << "item " << item << " shows the poster of the video its cell showed before";
            }
            before->second = { url, poster.surface() };
        }
    };
    checkCells(0);
    const std::size_t firstScreen = made.size();
    double deepest = grid->contentOffset().y;
    for (int step = 1; step <= 24; ++step) {
        const double notch = step <= 12 ? 40 : -40;
        driver.scrollWheel({ area.midX(), area.midY() }, { 0, notch });
        driver.scrollWheel({ area.midX(), area.midY() }, { 0, notch });
        ASSERT_TRUE(driver.advance(1.0 / 60));
        checkCells(step);
        deepest = std::max(deepest, grid->contentOffset().y);
    }
    EXPECT_GT(deepest, area.height()) << "the wheel took the grid on by more than a screenful";
    EXPECT_FALSE(posters.empty()) << "posters came in on the way";
    EXPECT_LE(made.size(), std::max(firstScreen, mostOnScreen)) << "no cell made once the screen was full";
}

// Pages append; an empty page still moves the counter on; a failed page is asked for again; a
// pull from the top shows page 1 alone.
TEST_F(ClassDetailsTest, PagesAppendAndAFailedPageIsAskedForAgain)
{
    startServer();
    auto page = openCategory(1);
    auto more = [&](std::int64_t next) {
        page->refreshFooter()->beginRefreshing();
        return waitForPage(*page, next);
    };
    ASSERT_TRUE(more(3));
    ASSERT_TRUE(more(4));
    EXPECT_EQ(page->dataAry().size(), 30u);
    EXPECT_EQ(nameAt(*page, 10).find("全部·最新·全部 第2页·1 "), 0u) << nameAt(*page, 10);
    ASSERT_TRUE(more(5)) << "page 4 is empty";
    EXPECT_EQ(page->dataAry().size(), 30u);

    failNext("getVideoList=error:维护中@1");
    page->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return !page->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(toastText(), "维护中");
    EXPECT_EQ(page->pagenumber(), 5);
    EXPECT_EQ(page->dataAry().size(), 30u);
    ASSERT_TRUE(more(6));
    EXPECT_EQ(lastCall("getVideoList")["Page"].stringValue(), "5");

    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForPage(*page, 2));
    EXPECT_EQ(page->dataAry().size(), 10u);
}

// A page-1 reply that comes back after a newer filter's was asked for never shows: the grid holds
// the newer filter's list only.
TEST_F(ClassDetailsTest, AnOlderFiltersLateReplyNeverMixesIn)
{
    startServer();
    auto page = openCategory(1);
    failNext(settling::heldOnce("getVideoList"));
    tapOn(*page->Sengmented2()->array4Btn()[1]);
    ASSERT_TRUE(waitFor([&] { return callsOf("getVideoList").size() == 2; }));
    tapOn(*page->Sengmented2()->array4Btn()[0]);
    ASSERT_TRUE(waitFor([&] { return callsOf("getVideoList").size() == 3; }));
    ASSERT_TRUE(waitForPage(*page, 2));
    EXPECT_EQ(nameAt(*page, 0), "全部·最新·全部 第1页·1 雪山来信");

    // The late "最热" reply arrives and is dropped.
    ASSERT_TRUE(settling::releaseHeld(*m_server));
    EXPECT_EQ(page->pagenumber(), 2);
    ASSERT_EQ(page->dataAry().size(), 10u);
    for (const kit::Value& entry : page->dataAry())
        EXPECT_EQ(entry["Name"].stringValue().find("最热"), std::string::npos) << entry["Name"].stringValue();
}

TEST_F(ClassDetailsTest, AFailedFilterListShowsItsTextAndBuildsNoGrid)
{
    startServer();
    failNext("getFirstChildType=error:分类维护中@1");
    auto page = std::make_shared<ClassDetailsViewController>();
    page->setTitile("电影");
    page->setId(1);
    m_navigation = showInNavigation(page);
    ASSERT_TRUE(waitFor([&] { return toastShowing(); }));
    EXPECT_EQ(toastText(), "分类维护中");
    EXPECT_FALSE(page->collectionview());
    tapOn(*page->btn());
    EXPECT_EQ(page->btn()->title(), "取消") << "the button only turns its title";
    EXPECT_EQ(calledMethods(), (std::vector<std::string> { "getYearList", "getFirstChildType" }));
}

TEST_F(ClassDetailsTest, APosterOpensThePlayPageAtOnce)
{
    startServer();
    auto page = openCategory(1);
    page->collectionview()->layoutIfNeeded();
    auto cell = page->collectionview()->cellForItem(kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(cell);
    tapOn(*cell);
    loop().advance(1);
    auto play = std::dynamic_pointer_cast<PlayViewController>(m_navigation->topViewController());
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Model()->Name().stringValue(), "全部·最新·全部 第1页·2 长河");
}

} // namespace
