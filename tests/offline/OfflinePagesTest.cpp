// The offline-cache page and the series cache page over the real download manager, the record
// file and the episode files, against the devserver.

#include "tests/playback/PlayPageTest.h"
#include "tests/support/RecordFiles.h"

#include "kit/base/AppFolders.h"
#include "kit/base/NotificationCenter.h"
#include "kit/media/MediaPlayer.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/net/ResumeValidators.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/browse/MoreAndMoreViewController.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownLoadViewController.h"
#include "src/offline/DownloadRecords.h"
#include "src/offline/FinderTableViewCell.h"
#include "src/offline/FinderTableViewController.h"
#include "src/offline/LoadMoreViewController.h"
#include "src/offline/OffLineTableViewCell.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/RecordFile.h"
#include "src/widgets/ListEditMode.h"
#include "tests/support/HeldDecodes.h"
#include "tests/support/Settling.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

namespace {

// Fixture that drives the offline-cache page over the shared download manager and its record
// store, with helpers that build records, read back the stored list and the manager's queue, and
// lay down episode files. Each test writes or posts records, opens the page with openOffline, then
// checks rows, files or the record file.
class OfflinePagesTest : public PlayPageTest {
protected:
    // The base fixture is set up first; the record store is then started and the manager's queue
    // created before any record can arrive. The observer forwards each kSendUrl notification's
    // object to the manager's intake, so a test queues an episode by posting a record just as the
    // personal page would.
    void SetUp() override
    {
        PlayPageTest::SetUp();
        DownloadRecords::store().start();
        manager().createQuue();
        // The personal page's intake, as the application delegate registers it.
        observation = kit::NotificationCenter::defaultCenter().addObserver(KSBDownloadRecord::kSendUrl, nullptr,
            [](const kit::Notification& notification) { manager().addToCurrentLoadListByDic(notification.object); });
    }
    // Teardown runs in the reverse order of SetUp: the intake observer is removed first so no late
    // post reaches the manager, then the page is released, then the base fixture is torn down.
    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeObserver(observation);
        offline.reset();
        PlayPageTest::TearDown();
    }

    // One shared manager for the whole process: every call here and the page handed it in
    // openOffline reach the same object.
    static DownLoadManage& manager() { return DownLoadManage::DefaultManage(); }

    // Builds one stored download record. For example, record("1002", 12003) has Name "片1002", and
    // Tag and whichNum "3" (12003 % 100). The URL's {BASE} is replaced with the devserver's
    // address. TotalFileSize is text of 2,500,000 bytes; the first test expects "7MB" for three
    // such records (7,500,000 bytes shown in whole megabytes).
    kit::Value record(const std::string& movieId, std::int64_t id, const std::string& url = "{BASE}/media/clip-a.mp4")
    {
        kit::Value record = kit::Dictionary();
        record.set("movieId", kit::Value(movieId));
        record.set("Id", kit::Value(id));
        record.set("Name", kit::Value("片" + movieId));
        record.set("Tag", kit::Value(std::to_string(id % 100)));
        record.set("whichNum", kit::Value(std::to_string(id % 100)));
        record.set("TotalNum", kit::Value(std::int64_t(20)));
        record.set("thirdType", kit::Value("0"));
        record.set("CanSave", kit::Value(true));
        record.set("URLString", kit::Value(server->addresses().substitute(url)));
        record.set("IsDownLoad", kit::Value(false));
        record.set("TotalFileSize", kit::Value("2500000.000000"));
        return record;
    }

    // Waits until the store has no pending work before reading, so the file shows every change
    // already made through the store.
    static kit::Array stored()
    {
        DownloadRecords::store().waitIdle();
        return nv::testing::readRecordFile(kit::AppFolders::caches() / "locationMovie.plist").records;
    }
    // Record ids as decimal text, in the order the record file keeps them.
    static std::vector<std::string> storedIds()
    {
        std::vector<std::string> ids;
        for (const auto& record : stored())
            ids.push_back(record["Id"].decimalText());
        return ids;
    }
    // Empty when the manager has no queue yet. Each transfer's bookID array is turned into its id
    // text, so the result follows queue order.
    static std::vector<std::string> queuedIds()
    {
        std::vector<std::string> ids;
        if (auto queue = manager().netWorkQueue())
            for (const auto& transfer : queue->transfers())
                ids.push_back(DownloadKey::idText(*transfer->info()["bookID"].asArray()));
        return ids;
    }
    // Writes a file of the given size without writing its bytes: only the file's existence and
    // length matter to the page and the tests.
    static void writeFile(const std::filesystem::path& path, std::size_t bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        // Opening the stream creates the file, or truncates it if it is already there, before its
        // size is set.
        std::ofstream(path, std::ios::binary).flush();
        std::filesystem::resize_file(path, bytes); // a sparse file: only its size matters here
    }
    // Where a finished episode lives: <downloads>/<id>.mp4.
    static std::filesystem::path finished(std::int64_t id)
    {
        return kit::AppFolders::downloads() / (std::to_string(id) + ".mp4");
    }
    // Where a partial episode lives: <downloads>/temp/<id>.mp4.temp. Resume validators are saved
    // beside it with a ".validators" suffix, as ADeletedPartialDownloadLeavesNothingBehind shows.
    static std::filesystem::path partial(std::int64_t id)
    {
        return kit::AppFolders::downloads() / "temp" / (std::to_string(id) + ".mp4.temp");
    }

