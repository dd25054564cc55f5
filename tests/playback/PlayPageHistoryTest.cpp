// The watch history: where the page resumes from it, and the record it writes on leaving and on
// resigning active.

#include "PlayPageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Toast.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayHistoryWriter.h"
#include "src/playback/PlayerControls.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/widgets/KSBSengmentedControl.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Settling.h"

#include <fstream>

namespace {

// Fixture with a record builder and a departure helper; positions are milliseconds, so 10000 is
// the end of a ten-second episode.
class PlayPageHistoryTest : public PlayPageTest {
protected:
    // Builds a history record from movieId, a 1-based whichNum, a position in milliseconds and the
    // episode Id.
    static kit::Value record(const std::string& movieId, const std::string& whichNum, std::int64_t position,
        const std::string& id)
    {
        kit::Value record = kit::Dictionary();
        record.set("movieId", kit::Value(movieId));
        record.set("whichNum", kit::Value(whichNum));
        record.set("CurrentTime", kit::Value(position));
        record.set("Id", kit::Value(id));
        return record;
    }

    // The back button in portrait: the departure, then the history job.
    void leave()
    {
        // Draining background jobs lets the history job finish writing, and a second of loop time
        // runs what the page queued after the departure.
        page->KSBplayVideoViewWithbackClick(*page->playView(), *page->playView()->btnBack());
        waitForBackgroundJobs();
        loop().advance(1);
    }
};

TEST_F(PlayPageHistoryTest, TheLastEpisodeWatchedPlaysInItsSegmentFromItsPosition)
{
    markEpisodeSources();
    // Records are newest first, so episode 23 at 2500 ms is resumed, not episode 3.
    writeHistory({ record("1004", "23", 2500, "14023"), record("1004", "3", 1000, "14003") });
    open("1004");
    ASSERT_TRUE(waitForPrepared());

    EXPECT_EQ(playedEpisodes(), std::vector<std::string> { "14023" });
    // Episode 23 lies in segment 1 (21~40) at offset 23 - 21 = 2, and the shown segment starts at
    // 14021.
    EXPECT_EQ(page->playInSengment(), 1);
    EXPECT_EQ(page->selectIndex(), 1);
    EXPECT_EQ(page->rowInSengment(), 2);
    EXPECT_EQ(page->historyRecord(), "23");
    EXPECT_EQ(page->sengment2()->selectedIndex(), 1);
    EXPECT_EQ(page->sengmentUrlArray().front()->Id().decimalText(), "14021");
    // 2400 allows 100 ms below the recorded 2500.
    EXPECT_GE(page->playView()->myMedia()->currentPosition(), 2400);
}

// The launch still reads the history when the page opens (the read held at the file) and the detail
// reply comes meanwhile: the page waits for the history, then opens the episode left (episode 2, ten
// seconds long, at 2.5 s), and the record it writes on leaving is that episode's.
TEST_F(PlayPageHistoryTest, AVisitOpenedWhileTheLaunchReadsTheHistoryStartsWhereItWasLeft)
{
    markEpisodeSources();
    auto held = launchReading(historyPath(), { record("1004", "2", 2500, "14002") });
    open("1004");
    // The detail request goes out while the read is held; its reply is taken in before the checks.
    ASSERT_TRUE(waitFor([this] { return !apiCalls("getVideoDetail").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_TRUE(page->urlArray().empty()) << "the reply is taken in before the history is read";
    EXPECT_TRUE(playedEpisodes().empty());

    held.reset();
    ASSERT_TRUE(waitForPrepared());
    EXPECT_EQ(playedEpisodes(), std::vector<std::string> { "14002" });
    EXPECT_EQ(page->historyRecord(), "2");
    EXPECT_GE(page->playView()->myMedia()->currentPosition(), 2400);

    leave();
    // One record for episode 2 remains, replaced rather than added to.
    const kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["whichNum"].stringValue(), "2");
    EXPECT_EQ(records[0]["Id"].stringValue(), "14002");
    EXPECT_GE(records[0]["CurrentTime"].integerValue(), 2400);
}

// A page left while its reply waits for the history's read does nothing once the read lands: no
// episode plays and the history stays as it was.
TEST_F(PlayPageHistoryTest, APageLeftWhileTheHistoryIsReadDoesNothingWhenTheReadLands)
{
    auto held = launchReading(historyPath(), { record("1004", "2", 2500, "14002") });
    open("1004");
    ASSERT_TRUE(waitFor([this] { return !apiCalls("getVideoDetail").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    leave();

    held.reset();
    // Waits for the read to land, then for the main queue and background jobs, so every step it
    // set off has had its chance to run.
    ASSERT_TRUE(waitFor([] { return RecordStore::at(historyPath()).isRead(); }));
    ASSERT_TRUE(settling::mainQueueDrained());
    waitForBackgroundJobs();
    EXPECT_TRUE(page->urlArray().empty());
    EXPECT_TRUE(mediaPaths().empty());
    const kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["Id"].stringValue(), "14002");
    // The record is the one the launch read, its position still 2500.
    EXPECT_EQ(records[0]["CurrentTime"].integerValue(), 2500);
}

// The download list is still being read (held at the file) when the page makes its record, so the
// page cannot tell whether the episode has a download: once the list is read, the record says it has.
TEST_F(PlayPageHistoryTest, ARecordMadeWhileTheLaunchReadsTheDownloadListIsMarkedOnceTheListIsRead)
{
    kit::Value download = kit::Dictionary();
    download.set("movieId", kit::Value("1002"));
    download.set("Id", kit::Value("12001"));
    auto held = launchReading(downloadListPath(), { download });
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    page->KSBplayVideoViewWithbackClick(*page->playView(), *page->playView()->btnBack());

    // The record is written first; the mark follows once the list's read has landed.
    waitForBackgroundJobs();
    held.reset();
    // The list's store must go idle and the jobs drain again, since the mark is written in a
    // second pass.
    RecordStore::at(downloadListPath()).waitIdle();
    waitForBackgroundJobs();
    const kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["Id"].stringValue(), "12001");
    EXPECT_TRUE(records[0]["IsDownLoad"].boolValue());
}

// Episode 23 of 1004 is ten seconds long; its record, the newest, holds `recorded`.
struct ResumeCase {
    // 0-based: 22 is episode 23, the episode of the record; 4 is episode 5.
    std::int64_t recentEpisode;
    // Position in ms the history page hands over; 0 hands none.
    std::int64_t recentTime;
    // Position in the newest record, episode 23's; 10000 is its end.
    std::int64_t recorded;
    // The position after the first prepare must lie in [expectedAtLeast, expectedBelow).
    std::int64_t expectedAtLeast;
    std::int64_t expectedBelow;
};

void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << "episode " << c.recentEpisode << " handed " << c.recentTime << " recorded " << c.recorded;
}

class PlayPageResumeTest : public PlayPageHistoryTest, public ::testing::WithParamInterface<ResumeCase> { };

TEST_P(PlayPageResumeTest, OpenedFromTheHistoryTheFirstPrepareSeeksByTheRecordOfThatEpisodeOnly)
{
    const ResumeCase& resume = GetParam();
    writeHistory({ record("1004", "23", resume.recorded, "14023") });
    // The hook marks the page as opened from history with the episode and handed position of the
    // case.
    open("1004", [&](PlayViewController& page) {
        page.setIsFromRecent(true);
        page.setCurrentRecentNumber(resume.recentEpisode);
        page.setRecentTimeNumber(resume.recentTime);
    });
    ASSERT_TRUE(waitForPrepared());
    const std::int64_t position = page->playView()->myMedia()->currentPosition();
    EXPECT_GE(position, resume.expectedAtLeast);
    EXPECT_LT(position, resume.expectedBelow);
}

// With ten seconds per episode, a handed 6000 leaves 4000 ms and starts from 0, while 4500 leaves
// 5500 and is kept; a recorded 10000 or a position past the end also starts from 0.
INSTANTIATE_TEST_SUITE_P(Positions, PlayPageResumeTest,
    ::testing::Values(ResumeCase { 22, 4000, 2500, 3900, 5000 }, // the position the history page hands over
        ResumeCase { 22, 0, 2500, 2400, 3500 },                  // the newest record is this episode's
        ResumeCase { 4, 0, 2500, 0, 900 },                       // the newest record is another episode's
        ResumeCase { 22, 4500, 2500, 4400, 5500 },               // more than the last seconds are left
        ResumeCase { 22, 6000, 2500, 0, 900 },                   // within the last seconds: from the start
        ResumeCase { 22, 0, 10000, 0, 900 },                     // the record of an episode watched to its end
        ResumeCase { 22, 0, 3'723'000, 0, 900 }));               // a position past the end

// 断桥 played to its end and left: the record holds its very end, and the next visit plays the
// film from its beginning instead of ending at once.
TEST_F(PlayPageHistoryTest, AFilmWatchedToItsEndPlaysAgainFromItsBeginning)
{
    open("1006");
    ASSERT_TRUE(waitForPrepared());
    auto media = page->playView()->myMedia();
    // Seeking to the duration plays the film to its end before leaving.
    media->seekTo(media->duration());
    ASSERT_TRUE(waitFor([&] { return PlayerControls::hasEnded(*media); }));
    leave();
    kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["CurrentTime"].integerValue(), records[0]["TotalTime"].integerValue());

    open("1006");
    ASSERT_TRUE(waitForPrepared());
    media = page->playView()->myMedia();
    // The second visit starts under one second and keeps playing at least 400 ms further.
    EXPECT_LT(media->currentPosition(), 1000);
    EXPECT_TRUE(media->isPlaying());
    const std::int64_t from = media->currentPosition();
    EXPECT_TRUE(waitFor([&] { return media->currentPosition() >= from + 400; })) << "it plays on";
}

TEST_F(PlayPageHistoryTest, LeavingWritesTheRecordOfThePlayingEpisode)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    // Seeking to 3000 ms gives the written CurrentTime a known lower bound.
    page->playView()->myMedia()->seekTo(3000);
    leave();

    kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    const kit::Value& written = records[0];
    EXPECT_EQ(written["movieId"].stringValue(), "1002");
    EXPECT_EQ(written["Id"].stringValue(), "12001");
    EXPECT_EQ(written["whichNum"].stringValue(), "1");
    EXPECT_EQ(written["Tag"].stringValue(), "1");
    EXPECT_EQ(written["Name"].stringValue(), "长河");
    EXPECT_EQ(written["VideoTypeName"].stringValue(), "古装剧");
    EXPECT_EQ(written["VideoType"]["Parent"]["Name"].stringValue(), "电视剧");
    EXPECT_EQ(written["thirdType"].stringValue(), "0");
    EXPECT_EQ(written["TotalNum"].integerValue(), 20);
    EXPECT_TRUE(written["CanSave"].boolValue());
    EXPECT_FALSE(written["ComplexFlag"].boolValue());
    EXPECT_FALSE(written["IsDownLoad"].boolValue());
    EXPECT_TRUE(written["IsDownLoad"].isBoolean());
    // The address is clip-a's on the cloud host; TotalTime is within 100 ms of its six seconds.
    EXPECT_EQ(written["URLString"].stringValue(), server->addresses().substitute("{CLOUD}/media/clip-a.mp4"));
    EXPECT_NEAR(static_cast<double>(written["TotalTime"].integerValue()), 6000, 100);
    EXPECT_GE(written["CurrentTime"].integerValue(), 3000);
    ASSERT_TRUE(written["Picture"].isData()) << "the poster is fetched from the video's picture address";
    EXPECT_FALSE(written["Picture"].asData()->empty());
}

TEST_F(PlayPageHistoryTest, AServerRelativePosterIsFetchedFromTheWebServer)
{
    open("1001");
    ASSERT_TRUE(waitForPrepared());
    leave();
    kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0]["Picture"].isData());
    bool fetched = false;
    // The relative poster address is resolved against the web server, so its path appears among
    // the HTTP requests.
    for (const auto& request : httpRequests())
        fetched |= request["Path"].stringValue() == "/NurriVideo/pictures/poster-01.png";
    EXPECT_TRUE(fetched);
}

