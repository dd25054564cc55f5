// The favourite buttons and the download picker of the play page.

#include "PlayPageTest.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Device.h"
#include "kit/ui/Toast.h"
#include "src/api/NSStringKSB.h"
#include "src/playback/CollectionViewCell.h"
#include "src/playback/KSBMultipleChoiceView.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/store/KSBDownloadRecord.h"
#include "tests/support/Settling.h"

namespace {

// Fixture for the page's favourite button and the play view's collect button, which the tests
// expect to stay in step.
class PlayPageFavouritesTest : public PlayPageTest {
protected:
    void expectFavourite(bool favourite)
    {
        // The tag carries the state, 998 for a favourite and 999 otherwise; the title and the
        // collect image follow it.
        EXPECT_EQ(page->collectionBtn()->tag(), favourite ? 998 : 999);
        EXPECT_EQ(page->collectionBtn()->currentTitle(), favourite ? "已收藏" : "收藏");
        EXPECT_EQ(page->playView()->btnCollect()->image().name(),
            favourite ? "全屏播放-收藏按钮-点击效果" : "全屏播放-收藏按钮");
    }
    void tapFavourite()
    {
        // Counting calls before the tap makes the wait end only on this tap's call; its reply is
        // then taken in before the state is checked.
        const auto before = apiCalls("getScoreCollect").size();
        page->collectionBtn()->sendActions(kit::ControlEvent::TouchUpInside);
        ASSERT_TRUE(waitFor([&] { return apiCalls("getScoreCollect").size() > before; }));
        ASSERT_TRUE(settling::repliesTakenIn());
    }
};

TEST_F(PlayPageFavouritesTest, EitherButtonTogglesTheFavouriteOnTheServer)
{
    open("1002");
    // isCollect is the query made at load; its reply is taken in so the starting state reflects
    // it.
    ASSERT_TRUE(waitFor([this] { return !apiCalls("isCollect").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    expectFavourite(false);

    tapFavourite();
    // Type "1" adds the favourite for VideoId 1002; the second toggle, through the play view's
    // handler, sends Type "0".
    EXPECT_EQ(apiCalls("getScoreCollect").back()["Params"]["Type"].stringValue(), "1");
    EXPECT_EQ(apiCalls("getScoreCollect").back()["Params"]["VideoId"].stringValue(), "1002");
    expectFavourite(true);

    const auto before = apiCalls("getScoreCollect").size();
    page->KSBplayVideoViewWithCollectClick(*page->playView(), *page->playView()->btnCollect());
    ASSERT_TRUE(waitFor([&] { return apiCalls("getScoreCollect").size() > before; }));
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_EQ(apiCalls("getScoreCollect").back()["Params"]["Type"].stringValue(), "0");
    expectFavourite(false);
}

TEST_F(PlayPageFavouritesTest, TheQueryAtLoadShowsAFavourite)
{
    // The server already holds a favourite for 1002, so the load query alone sets tag 998.
    server->state().addFavourite("10001", { "1002", "0" });
    open("1002");
    ASSERT_TRUE(waitFor([this] { return page->collectionBtn()->tag() == 998; }));
    expectFavourite(true);
}

TEST_F(PlayPageFavouritesTest, AFailedToggleChangesNothing)
{
    // Every getScoreCollect reply is an error: the state stays unfavoured and no toast appears.
    fail("getScoreCollect=error:稍后再试");
    open("1002");
    ASSERT_TRUE(waitFor([this] { return !apiCalls("isCollect").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    tapFavourite();
    expectFavourite(false);
    EXPECT_FALSE(kit::Toast::shared()->isShowing());
}

// Fixture collecting each object posted under KSBDownloadRecord::kSendUrl, which is how a chosen
// episode leaves the picker.
class PlayPageDownloadsTest : public PlayPageTest {
protected:
    void SetUp() override
    {
        PlayPageTest::SetUp();
        // The observer is added after the base setup and removed before the base teardown, because
        // its block captures this and must not run once the fixture is gone.
        observation = kit::NotificationCenter::defaultCenter().addObserver(KSBDownloadRecord::kSendUrl, nullptr,
            [this](const kit::Notification& notification) { posted.push_back(notification.object); });
    }
    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeObserver(observation);
        PlayPageTest::TearDown();
    }

    std::shared_ptr<KSBMultipleChoiceView> openPicker()
    {
        // Half a second of loop time lets the page's delayed steps after the tap run before the
        // picker is read.
        page->cacheClick(*page->cacheBtn());
        loop().advance(0.5);
        return page->multipleChoiceView();
    }
    std::shared_ptr<CollectionViewCell> item(KSBMultipleChoiceView& picker, int index)
    {
        // Layout makes the collection view create its cells; the cast yields null for a missing
        // cell or one of another type.
        picker.collectionView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CollectionViewCell>(
            picker.collectionView()->cellForItem(kit::IndexPath::forItem(index, 0)));
    }
    void choose(KSBMultipleChoiceView& picker, int index)
    {
        // Calls the picker's selection handler directly, as a tap on the item would.
        picker.didSelectItem(*picker.collectionView(), kit::IndexPath::forItem(index, 0));
    }
    static kit::Value downloadRecord(const std::string& movieId, int id)
    {
        kit::Value record = kit::Dictionary();
        record.set("movieId", kit::Value(movieId));
        record.set("Id", kit::Value(id));
        return record;
    }
    // "立即缓存", then the pass's poster read and the toasts queued after it.
    void cacheNow(KSBMultipleChoiceView& picker)
    {
        picker.CacheClick();
        waitForBackgroundJobs();
        loop().advance(0.5);
    }

    kit::NotificationCenter::Observation observation;
    // Objects posted under kSendUrl, in posting order.
    std::vector<kit::Value> posted;
};

TEST_F(PlayPageDownloadsTest, ThePickerMarksQueuedEpisodesAndPostsTheChosenInTheirOrder)
{
    // Only records whose movieId is 1004 count here, so 14002 is the one queued episode; 12001 is
    // 1002's.
    writeDownloadList({ downloadRecord("1004", 14002), downloadRecord("1002", 12001) });
    open("1004");
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(page->haveCacheArray(), std::vector<std::string> { "14002" });
    auto picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(picker->superview(), nullptr);

    // Item 1 is episode 2, id 14002: shown selected, titled "2" and closed to taps.
    auto queued = item(*picker, 1);
    ASSERT_NE(queued, nullptr);
    EXPECT_TRUE(queued->isSelect());
    EXPECT_FALSE(queued->isUserInteractionEnabled());
    EXPECT_EQ(queued->SelectBtn()->currentTitle(), "2");
    choose(*picker, 1);
    EXPECT_TRUE(picker->selectArray().empty()) << "a queued episode cannot be chosen";

    // Choices keep tap order and a second tap removes one: 2, 0, 4, 4 leaves indices 2 and 0.
    choose(*picker, 2);
    choose(*picker, 0);
    choose(*picker, 4);
    choose(*picker, 4);
    EXPECT_EQ(picker->arrayText(), (std::vector<std::string> { "2", "0" }));
    EXPECT_TRUE(item(*picker, 2)->isSelect());
    EXPECT_FALSE(item(*picker, 4)->isSelect());

    cacheNow(*picker);
    ASSERT_EQ(posted.size(), 2u);
    // Index 2 is posted first as episode "3", id 14003, then index 0 as episode "1"; the address
    // is judged from the first url of the episode.
    EXPECT_EQ(posted[0]["whichNum"].stringValue(), "3");
    EXPECT_EQ(posted[0]["Id"].integerValue(), 14003);
    EXPECT_EQ(posted[0]["Tag"].stringValue(), "3");
    EXPECT_EQ(posted[0]["URLString"].stringValue(),
        NSStringKSB::judgeNSStringUrl(page->urlArray()[2]->Urls()->front()->VideoUrl().stringValue()));
    EXPECT_EQ(posted[1]["whichNum"].stringValue(), "1");
    for (const auto& record : posted) {
        EXPECT_EQ(record["movieId"].stringValue(), "1004");
        EXPECT_EQ(record["Name"].stringValue(), "青石巷");
        EXPECT_EQ(record["VideoTypeName"].stringValue(), "古装剧");
        EXPECT_EQ(record["TotalNum"].integerValue(), 45);
        EXPECT_TRUE(record["IsDownLoad"].boolValue());
        EXPECT_FALSE(record["IsFinish"].boolValue());
        EXPECT_FALSE(record["ComplexFlag"].boolValue());
        EXPECT_TRUE(record["Picture"].isData()) << "the poster is read once for the pass";
    }
    // A success toast follows the posts and the picker is removed.
    EXPECT_EQ(kit::Toast::shared()->text(), "已加入下载");
    EXPECT_TRUE(kit::Toast::shared()->isSuccess());
    EXPECT_EQ(picker->superview(), nullptr) << "the picker has gone";
}

// The picker opened while the launch still reads the download list (held at the file): it knows no
// episode of the list yet, so it marks none and takes no choice; once the read lands, the finished
// episode is marked and still takes no tap, and only the episode chosen after is requested.
TEST_F(PlayPageDownloadsTest, APickerOpenedWhileTheLaunchReadsTheListMarksItsEpisodesWhenTheReadLands)
{
    // HaveLoad equal to TotalFileSize makes this a finished download of episode 2.
    kit::Value finished = downloadRecord("1004", 14002);
    finished.set("HaveLoad", kit::Value("1000"));
    finished.set("TotalFileSize", kit::Value("1000"));
    // The read stays held at the file until `held` is reset.
    auto held = launchReading(downloadListPath(), { finished });
    open("1004");
    ASSERT_TRUE(waitForDetail());
    auto picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(item(*picker, 1)->isSelect());
    EXPECT_FALSE(item(*picker, 1)->isUserInteractionEnabled()) << "a tap before the list is read";
    choose(*picker, 1);
    EXPECT_TRUE(picker->selectArray().empty()) << "an episode chosen before the list is read";

    held.reset();
    ASSERT_TRUE(waitFor([&] { return item(*picker, 1)->isSelect(); })) << "the marks come when the read lands";
    EXPECT_EQ(page->haveCacheArray(), std::vector<std::string> { "14002" });
    EXPECT_FALSE(item(*picker, 1)->isUserInteractionEnabled());
    EXPECT_TRUE(item(*picker, 2)->isUserInteractionEnabled());
    // Item 1 is still closed to taps and item 2 is open, so only episode 3 is kept.
    choose(*picker, 1);
    choose(*picker, 2);
    EXPECT_EQ(picker->arrayText(), std::vector<std::string> { "2" });
    cacheNow(*picker);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["Id"].integerValue(), 14003);
}

TEST_F(PlayPageDownloadsTest, AnEpisodeWithoutAValidSourceStopsThePass)
{
    // 1009's episodes carry only invalid sources, so the pass stops without posting and shows the
    // failure toast.
    open("1009");
    ASSERT_TRUE(waitForDetail());
    auto picker = openPicker();
    choose(*picker, 0);
    cacheNow(*picker);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(kit::Toast::shared()->text(), "无法下载");
    EXPECT_FALSE(kit::Toast::shared()->isSuccess());
}

TEST_F(PlayPageDownloadsTest, AFailedEpisodeBlocksEveryRequestOfThePage)
{
    // 1007's episode fails to play; that play error also blocks the download request.
    open("1007");
    ASSERT_TRUE(waitFor([this] { return page->playError() && !visibleAlerts().empty(); }));
    auto picker = openPicker();
    choose(*picker, 0);
    cacheNow(*picker);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(kit::Toast::shared()->text(), "无法下载");
}

TEST_F(PlayPageDownloadsTest, AComplexEpisodeIsPostedWithTheResolvedAddress)
{
    open("1020");
    ASSERT_TRUE(waitForPrepared());
    auto picker = openPicker();
    choose(*picker, 1);
    cacheNow(*picker);
    // The toast comes at once, while the post waits for the complex address chain to resolve to
    // clip-b.
    EXPECT_EQ(kit::Toast::shared()->text(), "已加入下载") << "the toast does not wait for the chain";
    ASSERT_TRUE(waitFor([this] { return !posted.empty(); }));
    EXPECT_EQ(posted[0]["URLString"].stringValue(), server->addresses().substitute("{BASE}/media/clip-b.mp4"));
    EXPECT_TRUE(posted[0]["ComplexFlag"].boolValue());
    EXPECT_EQ(posted[0]["whichNum"].stringValue(), "2");
    // Index 1 of 1020 is episode 2, id 30002.
    EXPECT_EQ(posted[0]["Id"].integerValue(), 30002);
}

// The pass's poster is read on a worker that holds the page weakly: a page closed meanwhile goes at
// once, on the main thread, where its views live, and the chosen episodes are posted all the same
// once the read ends.
TEST_F(PlayPageDownloadsTest, APageClosedWhileThePosterIsReadGoesAtOnceAndItsEpisodesStillGoOut)
{
    // The model's picture points at an address the server holds at its gate, so the poster read
    // does not end until released.
    const std::string never = server->addresses().substitute("{BASE}/media/never.mp4");
    open("1004", [&](PlayViewController& opened) { opened.Model()->setPicture(kit::Value(never)); });
    ASSERT_TRUE(waitForDetail());
    auto picker = openPicker();
    choose(*picker, 0);
    picker->CacheClick();
    picker.reset();
    ASSERT_TRUE(waitFor([this] { return server->gate().waiting() == 1; })) << "the poster read hangs";

    std::weak_ptr<PlayViewController> closed = page;
    navigation->popViewController(false);
    // The page's own replies and delayed steps, which keep it until they have run, are over.
    ASSERT_TRUE(settling::repliesTakenIn());
    // Thirty seconds of loop time lets any delayed step of the page run out.
    loop().advance(30);
    // With the test's own reference dropped, the weak pointer expires only if nothing else keeps
    // the page.
    page.reset();
    EXPECT_TRUE(closed.expired()) << "the worker keeps no page alive";

    // Releasing the gate ends the read without a poster, and the chosen episode is still posted.
    server->gate().releaseAll();
    waitForBackgroundJobs();
    loop().advance(0.5);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["Id"].integerValue(), 14001);
    EXPECT_EQ(posted[0]["Name"].stringValue(), "青石巷");
    EXPECT_FALSE(posted[0]["Picture"].isData()) << "no poster came";
}

TEST_F(PlayPageDownloadsTest, AnEmptyChoiceClosesThePickerSilently)
{
    open("1004");
    ASSERT_TRUE(waitForDetail());
    auto picker = openPicker();
    // With nothing chosen, closing posts nothing, shows no toast and removes the picker.
    cacheNow(*picker);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(kit::Toast::shared()->isShowing());
    EXPECT_EQ(picker->superview(), nullptr);
}

TEST_F(PlayPageDownloadsTest, AnEpisodeOpenedFromTheHistoryCarriesThePosterItCameWith)
{
    const kit::Data poster { 9, 8, 7 };
    open("1004", [&](PlayViewController& page) {
        page.setIsFromRecent(true);
        // The poster given for the history path goes with the post: index 5, episode 6, carries
        // those exact bytes.
        page.setCurrentRecentNumber(0);
        page.setImagedata(poster);
    });
    ASSERT_TRUE(waitForDetail());
    auto picker = openPicker();
    choose(*picker, 5);
    cacheNow(*picker);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(posted[0]["Picture"].isData());
    EXPECT_EQ(*posted[0]["Picture"].asData(), poster);
}

TEST_F(PlayPageDownloadsTest, TurningToLandscapeTakesThePickerAwayWithoutARequest)
{
    open("1004");
    ASSERT_TRUE(waitForDetail());
    auto picker = openPicker();
    choose(*picker, 0);
    // Turning the device removes the picker, and the one chosen episode is never posted.
    kit::Device::current().setOrientation(kit::DeviceOrientation::LandscapeLeft);
    loop().advance(0.5);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_TRUE(posted.empty());
}

} // namespace