    // The offline-cache page as the personal page opens it.
    void openOffline()
    {
        offline = std::make_shared<DownLoadViewController>();
        offline->setMyDownLoadManage(manager());
        // A weak_ptr, so the manager does not keep the page alive; the fixture and the navigation
        // stack own it.
        manager().setDelegate(std::weak_ptr<DownLoadManageDelegate>(offline));
        navigation->pushViewController(offline, false);
        // The loop turns once so the push completes; the two layouts then create the visible rows
        // before a test asks for them.
        loop().advance(0.01);
        offline->view()->layoutIfNeeded();
        offline->tableview()->layoutIfNeeded();
    }
    // The offline page comes on screen again, as after a page it pushed.
    void comeBack()
    {
        // A blank page is pushed and popped, with a loop turn after each, so the offline page
        // appears again. Tests use this to have the page redraw its rows from the stored records.
        navigation->pushViewController(kit::ViewController::make(), false);
        loop().advance(0.01);
        navigation->popViewController(false);
        loop().advance(0.01);
        offline->tableview()->layoutIfNeeded();
    }
    std::shared_ptr<kit::TableViewCell> row(kit::TableView& table, int index)
    {
        // Layout first, so a row that the table has just reloaded has a cell to return.
        table.layoutIfNeeded();
        return table.cellForRow({ 0, index });
    }
    std::shared_ptr<OffLineTableViewCell> episodeRow(kit::TableView& table, int index)
    {
        // Null when the row is a series row (FinderTableViewCell) rather than an episode row.
        // TheSeriesPageFollowsItsEpisodesAndClosesWhenFewerThanTwoRemain relies on that to tell
        // the two apart.
        return std::dynamic_pointer_cast<OffLineTableViewCell>(row(table, index));
    }
    // Selects rows in edit mode as taps do.
    static void select(kit::TableView& table, ListEditMode& mode, std::initializer_list<int> rows)
    {
        for (int index : rows) {
            table.selectRow({ 0, index });
            mode.rowSelected({ 0, index });
        }
    }

    // Kept by the fixture so the page outlives pops from the navigation stack; released in
    // TearDown.
    std::shared_ptr<DownLoadViewController> offline;
    // Handle from addObserver, kept so TearDown can remove the intake observer.
    kit::NotificationCenter::Observation observation;
};