TEST_F(PlayPageHistoryTest, ResigningActiveKeepsThePositionAndWritesTheRecord)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    page->playView()->myMedia()->seekTo(2000);
    // Resigning pauses the player, keeps the position in currentTimeNumber and writes the record;
    // coming back resumes play.
    page->OutApplication();
    waitForBackgroundJobs();

    EXPECT_FALSE(page->playView()->myMedia()->isPlaying());
    EXPECT_GE(page->currentTimeNumber(), 2000);
    kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GE(records[0]["CurrentTime"].integerValue(), 2000);

    page->backApplication();
    EXPECT_TRUE(page->playView()->myMedia()->isPlaying());
}

TEST_F(PlayPageHistoryTest, LeavingBeforeTheFirstPrepareWritesNothing)
{
    // The detail never replies, so nothing prepares before leaving and no record is written.
    fail("getVideoDetail=hang");
    open("1002");
    ASSERT_TRUE(waitFor([this] { return !apiCalls("getVideoDetail").empty(); }));
    leave();
    EXPECT_TRUE(page->playStartTime());
    EXPECT_TRUE(historyRecords().empty());
}

TEST_F(PlayPageHistoryTest, NothingIsWrittenWhenEverySourceIsInvalidOrAfterTheLastSourceFailed)
{
    open("1009");
    ASSERT_TRUE(waitForPrepared()) << "sources marked invalid still play";
    leave();
    EXPECT_TRUE(historyRecords().empty());

    // 1007's last source fails, shown by the alert, and leaving writes nothing either.
    open("1007");
    ASSERT_TRUE(waitFor([this] { return !visibleAlerts().empty(); }));
    leave();
    EXPECT_TRUE(historyRecords().empty());
}

