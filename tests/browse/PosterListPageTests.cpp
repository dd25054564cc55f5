/*
 * Drives the two poster-list pages, the paged "more" list and the single-reply topic list, against
 * the development server. open builds a page of either kind, sets its title and type id, shows it,
 * and waits for the header's first load. loadMore and pull start the footer or header refresh and
 * wait for it to end. shown and pagesAskedFor read back what the page holds and which pages the
 * server was asked for. The tests cover appending, failed and late replies, where a tapped tile
 * leads, and pages that are left before their reply arrives.
 */
#include "kit/base/UserDefaults.h"
#include "src/app/ShareApplicationContrller.h"
#include "src/browse/MoreAndMoreViewController.h"
#include "src/browse/VideoCollectionViewController.h"
#include "src/playback/PlayViewController.h"
#include "tests/support/ApiPageTest.h"
#include "tests/support/InstalledShell.h"

namespace {

class PosterListPageTest : public ApiPageTest {
protected:
    void SetUp() override
    {
        ApiPageTest::SetUp();
        installShell();
    }

    // Replaces the fixture's navigation, so a second open swaps out the first page's stack.
    template<typename Page>
    std::shared_ptr<Page> open(const char* title, const char* id)
    {
        auto page = std::make_shared<Page>();
        page->setTitleStr(title);
        page->setTypeV(id);
        navigation = showInNavigation(page);
        EXPECT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
        return page;
    }

    // An unset DataAry counts as zero videos.
    static std::size_t shown(const PosterGridPage& page) { return page.DataAry() ? page.DataAry()->size() : 0; }

    // Keeps the calls' order, so repeated and skipped pages show in the result.
    static std::vector<std::string> pagesAskedFor(const std::vector<kit::Value>& calls)
    {
        std::vector<std::string> pages;
        for (const auto& call : calls)
            pages.push_back(call["Page"].stringValue());
        return pages;
    }

    // Pulls the footer and waits for its reply.
    static bool loadMore(MoreAndMoreViewController& page)
    {
        page.refreshFooter()->beginRefreshing();
        return waitFor([&] { return !page.refreshFooter()->isRefreshing(); });
    }

    static bool pull(PosterGridPage& page)
    {
        page.refreshHeader()->beginRefreshing();
        return waitFor([&] { return !page.refreshHeader()->isRefreshing(); });
    }

    // Taps item `index` of the grid, once the grid has come to rest after its refresh.
    void tapItem(PosterGridPage& page, int index)
    {
        // Waits past the refresh control's slide so cells are at rest before one is looked up.
        loop().advance(kit::RefreshControl::kSlideDuration + 0.1);
        page.collectionview()->layoutIfNeeded();
        // Null if the item is not laid out on screen; the assertion then stops the tap.
        auto cell = page.collectionview()->cellForItem({ 0, index });
        ASSERT_TRUE(cell);
        tapOn(*cell);
    }