TEST_F(OfflinePagesTest, OneRowPerSeriesAnEpisodeRowForASeriesOfOne)
{
    // Four records for two movie ids give two rows. Series 1002 comes first because its first
    // record leads the list, and its later episodes join that row.
    writeDownloadList({ record("1002", 12001), record("1004", 14001), record("1002", 12002), record("1002", 12003) });
    openOffline();
    EXPECT_EQ(offline->navigationItem()->title(), "本地缓存");
    ASSERT_EQ(offline->tableview()->numberOfRowsInSection(0), 2);
    // The empty-state view is hidden while there are rows;
    // AnEmptyListShowsTheEmptyStateAndItsPictureLeadsToTheSection checks the opposite case.
    EXPECT_TRUE(offline->BackGroundView()->isHidden());

    auto series = std::dynamic_pointer_cast<FinderTableViewCell>(row(*offline->tableview(), 0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->NameLabel()->text(), "片1002");
    EXPECT_EQ(series->NumLabel()->text(), "共3个视频");
    EXPECT_EQ(series->FinderSizeLabel()->text(), "7MB");

    // A series with one episode (1004) is drawn as an episode row, not a series row.
    auto episode = episodeRow(*offline->tableview(), 1);
    ASSERT_NE(episode, nullptr);
    // There is no file for 14001 and the record has IsDownLoad false, so the episode shows "暂停".
    EXPECT_EQ(episode->loadLabel()->text(), "暂停");
}

// The rows' posters decode off the main thread: while both decode slots are taken by pictures
// decoding elsewhere the page still lays out its rows and the main loop turns; then each row's
// own poster arrives.
TEST_F(OfflinePagesTest, PostersDecodeOffTheMainThreadIntoTheirOwnRows)
{
    const kit::Data red = kit::testing::sourcePicture("tests/kit/ui/data/red-6x4.jpg");
    const kit::Data logo = kit::testing::sourcePicture("resources/images/tou@2x.png");
    kit::Array records { record("1002", 12001), record("1004", 14001), record("1002", 12002) };
    records[0].set("Picture", kit::Value(red));
    records[1].set("Picture", kit::Value(logo));
    records[2].set("Picture", kit::Value(red));
    writeDownloadList(records);
    std::shared_ptr<FinderTableViewCell> series;
    std::shared_ptr<OffLineTableViewCell> episode;
    {
        // While decodes is in scope, both decode slots are held, so no poster can finish.
        kit::testing::HeldDecodes decodes;
        openOffline();
        series = std::dynamic_pointer_cast<FinderTableViewCell>(row(*offline->tableview(), 0));
        episode = episodeRow(*offline->tableview(), 1);
        ASSERT_NE(series, nullptr);
        ASSERT_NE(episode, nullptr);
        EXPECT_EQ(series->NameLabel()->text(), "片1002");
        // Half a second of main-loop time passes while the decodes are held, and the posters must
        // still be empty then.
        loop().advance(0.5);
        EXPECT_TRUE(series->pictureImageView()->image().isEmpty());
        EXPECT_TRUE(episode->pictureImageView()->image().isEmpty());
    }
    // The decodes are released when the block ends. Each row must then get its own record's
    // picture: 6 pixels wide for the red picture of series 1002, and the width the test expects
    // for the logo in row 1004.
    ASSERT_TRUE(waitFor([&] {
        return series->pictureImageView()->image().pixelWidth() == 6
            && episode->pictureImageView()->image().pixelWidth() == 140;
    }));
}

// Producers may store a series' id as a number or as text: the offline page and the series page
// take both for one series.
TEST_F(OfflinePagesTest, ASeriesIdStoredAsNumberAndAsTextIsOneSeries)
{
    kit::Value asNumber = record("6700", 67002);
    // The same series id stored as an integer rather than as text; the row's count of 2 shows it
    // was grouped with record 67001.
    asNumber.set("movieId", kit::Value(6700));
    writeDownloadList({ record("6700", 67001), record("1004", 14001), asNumber });
    openOffline();
    ASSERT_EQ(offline->tableview()->numberOfRowsInSection(0), 2);
    auto series = std::dynamic_pointer_cast<FinderTableViewCell>(row(*offline->tableview(), 0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->NumLabel()->text(), "共2个视频");

    // Selecting the series row pushes the series page, which must list both records as well.
    offline->didSelectRow(*offline->tableview(), { 0, 0 });
    loop().advance(1);
    auto seriesPage = std::dynamic_pointer_cast<FinderTableViewController>(navigation->topViewController());
    ASSERT_NE(seriesPage, nullptr);
    EXPECT_EQ(seriesPage->tableview()->numberOfRowsInSection(0), 2);
}

TEST_F(OfflinePagesTest, AnEmptyListShowsTheEmptyStateAndItsPictureLeadsToTheSection)
{
    openOffline();
    EXPECT_FALSE(offline->BackGroundView()->isHidden());
    // The first call enters edit mode and the second, at the end of the block, leaves it. With no
    // rows the select-all and delete bar stays hidden, but the disk bar stays shown.
    offline->enterTheEditClick();
    EXPECT_EQ(offline->editMode()->navDeleteButton()->currentTitle(), "取消");
    EXPECT_TRUE(offline->editMode()->allSelAndDelView()->isHidden()) << "nothing to select";
    EXPECT_FALSE(offline->infoView()->isHidden()) << "the disk bar stays";
    offline->enterTheEditClick();

    // The empty-state picture's action pushes the browse page on top of the offline page.
    offline->jumpToWellBeing();
    ASSERT_TRUE(waitFor([this] { return navigation->viewControllers().size() == 3; }));
    EXPECT_NE(std::dynamic_pointer_cast<MoreAndMoreViewController>(navigation->topViewController()), nullptr);
}

TEST_F(OfflinePagesTest, TheDiskBarTellsTheSpaceOfTheRealFileSystem)
{
    struct Case {
        std::uint64_t total, free;
        const char* text;
    };
    // The expected texts show the sizes are divided by 2^30. For example 17179869184 / 2^30 =
    // 16.00 and 3758096384 / 2^30 = 3.50, and 10737418 / 2^30 ≈ 0.0099999 is rounded to 0.01. Zero
    // gives 0.00 with no failure.
    for (const Case& test : { Case { 17179869184ull, 3758096384ull, "手机 总空间 16.00GB / 剩余3.50GB" },
             Case { 0, 0, "手机 总空间 0.00GB / 剩余0.00GB" },
             Case { 1099511627776ull, 10737418ull, "手机 总空间 1024.00GB / 剩余0.01GB" } })
        EXPECT_EQ(DownLoadViewController::diskText(test.total, test.free), test.text);

    openOffline();
    const auto space = std::filesystem::space(home());
    const std::string text = offline->diskInfo()->text();
    // Only the total part, up to " / ", is compared with the real file system, since free space
    // may change between the page's read and this one.
    const std::string total = DownLoadViewController::diskText(space.capacity, 0);
    EXPECT_EQ(text.substr(0, total.find(" / ")), total.substr(0, total.find(" / "))) << text;
    const double used = offline->diskProgress()->progress();
    // The used fraction of a real disk lies strictly between 0 and 1.
    EXPECT_GT(used, 0);
    EXPECT_LT(used, 1);

    // The bar, drawn three times as tall, lies under the whole text and inside the strip.
    const auto& label = *offline->diskInfo();
    // The text's drawn rectangle is taken into the strip's coordinates, so that the bar's frame
    // can be compared with it.
    const kit::Rect drawn = label.convertRectTo(label.textRectForBounds(label.bounds()), offline->infoView().get());
    const kit::Rect bar = offline->diskProgress()->frame();
    EXPECT_GE(bar.y(), drawn.maxY());
    EXPECT_LE(bar.maxY(), offline->infoView()->bounds().height());
}

// The sizes of an episode row show whole, in edit mode too, where the row is narrower: beside the
// state, short of the state button (a finished episode hides it). Four-digit sizes take a smaller
// text there, and the full size again once the edit ends.
TEST_F(OfflinePagesTest, EpisodeRowsShowTheirSizesWholeInAndOutOfEditMode)
{
    // A finished file of 2,500,000 bytes and two partial files. The expected texts show truncation
    // to whole units of 1,000,000 bytes: 30,000,000 of 95,000,000 gives "30M/95M", and
    // 1,023,000,000 of 1,234,000,000 gives "1023M/1234M".
    writeFile(finished(12001), 2500000);
    writeFile(partial(12002), 30000000);
    writeFile(partial(12003), 1023000000);
    auto second = record("1002", 12002), third = record("1002", 12003);
    second.set("TotalFileSize", kit::Value("95000000"));
    third.set("TotalFileSize", kit::Value("1234000000"));
    writeDownloadList({ record("1002", 12001), second, third });
    openOffline();
    offline->didSelectRow(*offline->tableview(), { 0, 0 });
    loop().advance(1);
    auto series = std::dynamic_pointer_cast<FinderTableViewController>(navigation->topViewController());
    ASSERT_NE(series, nullptr);
    const char* expected[] = { "2M/2M", "30M/95M", "1023M/1234M" };
    // Edit mode is toggled only when the table's state differs, so each row is checked before,
    // during and after one edit.
    for (bool editing : { false, true, false }) {
        if (editing != series->tableview()->isEditing())
            series->finderNavDeleteClick();
        for (int index = 0; index < 3; ++index) {
            auto cell = episodeRow(*series->tableview(), index);
            ASSERT_NE(cell, nullptr);
            cell->layoutIfNeeded();
            const auto& sizes = *cell->fileSizeLabel();
            SCOPED_TRACE(std::string(editing ? "editing, row " : "row ") + std::to_string(index));
            EXPECT_EQ(sizes.text(), expected[index]);
            // The text's natural width fits in the label's frame, so nothing is cut off.
            EXPECT_LE(sizes.sizeThatFits({}).width, sizes.frame().width()) << "cut short";
            // In edit mode the font may shrink, but not below 9; outside edit mode it must be 12,
            // which shows the full size comes back once the edit ends.
            EXPECT_GE(sizes.font().size(), 9);
            if (!editing) {
                EXPECT_EQ(sizes.font().size(), 12);
            }
            EXPECT_GE(sizes.frame().x(), cell->loadLabel()->frame().maxX());
            const auto& button = *cell->loadButton();
            // The picture's rectangle within the state button, in the coordinates of the sizes
            // label's superview. It is compared only while the button is visible, since a finished
            // episode hides it.
            const kit::Rect picture = button.convertRectTo(button.imageRect(button.contentRect(button.bounds())),
                sizes.superview().get());
            if (!button.isHidden()) {
                EXPECT_LE(sizes.frame().maxX(), picture.x()) << "over the state button";
            }
        }
    }
}

TEST_F(OfflinePagesTest, ADeleteWhileAnIntakeAddsARecordLosesNeither)
{
    // Row 0 is series 1002 (episodes 12001 finished and 12002 partial); 14001 is a one-episode row
    // whose file must survive.
    writeDownloadList({ record("1002", 12001), record("1004", 14001), record("1002", 12002) });
    writeFile(finished(12001), 10);
    writeFile(partial(12002), 10);
    writeFile(finished(14001), 10);
    openOffline();
    // A record stored by a background intake after the page read the list.
    std::thread([this] {
        ASSERT_TRUE(DownloadRecords::store().change({ .edit = [this](RecordList& records) {
            records.push_back(record("1005", 15001));
            return true;
        } }));
    }).join();

    offline->enterTheEditClick();
    select(*offline->tableview(), *offline->editMode(), { 0 });
    // One series row is selected, so the count is 1 even though it covers two episodes.
    EXPECT_EQ(offline->editMode()->deleteBut()->currentTitle(), "删除(1)");
    offline->editMode()->deleteBut()->sendActions(kit::ControlEvent::TouchUpInside);

    // The delete removed only series 1002's records and kept the record the intake added after the
    // page had read the list.
    EXPECT_EQ(storedIds(), (std::vector<std::string> { "14001", "15001" }));
    // The episode files are removed only after the background work settles, once the stored list
    // no longer names them.
    ASSERT_TRUE(settling::backgroundWorkDone()) << "the files go once the list no longer names them";
    EXPECT_FALSE(std::filesystem::exists(finished(12001)));
    EXPECT_FALSE(std::filesystem::exists(partial(12002)));
    EXPECT_TRUE(std::filesystem::exists(finished(14001)));
    EXPECT_FALSE(offline->tableview()->isEditing());
    // The two rows left are 14001 and the intake's 15001.
    EXPECT_EQ(offline->tableview()->numberOfRowsInSection(0), 2);
}

// A delete on the main thread shows at once while another holds the file's lock: the main thread
// neither waited for the lock nor wrote; the file follows once the lock is free.
TEST_F(OfflinePagesTest, ADeleteShowsAtOnceAndTheFileFollowsOffTheMainThread)
{
    writeDownloadList({ record("1002", 12001), record("1004", 14001) });
    const auto path = kit::AppFolders::caches() / "locationMovie.plist";
    const std::string before = kit::FileStore::read(path).bytes;
    openOffline();
    {
        // The gate holds the record file's lock for this block, so any write to the file has to
        // wait.
        nv::testing::FileLockGate gate(path);
        offline->enterTheEditClick();
        select(*offline->tableview(), *offline->editMode(), { 0 });
        offline->deleteSelectDataClick();
        EXPECT_EQ(offline->tableview()->numberOfRowsInSection(0), 1);
        // Pending main-loop work runs too, and the file's bytes are still those from before the
        // delete.
        kit::RunLoop::main().runPending();
        EXPECT_EQ(kit::FileStore::read(path).bytes, before);
    }
    // storedIds waits for the store, so the delete is written once the gate's lock is released.
    EXPECT_EQ(storedIds(), std::vector<std::string> { "14001" });
}

// A deleted episode's partial download goes with what the downloads kept beside it.
TEST_F(OfflinePagesTest, ADeletedPartialDownloadLeavesNothingBehind)
{
    writeDownloadList({ record("1002", 12001), record("1004", 14001) });
    for (std::int64_t id : { 12001, 14001 }) {
        // Each episode gets a partial file and, beside it, saved resume validators.
        writeFile(partial(id), 1000);
        ASSERT_TRUE(
            (kit::ResumeValidators { .totalBytes = 2500000, .etag = {}, .lastModified = {} }.save(partial(id))));
    }
    openOffline();
    offline->enterTheEditClick();
    select(*offline->tableview(), *offline->editMode(), { 0 });
    offline->deleteSelectDataClick();
    // The partial file goes last.
    ASSERT_TRUE(waitFor([] { return !std::filesystem::exists(partial(12001)); }));
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(partial(12001).parent_path()))
        left.insert(entry.path().filename().string());
    // Only episode 14001's partial file and validators are left in the temp folder.
    EXPECT_EQ(left, (std::set<std::string> { "14001.mp4.temp", "14001.mp4.temp.validators" }));
    EXPECT_EQ(storedIds(), std::vector<std::string> { "14001" });
}

// A delete, then the same episode queued again at once, while the records' write waits: the files
// the delete meant go, and the new download keeps its own, before and after the write.
TEST_F(OfflinePagesTest, AnEpisodeDownloadedAgainRightAfterItsDeleteKeepsItsNewFile)
{
    writeDownloadList({ record("1002", 12001), record("1004", 14001) });
    writeFile(finished(12001), 10);
    // True only for a regular file over 1,000,000 bytes, which the 10-byte file written above is
    // not; only the new download of clip-a can make it true. The error_code overloads return false
    // for a missing file instead of throwing.
    auto whole = [] {
        std::error_code error;
        return std::filesystem::is_regular_file(finished(12001), error)
            && std::filesystem::file_size(finished(12001), error) > 1000000;
    };
    openOffline();
    {
        nv::testing::FileLockGate gate(kit::AppFolders::caches() / "locationMovie.plist");
        offline->enterTheEditClick();
        select(*offline->tableview(), *offline->editMode(), { 0 });
        offline->deleteSelectDataClick();
        ASSERT_EQ(offline->tableview()->numberOfRowsInSection(0), 1);

        // The same record is posted again while the delete's write is still held by the gate.
        kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr, record("1002", 12001));
        ASSERT_TRUE(waitFor([] { return !queuedIds().empty(); }));
        // The queue first fills, then empties, with the episode now at row 1 after 14001 and shown
        // as finished.
        ASSERT_TRUE(waitFor([&] {
            auto row = episodeRow(*offline->tableview(), 1);
            return queuedIds().empty() && row && row->loadLabel()->text() == "完成";
        }));
        EXPECT_TRUE(whole());
    }
    ASSERT_TRUE(settling::backgroundWorkDone());
    // After the delayed write, 12001's record follows 14001, and the write did not remove the new
    // file.
    EXPECT_EQ(storedIds(), (std::vector<std::string> { "14001", "12001" }));
    EXPECT_TRUE(whole()) << "the records' write took nothing with it";
    // The page is drawn again from the stored records and still shows the episode as finished.
    comeBack();
    ASSERT_EQ(offline->tableview()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(episodeRow(*offline->tableview(), 1)->loadLabel()->text(), "完成");
}

TEST_F(OfflinePagesTest, DeletingNothingWritesNothingAndEndsTheEditMode)
{
    writeDownloadList({ record("1002", 12001), record("1004", 14001) });
    const auto before = std::filesystem::last_write_time(kit::AppFolders::caches() / "locationMovie.plist");
    openOffline();
    offline->enterTheEditClick();
    // Nothing is selected, so the record file's modification time stays as it was, yet edit mode
    // still ends.
    offline->deleteSelectDataClick();
    EXPECT_EQ(std::filesystem::last_write_time(kit::AppFolders::caches() / "locationMovie.plist"), before);
    EXPECT_FALSE(offline->tableview()->isEditing());
}

TEST_F(OfflinePagesTest, DeletingASeriesStopsItsDownloadForGoodAndRequeuesTheOthersInOrder)
{
    openOffline();
    // The throttled clip keeps each download in progress long enough for all three to be in the
    // queue at once.
    for (auto [movie, id] : { std::pair { "1002", 12001 }, { "1004", 14001 }, { "1005", 15001 } })
        kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr,
            record(movie, id, "{BASE}/media/throttled/clip-a.mp4"));
    ASSERT_TRUE(waitFor([] { return queuedIds().size() == 3; }));
    // Once the three records are stored, coming back shows their three rows.
    DownloadRecords::store().waitIdle();
    comeBack();

    offline->enterTheEditClick();
    select(*offline->tableview(), *offline->editMode(), { 0 });
    offline->deleteSelectDataClick();
    ASSERT_TRUE(waitFor([] { return queuedIds().size() == 2; }));
    // The other two downloads stay queued in their original order, and the stored list matches.
    EXPECT_EQ(queuedIds(), (std::vector<std::string> { "14001", "15001" }));
    EXPECT_EQ(storedIds(), (std::vector<std::string> { "14001", "15001" }));
    auto queue = manager().netWorkQueue()->transfers();
    // Reports use bookID as {row in the offline list, position in the series, id text}, as the
    // report tests show. After the delete, 14001 has moved from row 1 to row 0, and its transfer's
    // key follows.
    EXPECT_EQ(queue.front()->info()["bookID"][0].integerValue(), 0) << "keys of the rewritten file";
}