TEST_F(PlayPageHistoryTest, ThePositionKeptAtAResignBelongsToItsEpisode)
{
    open("1004");
    ASSERT_TRUE(waitForPrepared());
    page->playView()->myMedia()->seekTo(2000);
    page->OutApplication();
    waitForBackgroundJobs();
    ASSERT_GE(page->currentTimeNumber(), 2000);
    // The error handler is called directly with the play view's player, for the same episode.
    page->KSBplayVideoViewWithmediaPlayerError(*page->playView(), *page->playView()->myMedia(), "lost");
    EXPECT_GE(page->currentTimeNumber(), 2000) << "another source of the same episode resumes there";

    // Next moves to another episode, so the kept position resets to 0.
    page->KSBplayVideoViewWithnextClick(*page->playView(), *page->playView()->btnPlay());
    EXPECT_EQ(page->currentTimeNumber(), 0) << "the next episode starts from its beginning";
}

TEST_F(PlayPageHistoryTest, AResignAfterTheDepartureLeavesTheRecordAlone)
{
    // A comment address makes leaving show a rating prompt, which keeps the page on screen and
    // still answering resign and return.
    kit::UserDefaults::standard().set("CommentUrl", kit::Value(server->addresses().web + "/comment.jsp"));
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    page->playView()->myMedia()->seekTo(2000);
    leave();
    ASSERT_EQ(visibleAlerts().size(), 1u) << "the rating prompt keeps the page on screen";

    // After the departure, resign and return must not rewrite the record, whose position stays at
    // least 2000.
    page->OutApplication();
    page->backApplication();
    waitForBackgroundJobs();
    kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GE(records[0]["CurrentTime"].integerValue(), 2000);
}