    std::shared_ptr<kit::NavigationController> navigation;
};

TEST_F(PosterListPageTest, AMoreListShowsPageOneAtOnceAndAppendsEachPageAfter)
{
    startServer();
    auto page = open<MoreAndMoreViewController>("内部福利", "3");
    EXPECT_EQ(page->title(), "内部福利");
    // Page one holds ten videos.
    EXPECT_EQ(shown(*page), 10u);
    EXPECT_EQ(lastCall("getMoreVideo")["Type"], kit::Value("3"));
    ASSERT_TRUE(loadMore(*page));
    ASSERT_TRUE(loadMore(*page));
    EXPECT_EQ(shown(*page), 30u);
    ASSERT_TRUE(loadMore(*page));
    // Page four comes back empty.
    EXPECT_EQ(shown(*page), 30u) << "an empty page adds nothing";
    // pagenumber is the next page to ask for: after page four it is 5.
    EXPECT_EQ(page->pagenumber(), 5) << "and still moves on";
    EXPECT_EQ(pagesAskedFor(callsOf("getMoreVideo")), (std::vector<std::string> { "1", "2", "3", "4" }));
    EXPECT_EQ(page->collectionview()->numberOfItemsInSection(0), 30);

    ASSERT_TRUE(pull(*page));
    EXPECT_EQ(shown(*page), 10u) << "a pull-down shows page 1 alone";
    // A pull asks for page one again and sets the next page back to 2.
    EXPECT_EQ(page->pagenumber(), 2);
}

TEST_F(PosterListPageTest, AFailedLoadMoreKeepsTheListAndAsksForTheSamePageAgain)
{
    startServer();
    auto page = open<MoreAndMoreViewController>("更多", "3");
    failNext("getMoreVideo=error:更多维护中@1");
    ASSERT_TRUE(loadMore(*page));
    EXPECT_EQ(toastText(), "更多维护中");
    // The failed page leaves the ten shown videos in place.
    EXPECT_EQ(shown(*page), 10u);
    // The page number does not advance, so the retry asks for page two again, as the recorded
    // calls show.
    EXPECT_EQ(page->pagenumber(), 2);
    ASSERT_TRUE(loadMore(*page));
    EXPECT_EQ(shown(*page), 20u);
    EXPECT_EQ(pagesAskedFor(callsOf("getMoreVideo")), (std::vector<std::string> { "1", "2", "2" }));
}

TEST_F(PosterListPageTest, APageOfAnEarlierPullDownArrivingLateIsIgnored)
{
    startServer();
    auto page = open<MoreAndMoreViewController>("更多", "3");
    // The next getMoreVideo reply is held at the server until released.
    failNext(settling::heldOnce("getMoreVideo"));
    page->refreshFooter()->beginRefreshing();
    // The second call is the footer's request for page two.
    ASSERT_TRUE(waitFor([&] { return callsOf("getMoreVideo").size() == 2; }));
    ASSERT_TRUE(pull(*page));
    // The held page-two reply is released only after the pull's page-one reply has been taken in.
    ASSERT_TRUE(settling::releaseHeld(*m_server)) << "the earlier page comes after the pull's";
    ASSERT_TRUE(waitFor([&] { return !page->refreshFooter()->isRefreshing(); })) << "its footer still ends";
    // The late reply adds nothing and leaves the page number alone.
    EXPECT_EQ(shown(*page), 10u);
    EXPECT_EQ(page->pagenumber(), 2);
    const auto& videos = *page->DataAry();
    // The first video is still the one from page one.
    EXPECT_NE(videos[0]["Name"].stringValue().find("第1页"), std::string::npos);
}

TEST_F(PosterListPageTest, AMoreListTileGoesThroughTheRatingGateATopicTileDoesNot)
{
    startServer();
    // Gives the rating gate a comment address.
    kit::UserDefaults::standard().set("CommentUrl", "http://127.0.0.1:9/comment");
    auto more = open<MoreAndMoreViewController>("更多", "3");
    ASSERT_EQ((*more->DataAry())[1]["Share"], kit::Value("1")) << "the second video is marked for rating";
    tapItem(*more, 1);
    auto rate = std::dynamic_pointer_cast<ShareApplicationContrller>(navigation->topViewController());
    ASSERT_TRUE(rate);
    // The rating page refers back to the list that opened it.
    EXPECT_EQ(rate->classController(), more);
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("isEvaluation"), "0");

    auto topic = open<VideoCollectionViewController>("夏日专题", "7");
    ASSERT_EQ((*topic->DataAry())[1]["Share"], kit::Value("1"));
    tapItem(*topic, 1);
    auto play = std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController());
    ASSERT_TRUE(play);
    // The topic tile opens playback directly, with the tapped video's id.
    EXPECT_EQ(play->Model()->movieId(), kit::Value("1002"));
}

TEST_F(PosterListPageTest, ATopicIsReplacedWholeByEveryReplyAndKeptOnFailure)
{
    startServer();
    auto page = open<VideoCollectionViewController>("夏日专题", "7");
    EXPECT_EQ(page->title(), "夏日专题");
    EXPECT_EQ(lastCall("getIntersection")["Id"], kit::Value("7"));
    EXPECT_EQ(shown(*page), 6u);
    ASSERT_TRUE(pull(*page));
    // A second reply replaces the list instead of appending, so each video appears once.
    EXPECT_EQ(shown(*page), 6u) << "each video once";

    failNext("getIntersection=error:专题维护中@1");
    ASSERT_TRUE(pull(*page));
    EXPECT_EQ(toastText(), "专题维护中");
    EXPECT_EQ(shown(*page), 6u);

    // Topic 8 replies with an empty list.
    page->setTypeV("8");
    ASSERT_TRUE(pull(*page));
    ASSERT_TRUE(page->DataAry().has_value());
    EXPECT_EQ(shown(*page), 0u) << "an empty topic empties the grid";
    EXPECT_EQ(page->collectionview()->numberOfItemsInSection(0), 0);
}

TEST_F(PosterListPageTest, ALeftListIgnoresItsReplies)
{
    startServer();
    {
        auto page = std::make_shared<MoreAndMoreViewController>();
        page->setTypeV("3");
        failNext(settling::heldOnce("getMoreVideo"));
        navigation = showInNavigation(page);
        // Takes the page off screen and drops the fixture's navigation, so the block's end
        // releases the test's last reference to the page before its reply is released.
        window->setRootViewController(nullptr);
        navigation.reset();
    }
    // The held reply reaches a list that is gone.
    ASSERT_TRUE(settling::releaseHeld(*m_server)) << "the left list's reply comes and goes";
    auto second = open<MoreAndMoreViewController>("更多", "3");
    // A new list for the same type still loads page one normally.
    EXPECT_EQ(shown(*second), 10u);
}

} // namespace