TEST_F(OfflinePagesTest, TheStateButtonPausesContinuesAndRetries)
{
    openOffline();
    // A throttled download, so the episode is still "下载中" when the button is clicked.
    kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr,
        record("1002", 12001, "{BASE}/media/throttled/clip-a.mp4"));
    ASSERT_TRUE(waitFor([this] {
        auto cell = episodeRow(*offline->tableview(), 0);
        return cell && cell->loadLabel()->text() == "下载中";
    }));
    auto cell = episodeRow(*offline->tableview(), 0);
    // The first click pauses: the transfer leaves the queue and the stored record's IsDownLoad
    // becomes false.
    cell->loadButtonClick();
    EXPECT_EQ(cell->loadLabel()->text(), "暂停");
    EXPECT_TRUE(queuedIds().empty());
    EXPECT_FALSE(stored()[0]["IsDownLoad"].boolValue());

    // The second click queues the episode again, shows "等待中" and stores IsDownLoad true.
    cell->loadButtonClick();
    EXPECT_EQ(cell->loadLabel()->text(), "等待中");
    ASSERT_TRUE(waitFor([] { return queuedIds() == std::vector<std::string> { "12001" }; }));
    ASSERT_TRUE(waitFor([] { return stored()[0]["IsDownLoad"].boolValue(); }));

    // A failed episode is retried by the same button.
    cell->loadButtonClick();
    kit::Value failed = record("1004", 14001, "{BASE}/media/clip-b.mp4");
    failed.set("IsFail", kit::Value("Fail"));
    writeDownloadList({ failed });
    // Coming back draws the row from the record with IsFail "Fail", which shows "失败"; the same
    // button then queues it.
    comeBack();
    auto retry = episodeRow(*offline->tableview(), 0);
    ASSERT_EQ(retry->loadLabel()->text(), "失败");
    retry->loadButtonClick();
    EXPECT_EQ(retry->loadLabel()->text(), "等待中");
    EXPECT_TRUE(waitFor([] { return queuedIds() == std::vector<std::string> { "14001" }; }));
}

