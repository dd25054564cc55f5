// The batch-download page of a series: its grid, the cached marks, and the job that turns the
// chosen episodes into download records.

#include "tests/playback/PlayPageTest.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Toast.h"
#include "src/api/NSStringKSB.h"
#include "src/offline/LoadMoreViewController.h"
#include "src/playback/CollectionViewCell.h"
#include "src/store/KSBDownloadRecord.h"

#include <mutex>

namespace {

// Collects every record posted under KSBDownloadRecord::kSendUrl and drives a
// LoadMoreViewController through its grid and its download button.
class LoadMorePageTest : public PlayPageTest {
protected:
    void SetUp() override
    {
        PlayPageTest::SetUp();
        // Records are posted from the job's background queue as well as from the main thread.
        observation = kit::NotificationCenter::defaultCenter().addObserver(KSBDownloadRecord::kSendUrl, nullptr,
            [this](const kit::Notification& notification) {
                std::lock_guard lock(mutex);
                posts.push_back(notification.object);
            });
    }
    // The observer is removed before the page is released and the base fixture torn down, so later
    // posts don't reach this fixture's list.
    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeObserver(observation);
        batch.reset();
        PlayPageTest::TearDown();
    }

    // Returns a copy taken under the lock, so callers can iterate it while the job keeps posting.
    std::vector<kit::Value> posted()
    {
        std::lock_guard lock(mutex);
        return posts;
    }
    std::vector<std::int64_t> postedIds()
    {
        std::vector<std::int64_t> ids;
        for (const auto& record : posted())
            ids.push_back(record["Id"].integerValue());
        return ids;
    }

    // A minimal download-list entry. Its movieId and Id decide which episodes the page marks as
    // cached: Id 12002 under movie 1002 marks grid item 1.
    static kit::Value record(const std::string& movieId, int id)
    {
        kit::Value record = kit::Dictionary();
        record.set("movieId", kit::Value(movieId));
        record.set("Id", kit::Value(id));
        return record;
    }

    // The batch page of a catalogue video, pushed, with its grid built.
    void openBatch(const std::string& id)
    {
        batch = std::make_shared<LoadMoreViewController>();
        batch->setModel(video(id));
        batch->setImagedata(kit::Data { 1, 2, 3 });
        navigation->pushViewController(batch, false);
        loop().advance(0.01);
        ASSERT_TRUE(waitFor([this] { return batch->collectionView() != nullptr; }));
        batch->collectionView()->layoutIfNeeded();
    }
    std::shared_ptr<CollectionViewCell> item(int index)
    {
        batch->collectionView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CollectionViewCell>(
            batch->collectionView()->cellForItem(kit::IndexPath::forItem(index, 0)));
    }
    void choose(int index) { batch->didSelectItem(*batch->collectionView(), kit::IndexPath::forItem(index, 0)); }
    // "下载", then the job and the closing step on the main thread.
    void download()
    {
        batch->bottomButton()->sendActions(kit::ControlEvent::TouchUpInside);
        waitForBackgroundJobs();
        loop().advance(0.01);
    }

    std::shared_ptr<LoadMoreViewController> batch;
    kit::NotificationCenter::Observation observation;
    std::mutex mutex;
    std::vector<kit::Value> posts;
};

// In movie 1002, grid index i is episode Id 12001 + i, and whichNum is i + 1. Index 3 is therefore
// posted as Id 12004 with whichNum "4".
TEST_F(LoadMorePageTest, CachedEpisodesAreMarkedAndTheChosenArePostedInTheOrderChosen)
{
    writeDownloadList({ record("1002", 12002), record("1004", 14001) });
    openBatch("1002");
    EXPECT_EQ(batch->title(), "长河");
    EXPECT_EQ(batch->haveCacheArray(), std::vector<std::string> { "12002" });
    ASSERT_EQ(batch->dataMore().size(), 20u);
    EXPECT_TRUE(item(1)->isSelect());
    EXPECT_FALSE(item(1)->isUserInteractionEnabled()) << "a cached episode takes no taps";
    EXPECT_FALSE(item(0)->isSelect());

    // Index 1 is cached and ignored, and choosing index 5 twice selects it and then clears it, so
    // only "3" and "0" remain, in the order chosen.
    choose(3);
    choose(0);
    choose(1);
    choose(5);
    choose(5);
    EXPECT_EQ(batch->selectWitchNumber(), (std::vector<std::string> { "3", "0" }));

    download();
    ASSERT_EQ(postedIds(), (std::vector<std::int64_t> { 12004, 12001 }));
    const kit::Value first = posted()[0];
    EXPECT_EQ(first["whichNum"].stringValue(), "4") << "the place in the series, not in the selection";
    EXPECT_EQ(first["URLString"].stringValue(),
        NSStringKSB::judgeNSStringUrl(server->addresses().substitute("{CLOUD}/media/clip-a.mp4")));
    EXPECT_FALSE(first["ComplexFlag"].boolValue());
    EXPECT_EQ(first["movieId"].stringValue(), "1002");
    EXPECT_EQ(first["Name"].stringValue(), "长河");
    EXPECT_EQ(first["TotalNum"].integerValue(), 20);
    EXPECT_TRUE(first["IsDownLoad"].boolValue());
    EXPECT_FALSE(first["IsFinish"].boolValue());
    EXPECT_EQ(*first["Picture"].asData(), (kit::Data { 1, 2, 3 }));
    EXPECT_FALSE(first.contains("VideoType"));

    EXPECT_EQ(kit::Toast::shared()->text(), "已加入下载");
    EXPECT_TRUE(item(3)->isSelect());
    EXPECT_FALSE(item(3)->isUserInteractionEnabled()) << "posted episodes count as cached at once";
    EXPECT_EQ(batch->selectWitchNumber(), (std::vector<std::string> { "3", "0" })) << "the selection stays";
}