TEST_F(PlayPageHistoryTest, AnOfflinePageKeepsThePosterItWasGiven)
{
    const std::filesystem::path file = kit::AppFolders::downloads() / "12003.mp4";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(std::filesystem::path(NV_PLAYBACK_MEDIA_DIR) / "clip-c.mp4", file);
    const kit::Data poster { 1, 2, 3 };
    open("1002", [&](PlayViewController& page) {
        page.setIsFromOffLine(true);
        // Load number 2 is 0-based: episode 3, id 12003, whose file was copied above.
        page.setCurrentLoadNumber(2);
        auto episode = std::make_shared<KSBVideoDetailListSingleModel>();
        episode->setId(kit::Value(12003));
        page.setSingletype(episode);
        page.setImagedata(poster);
    });
    ASSERT_TRUE(waitForPrepared());
    EXPECT_TRUE(mediaPaths().empty()) << "the downloaded file plays";
    page->OutApplication();
    waitForBackgroundJobs();
    kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u);
    // The resign writes the offline episode as "3" with the handed poster bytes.
    EXPECT_EQ(records[0]["whichNum"].stringValue(), "3");
    ASSERT_TRUE(records[0]["Picture"].isData());
    EXPECT_EQ(*records[0]["Picture"].asData(), poster);
}