// An episode whose server never answers times out after a minute without a byte, is tried twice
// more, then fails, and the queue goes on with the next one.
TEST_F(OfflinePagesTest, AnEpisodeThatNeverAnswersFailsAfterItsRetriesAndTheNextOneDownloads)
{
    openOffline();
    kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr,
        record("1002", 12001, "{BASE}/media/never.mp4"));
    kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr, record("1004", 14001));
    // Both records are stored before coming back, so the page shows both rows.
    ASSERT_TRUE(waitFor([] { return stored().size() == 2; }));
    comeBack();

    // Each try reaches the server's gate, which adds one to its count of held requests. After each
    // try arrives, a minute passes with no byte, which sets off the timeout.
    for (std::size_t tries = 1; tries <= 3; ++tries) {
        ASSERT_TRUE(waitFor([&] { return server->gate().waiting() == tries; })) << "try " << tries;
        loop().advance(60);
    }
    ASSERT_TRUE(waitFor([this] {
        auto first = episodeRow(*offline->tableview(), 0);
        auto second = episodeRow(*offline->tableview(), 1);
        return first && second && first->loadLabel()->text() == "失败" && second->loadLabel()->text() == "完成";
    }));
    EXPECT_EQ(server->gate().waiting(), 3u) << "the first try and two retries";
    const kit::Array records = stored();
    ASSERT_EQ(records.size(), 2u);
    // The failed record is stored as IsFail "Fail" with IsDownLoad false, and the next episode as
    // "Success" with its finished file.
    EXPECT_EQ(records[0]["IsFail"].stringValue(), "Fail");
    EXPECT_FALSE(records[0]["IsDownLoad"].boolValue());
    EXPECT_EQ(records[1]["IsFail"].stringValue(), "Success");
    EXPECT_TRUE(std::filesystem::exists(finished(14001)));

    comeBack();
    EXPECT_EQ(episodeRow(*offline->tableview(), 0)->loadLabel()->text(), "失败") << "drawn again from the record";
}