TEST_F(LoadMorePageTest, NothingChosenPostsNothingAndSaysNothing)
{
    openBatch("1002");
    download();
    EXPECT_TRUE(posted().empty());
    EXPECT_FALSE(kit::Toast::shared()->isShowing());
}

// Only the one-step outside site is resolved through the server. Index 0 (Id 30001) is posted at
// once. Index 1 (Id 30002) follows once its chain ends, with ComplexFlag set and whichNum "2".
TEST_F(LoadMorePageTest, OutsideSiteEpisodesArePostedOnceTheirChainsEndAfterTheDirectOnes)
{
    // Only the one-step site goes through the server; the others are direct addresses now.
    useResolution([](kit::Value& resolution) {
        resolution.set("Extra", kit::Value(kit::Array { kit::Value("/outside/site/onestep") }));
    });
    openBatch("1020");
    choose(1);
    choose(0);
    download();
    EXPECT_EQ(postedIds(), (std::vector<std::int64_t> { 30001 })) << "the direct one at once";
    ASSERT_TRUE(waitFor([this] { return posted().size() == 2; }));
    const kit::Value resolved = posted()[1];
    EXPECT_EQ(resolved["Id"].integerValue(), 30002);
    EXPECT_TRUE(resolved["ComplexFlag"].boolValue());
    EXPECT_EQ(resolved["URLString"].stringValue(), server->addresses().substitute("{BASE}/media/clip-b.mp4"));
    EXPECT_EQ(resolved["whichNum"].stringValue(), "2");
}

// Calls the job directly with six episodes, and only Ids 1 and 6 are posted. Id 6 shows that a
// valid source after an invalid one is used. The toast still appears for the rest.
TEST_F(LoadMorePageTest, AnEpisodeWithoutAUsableSourceIsLeftOutAndTheOthersGoOn)
{
    openBatch("1002");
    auto episode = [](kit::Value id, std::vector<std::pair<std::string, std::string>> sources) {
        auto made = std::make_shared<KSBVideoDetailListSingleModel>();
        made->setId(std::move(id));
        KSBVideoDetailListSingleModel::UrlList urls;
        for (const auto& [url, invalid] : sources) {
            auto source = std::make_shared<KSBVideoDetailUrlModel>();
            source->setVideoUrl(kit::Value(url));
            source->setInvalid(kit::Value(invalid));
            urls.push_back(source);
        }
        made->setUrls(urls);
        return made;
    };
    const std::string clip = server->addresses().substitute("{CLOUD}/media/clip-a.mp4");
    batch->LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(
        {
            episode(kit::Value(1), { { clip, "0" } }),
            episode(kit::Value(2), { { clip, "1" }, { clip, "1" } }), // every source marked invalid
            episode(kit::Value(3), {}),                               // no source at all
            episode(kit::Value(4), { { "abc", "0" } }),               // no address comes of it
            episode(kit::Value("../5"), { { clip, "0" } }),           // an id that names no file
            episode(kit::Value(6), { { clip, "1" }, { clip, "0" } }),
        },
        { "0", "1", "2", "3", "4", "5" });
    waitForBackgroundJobs();
    loop().advance(0.01);
    EXPECT_EQ(postedIds(), (std::vector<std::int64_t> { 1, 6 }));
    EXPECT_EQ(kit::Toast::shared()->text(), "已加入下载");
}

// The page is popped and released right after the tap. The weak_ptr expiring shows that the job
// keeps no strong hold on the page, yet Id 30003 with its HLS address is still posted.
TEST_F(LoadMorePageTest, TheJobAndItsChainsGoOnAfterThePageHasGone)
{
    openBatch("1020");
    choose(2);
    batch->bottomButton()->sendActions(kit::ControlEvent::TouchUpInside);
    navigation->popViewController(false);
    std::weak_ptr<LoadMoreViewController> gone = batch;
    batch.reset();
    loop().advance(0.5);
    EXPECT_TRUE(gone.expired()) << "the job holds no page";
    ASSERT_TRUE(waitFor([this] { return posted().size() == 1; }));
    EXPECT_EQ(posted()[0]["Id"].integerValue(), 30003);
    EXPECT_EQ(posted()[0]["URLString"].stringValue(), server->addresses().substitute("{CLOUD}/media/hls/index.m3u8"));
}

} // namespace