TEST_F(PlayPageHistoryTest, APosterThatCannotBeFetchedWritesNoOnlineRecord)
{
    // 1014's poster address cannot be fetched, and leaving writes no record.
    open("1014");
    ASSERT_TRUE(waitForPrepared());
    leave();
    EXPECT_TRUE(historyRecords().empty());
}

// The writer on its own: the cap of 10, one record per episode, newest first.
class PlayHistoryWriterTest : public kit::testing::FreshProcess {
protected:
    // The play page's job runs it on a queue: it waits for the file.
    static bool write(PlayHistoryWriter::Entry entry)
    {
        bool written = false;
        // Runs the writer off the main thread, as the page's job does, since it waits for the
        // file; the result says whether it wrote.
        nv::testing::offTheMainThread([&] { written = PlayHistoryWriter::write(std::move(entry)); });
        return written;
    }
};

// A minimal record: an Id as a string and a URLString.
kit::Value historyRecord(int id)
{
    kit::Value record = kit::Dictionary();
    record.set("Id", kit::Value(std::to_string(id)));
    record.set("URLString", kit::Value("u"));
    return record;
}

std::vector<std::string> idsOf(const kit::Array& records)
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record["Id"].stringValue());
    return ids;
}

TEST_F(PlayHistoryWriterTest, TheCapDropsTheLastRecordBeforeTheSameEpisodeIsReplaced)
{
    struct Case {
        int existing;
        int newId;
        std::vector<std::string> expected;
    };
    // The newest goes first and an older record with the same Id is dropped; at 10 records the
    // last goes first, so adding 11 to 1..10 gives 11, 1..9, and adding 4 drops 10, then replaces
    // 4, leaving nine.
    const Case cases[] = {
        { 0, 7, { "7" } },
        { 3, 2, { "2", "1", "3" } },
        { 10, 11, { "11", "1", "2", "3", "4", "5", "6", "7", "8", "9" } },
        { 10, 4, { "4", "1", "2", "3", "5", "6", "7", "8", "9" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.newId);
        kit::Array existing;
        for (int id = 1; id <= test.existing; ++id)
            existing.push_back(historyRecord(id));
        PlayPageTest::writeHistory(existing);
        ASSERT_TRUE(write({ historyRecord(test.newId), {} }));
        EXPECT_EQ(idsOf(PlayPageTest::historyRecords()), test.expected);
        // Removing the file between cases makes each start from only its own existing records.
        std::filesystem::remove(kit::AppFolders::caches() / KSBHistoryRecord::fileName);
    }
}

TEST_F(PlayHistoryWriterTest, AnUnreadableFileCountsAsEmpty)
{
    const auto path = kit::AppFolders::caches() / KSBHistoryRecord::fileName;
    std::filesystem::create_directories(path.parent_path());
    {
        // Text that is not a property list makes the file unreadable; the write treats it as empty
        // and keeps only record 5.
        std::ofstream(path) << "not a property list";
    }
    ASSERT_TRUE(write({ historyRecord(5), {} }));
    EXPECT_EQ(idsOf(PlayPageTest::historyRecords()), std::vector<std::string> { "5" });
}

} // namespace