// The sample catalogue's episodes play scripts/make-media's clips, so these are what a person
// downloads: each must end as a finished episode, not as "失败" for a file under 1,000,000 bytes.
TEST_F(OfflinePagesTest, EverySampleClipDownloadsToAFinishedEpisode)
{
    openOffline();
    struct Episode {
        const char* movie;
        std::int64_t id;
        const char* clip;
    };
    const std::vector<Episode> episodes { { "1002", 12001, "clip-a.mp4" }, { "1004", 14001, "clip-b.mp4" },
        { "1005", 15001, "clip-c.mp4" } };
    for (const auto& episode : episodes)
        kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr,
            record(episode.movie, episode.id, std::string("{BASE}/media/") + episode.clip));
    // The test waits until the queue is empty and each clip's finished file exists.
    ASSERT_TRUE(waitFor([&] {
        return queuedIds().empty() && std::ranges::all_of(episodes, [](const Episode& episode) {
            return std::filesystem::exists(finished(episode.id));
        });
    }));
    comeBack();
    ASSERT_EQ(offline->tableview()->numberOfRowsInSection(0), 3);
    for (int index = 0; index < 3; ++index) {
        auto episode = episodeRow(*offline->tableview(), index);
        ASSERT_NE(episode, nullptr);
        // On failure, the row's size text is printed to show how much of the clip arrived.
        EXPECT_EQ(episode->loadLabel()->text(), "完成") << episode->fileSizeLabel()->text();
    }
}

TEST_F(OfflinePagesTest, TheSeriesPageStateButtonQueuesAPausedEpisodeItselfAndLeavesAFailedOne)
{
    kit::Value failed = record("1002", 12002);
    failed.set("IsFail", kit::Value("Fail"));
    // Row 0 is a paused throttled episode and row 1 a failed one, both in series 1002.
    writeDownloadList({ record("1002", 12001, "{BASE}/media/throttled/clip-a.mp4"), failed });
    openOffline();
    offline->didSelectRow(*offline->tableview(), { 0, 0 });
    loop().advance(1);
    auto series = std::dynamic_pointer_cast<FinderTableViewController>(navigation->topViewController());
    ASSERT_NE(series, nullptr);
    int posts = 0;
    // Registered after the pages opened, so it counts only kSendUrl posts made by the clicks
    // below.
    auto counting = kit::NotificationCenter::defaultCenter().addObserver(KSBDownloadRecord::kSendUrl, nullptr,
        [&posts](const kit::Notification&) { ++posts; });

    auto retry = episodeRow(*series->tableview(), 1);
    ASSERT_EQ(retry->loadLabel()->text(), "失败");
    // On the series page the button does not retry a failed episode; the label stays "失败".
    retry->loadButtonClick();
    EXPECT_EQ(retry->loadLabel()->text(), "失败") << "only the offline page retries";

    auto paused = episodeRow(*series->tableview(), 0);
    ASSERT_EQ(paused->loadLabel()->text(), "暂停");
    // A paused episode is queued straight through the manager: it shows "等待中" and is queued with
    // no kSendUrl post.
    paused->loadButtonClick();
    EXPECT_EQ(paused->loadLabel()->text(), "等待中");
    EXPECT_TRUE(waitFor([] { return queuedIds() == std::vector<std::string> { "12001" }; }));
    EXPECT_EQ(posts, 0) << "queued through the manager's intake, without SendUrl";
    kit::NotificationCenter::defaultCenter().removeObserver(counting);
}

TEST_F(OfflinePagesTest, ReportsForRowsBeyondTheListAreIgnoredAndProgressShowsWholeMegabytes)
{
    writeDownloadList({ record("1004", 14001) });
    openOffline();
    // Row 5 lies past the one-row list, a row of -1 comes before it, and the failure report is
    // empty. None of them may change the row, which stays "暂停".
    offline->DuringDownLoadManageDownLoadingByUserInfoArray({ kit::Value(5), kit::Value(0), kit::Value("1") }, 0.5, 1,
        2, false);
    offline->AfterDownLoadManageDownLoadingByUserInfoArray({ kit::Value(-1), kit::Value(0), kit::Value("1") }, false);
    offline->FailDownLoadManageDownLoadingByUserInfoArray({});
    auto cell = episodeRow(*offline->tableview(), 0);
    EXPECT_EQ(cell->loadLabel()->text(), "暂停");

    // A report for row 0, id 14001. The expected text shows byte counts truncated to whole units
    // of 1,000,000: 1,999,999 of 5,000,000 shows as "1M/5M", with the progress bar at 0.4.
    offline->DuringDownLoadManageDownLoadingByUserInfoArray({ kit::Value(0), kit::Value(0), kit::Value("14001") }, 0.4,
        1999999, 5000000, false);
    EXPECT_EQ(cell->fileSizeLabel()->text(), "1M/5M");
    EXPECT_EQ(cell->loadLabel()->text(), "下载中");
    EXPECT_DOUBLE_EQ(cell->loadProgressView()->progress(), 0.4);
}

TEST_F(OfflinePagesTest, TheSeriesPageFollowsItsEpisodesAndClosesWhenFewerThanTwoRemain)
{
    writeDownloadList({ record("1002", 12001), record("1002", 12002), record("1002", 12003), record("1004", 14001) });
    // Only 12002 has a finished file; it is the one deleted below, and its file must go.
    writeFile(finished(12002), 10);
    openOffline();
    offline->didSelectRow(*offline->tableview(), { 0, 0 });
    loop().advance(1);
    auto series = std::dynamic_pointer_cast<FinderTableViewController>(navigation->topViewController());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->navigationItem()->title(), "片1002");
    // The offline page now passes its download reports to the series page.
    EXPECT_EQ(offline->delegate(), series);
    ASSERT_EQ(series->tableview()->numberOfRowsInSection(0), 3);

    // Reports of the series' episodes reach the series page through the offline page.
    offline->DuringDownLoadManageDownLoadingByUserInfoArray({ kit::Value(0), kit::Value(2), kit::Value("12003") }, 0.5,
        3000000, 6000000, false);
    EXPECT_EQ(episodeRow(*series->tableview(), 2)->fileSizeLabel()->text(), "3M/6M");
    // Row 1 is series 1004, so this report leaves the series page's rows unchanged.
    offline->DuringDownLoadManageDownLoadingByUserInfoArray({ kit::Value(1), kit::Value(0), kit::Value("14001") }, 0.5,
        4000000, 6000000, false);
    EXPECT_EQ(episodeRow(*series->tableview(), 0)->loadLabel()->text(), "暂停") << "another series' report";

    series->finderNavDeleteClick();
    // The button that opens the batch page is hidden during edit mode and shown again after a
    // delete.
    EXPECT_TRUE(series->LoadMoreMoviesView()->isHidden());
    select(*series->tableview(), *series->editMode(), { 1 });
    series->deleteSelectDataClick();
    EXPECT_EQ(storedIds(), (std::vector<std::string> { "12001", "12003", "14001" }));
    ASSERT_TRUE(settling::backgroundWorkDone());
    EXPECT_FALSE(std::filesystem::exists(finished(12002)));
    // With two episodes left, the series page stays open.
    EXPECT_EQ(navigation->topViewController(), series) << "two episodes left";
    EXPECT_FALSE(series->LoadMoreMoviesView()->isHidden());

    series->finderNavDeleteClick();
    select(*series->tableview(), *series->editMode(), { 0 });
    series->deleteSelectDataClick();
    // After this delete one episode is left, so the series page closes and the offline page is on
    // top again.
    loop().advance(1);
    EXPECT_EQ(navigation->topViewController(), offline);
    ASSERT_EQ(offline->tableview()->numberOfRowsInSection(0), 2);
    // Series 1002 now has a single episode, so its row is an episode row.
    EXPECT_NE(episodeRow(*offline->tableview(), 0), nullptr) << "the one left is an episode row";
}

TEST_F(OfflinePagesTest, TheSeriesPageOpensTheBatchPageWithTheSeriesStoredValues)
{
    kit::Value first = record("1002", 12001);
    first.set("CanSave", kit::Value(false));
    // The series' first record has CanSave false and a one-byte picture; the batch page is opened
    // with the values stored for the series.
    first.set("Picture", kit::Value(kit::Data { 7 }));
    writeDownloadList({ first, record("1002", 12002) });
    openOffline();
    offline->didSelectRow(*offline->tableview(), { 0, 0 });
    loop().advance(1);
    auto series = std::dynamic_pointer_cast<FinderTableViewController>(navigation->topViewController());
    ASSERT_NE(series, nullptr);
    series->LoadMoreButtonClick();
    loop().advance(1);
    auto batch = std::dynamic_pointer_cast<LoadMoreViewController>(navigation->topViewController());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->title(), "片1002");
    // The collection view is built later, so the test waits for it before reading the cached ids.
    ASSERT_TRUE(waitFor([&] { return batch->collectionView() != nullptr; }));
    // The batch page lists the ids already cached for the series, in stored order.
    EXPECT_EQ(batch->haveCacheArray(), (std::vector<std::string> { "12001", "12002" }));
}

TEST_F(OfflinePagesTest, AFinishedEpisodePlaysOfflineInLandscapeWithTheNetworkOff)
{
    writeDownloadList({ record("1002", 12001) });
    std::filesystem::create_directories(kit::AppFolders::downloads());
    // A real clip is copied into the finished path, so the episode plays from disk.
    std::filesystem::copy_file(std::filesystem::path(NV_PLAYBACK_MEDIA_DIR) / "clip-a.mp4", finished(12001));
    // The network is reported as unreachable and the devserver is stopped, so only the local file
    // can be played.
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None);
    server->stop();
    openOffline();

    offline->didSelectRow(*offline->tableview(), { 0, 0 });
    loop().advance(1);
    // Kept in the base fixture's page member so waitForPrepared can follow this play page.
    page = std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isFromOffLine());
    // A one-episode row opens playback at index 0, marked as coming from the offline page.
    EXPECT_EQ(page->currentLoadNumber(), 0);
    ASSERT_TRUE(waitForPrepared());
    EXPECT_GT(kit::Screen::main().bounds().width(), kit::Screen::main().bounds().height()) << "landscape";
}

} // namespace
