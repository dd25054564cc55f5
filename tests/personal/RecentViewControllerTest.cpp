// The watch-history page and its rows: what a row shows, resuming, queueing a download (direct and
// resolved through the devserver) and deleting records while the play page writes the same file.

#include "PersonalPageTest.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/store/RecordStore.h"
#include "tests/support/RecordFiles.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "src/api/NSStringKSB.h"
#include "src/personal/RecentViewController.h"
#include "src/personal/RecentlyTableViewCell.h"
#include "src/playback/PlayHistoryWriter.h"
#include "src/playback/PlayViewController.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/RecordFile.h"
#include "src/widgets/ListEditMode.h"
#include "tests/support/HeldDecodes.h"

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

// The history file the page reads, in the caches folder under the history record's file name.
// Tests write it before opening the page and read it back to see what a delete or a write left
// there.
std::filesystem::path historyPath()
{
    return kit::AppFolders::caches() / KSBHistoryRecord::fileName;
}

// The download list in the same folder. The page checks each history row's id against it, and a
// row whose id is listed shows no download button.
std::filesystem::path downloadListPath()
{
    return kit::AppFolders::caches() / KSBDownloadRecord::fileName;
}

// A history record as the play page writes it.
kit::Value historyRecord(const std::string& id, const std::string& url = "http://example.invalid/a.mp4")
{
    // Every key that the row, the resume and the queueing read is filled in, so each test changes
    // only the key it is about.
    kit::Value record = kit::Dictionary();
    record.set("VideoTypeName", kit::Value("电影"));
    record.set("TotalNum", kit::Value(std::int64_t { 3 }));
    record.set("Name", kit::Value("长河"));
    kit::Value category = kit::Dictionary();
    category.set("Id", kit::Value("7"));
    category.set("Name", kit::Value("电影"));
    record.set("VideoType", category);
    record.set("CanSave", kit::Value(true));
    record.set("Id", kit::Value(id));
    record.set("ComplexFlag", kit::Value(false));
    record.set("movieId", kit::Value("1002"));
    record.set("thirdType", kit::Value("0"));
    // Three bytes that decode to no picture. The resume hands them to the player as they are, and
    // the row's poster stays empty.
    record.set("Picture", kit::Value(kit::Data { 1, 2, 3 }));
    record.set("URLString", kit::Value(url));
    // Both times are in milliseconds: 3'723'000 is 3723 seconds, which a row shows as 01:02:03 and
    // which the player receives unchanged as its resume position.
    record.set("TotalTime", kit::Value(std::int64_t { 5'400'000 }));
    record.set("CurrentTime", kit::Value(std::int64_t { 3'723'000 }));
    // The episode is one-based and stored as text; the resume turns it into the zero-based episode
    // one lower.
    record.set("whichNum", kit::Value("2"));
    record.set("Tag", kit::Value("第2集"));
    record.set("IsDownLoad", kit::Value(false));
    return record;
}

// Replaces the whole list the file holds with records, under the damaged-file policy
// MoveAsideAndStart. The ASSERT_TRUE inside this void helper ends only the helper on failure, so
// the calling test goes on.
void writeRecords(const std::filesystem::path& path, const kit::Array& records)
{
    ASSERT_TRUE(
        nv::testing::changeRecordFile(path, RecordFile::WhenDamaged::MoveAsideAndStart, [&](kit::Array& current) {
            current = records;
            return true;
        }));
}

// Ids in file order, read through decimalText, so an id stored as a number and one stored as text
// compare alike.
std::vector<std::string> idsIn(const kit::Array& records)
{
    std::vector<std::string> ids;
    for (const kit::Value& record : records)
        ids.push_back(record["Id"].decimalText());
    return ids;
}

class RecentViewControllerTest : public PersonalPageTest {
protected:
    void SetUp() override
    {
        PersonalPageTest::SetUp();
        // Takes notifications of that name from any sender (nullptr object), and each posted
        // object lands in posted, which the queueing tests read.
        observation = kit::NotificationCenter::defaultCenter().addObserver(KSBDownloadRecord::kSendUrl, nullptr,
            [this](const kit::Notification& notification) { posted.push_back(notification.object); });
    }
    void TearDown() override
    {
        // The observer goes before the base tear-down, so the block that captures this cannot be
        // called once the fixture is gone.
        kit::NotificationCenter::defaultCenter().removeObserver(observation);
        PersonalPageTest::TearDown();
    }

    void open()
    {
        // A new page on each call. The resume test opens one per case after popping the last, and
        // the layout right away makes the rows exist for row().
        page = std::make_shared<RecentViewController>();
        push(page);
        page->tableview()->layoutIfNeeded();
    }
    std::shared_ptr<RecentlyTableViewCell> row(int index)
    {
        // Laying out first makes the cells match the current data. The cast gives null for a cell
        // that is not a RecentlyTableViewCell.
        page->tableview()->layoutIfNeeded();
        return std::dynamic_pointer_cast<RecentlyTableViewCell>(
            page->tableview()->cellForRow(kit::IndexPath::forRow(index, 0)));
    }
    void select(int index)
    {
        // Both steps run: edit mode counts the table's own selection for its delete title, and
        // outside edit mode the page's handler opens the player.
        page->tableview()->selectRow(kit::IndexPath::forRow(index, 0));
        page->didSelectRow(*page->tableview(), kit::IndexPath::forRow(index, 0));
    }
    static void press(const std::shared_ptr<kit::Button>& button)
    {
        // Fires the button's TouchUpInside actions directly, with no touch and no hit test.
        button->sendActions(kit::ControlEvent::TouchUpInside);
    }

    // Set by open() and null until then.
    std::shared_ptr<RecentViewController> page;
    kit::NotificationCenter::Observation observation;
    // The object of every download notification posted since set-up, in posting order.
    std::vector<kit::Value> posted;
};

TEST_F(RecentViewControllerTest, ARowShowsItsRecord)
{
    struct Case {
        kit::Value currentTime;
        const char* shown;
    };
    // Worked cases: 3'723'000 ms is 3723 s, or 1 h 2 min 3 s. 999 ms is under a second and shows
    // as zeros. 360'000'000 ms is 360000 s, or 100 hours, and the hours field shows all three
    // digits rather than wrapping. A null position shows zeros.
    const Case positions[] = { { kit::Value(std::int64_t { 3'723'000 }), "01:02:03" },
        { kit::Value(std::int64_t { 999 }), "00:00:00" }, { kit::Value(std::int64_t { 360'000'000 }), "100:00:00" },
        { kit::Value(), "00:00:00" } };
    kit::Array records;
    // Ids 500 to 503, one record per position, in the order the rows show them.
    for (std::size_t k = 0; k < std::size(positions); ++k) {
        kit::Value record = historyRecord(std::to_string(500 + k));
        record.set("CurrentTime", positions[k].currentTime);
        records.push_back(record);
    }
    // The episode label only for a video of other than one episode; a missing count is 0.
    records[0].set("TotalNum", kit::Value(std::int64_t { 1 }));
    records[1].set("TotalNum", kit::Value(std::int64_t { 2 }));
    records[2].remove("TotalNum");
    // Ids are matched by their text: 501 in the download list as a number hides row 1's button.
    writeRecords(historyPath(), records);
    kit::Value queued = kit::Dictionary();
    queued.set("Id", kit::Value(std::int64_t { 501 }));
    writeRecords(downloadListPath(), { queued });

    open();
    EXPECT_EQ(page->title(), "最近观看");
    ASSERT_EQ(page->tableview()->numberOfRowsInSection(0), 4);
    // The empty-state view stays hidden while there are rows.
    EXPECT_TRUE(page->BackGroundView()->isHidden());
    for (int k = 0; k < 4; ++k) {
        auto cell = row(k);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->timeLabel()->text(), positions[k].shown) << "row " << k;
        EXPECT_EQ(cell->nameLael()->text(), "长河");
        // Row 0 is the only record with a count of one, so its episode label is empty; every other
        // row shows its Tag.
        EXPECT_EQ(cell->numberLabel()->text(), k == 0 ? "" : "第2集") << "row " << k;
        EXPECT_EQ(cell->recentLoadButton()->isHidden(), k == 1) << "row " << k;
    }
}

// The rows' posters decode off the main thread: while both decode slots are taken by pictures
// decoding elsewhere the page lays out its rows and the main loop turns; then the pictures come,
// each into its own row (a record without one shows none).
TEST_F(RecentViewControllerTest, PostersDecodeOffTheMainThreadIntoTheirOwnRows)
{
    // Record 502 keeps the three bytes from historyRecord, which decode to no picture, so only
    // rows 0 and 1 ever get a poster.
    kit::Array records { historyRecord("500"), historyRecord("501"), historyRecord("502") };
    records[0].set("Picture", kit::Value(kit::testing::sourcePicture("tests/kit/ui/data/red-6x4.jpg")));
    records[1].set("Picture", kit::Value(kit::testing::sourcePicture("resources/images/tou@2x.png")));
    writeRecords(historyPath(), records);
    {
        // While decodes holds both decode slots no poster can be decoded; leaving this scope
        // releases them.
        kit::testing::HeldDecodes decodes;
        open();
        ASSERT_EQ(page->tableview()->numberOfRowsInSection(0), 3);
        ASSERT_NE(row(2), nullptr);
        // Half a second of main loop passes with the decoders still held. Layout and the loop go
        // on, and every poster must still be empty, so no row waits on its picture.
        loop().advance(0.5);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(row(k)->pictureImageView()->image().isEmpty()) << "row " << k;
    }
    // Each row is checked against its own picture's width, so a poster landing in the other row
    // fails the wait.
    ASSERT_TRUE(waitFor([&] {
        return row(0)->pictureImageView()->image().pixelWidth() == 6
            && row(1)->pictureImageView()->image().pixelWidth() == 140;
    }));
    // Draining the background queue and then the main loop lets any late delivery for row 2 arrive
    // before its emptiness is checked.
    kit::DispatchQueue::global().waitIdle();
    loop().runPending();
    EXPECT_TRUE(row(2)->pictureImageView()->image().isEmpty()) << "bytes that are no picture show none";
}

TEST_F(RecentViewControllerTest, NoHistoryShowsTheEmptyStateAndItsJump)
{
    // No history file was written, so the page opens on an empty list.
    open();
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(page->BackGroundView()->isHidden());

    // The edit mode of an empty list shows no bar.
    press(page->editMode()->navDeleteButton());
    // Entering edit mode changes the button's title even with no rows; the second press leaves
    // edit mode before the jump.
    EXPECT_EQ(page->editMode()->navDeleteButton()->currentTitle(), "取消");
    EXPECT_TRUE(page->editMode()->allSelAndDelView()->isHidden());
    press(page->editMode()->navDeleteButton());

    // The stack depth before the tap; the jump shows up as the stack growing.
    const auto stack = navigation->viewControllers().size();
    // The image's first recognizer has its action called with itself, as a tap would do.
    page->BackGroundImage()->gestureRecognizers().front()->onAction(
        *page->BackGroundImage()->gestureRecognizers().front());
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() > stack; }));
    // The jump asks the devserver for the home types exactly once.
    EXPECT_EQ(callsOf("getHomeType").size(), 1u);
    EXPECT_EQ(navigation->topViewController()->navigationItem()->title(), "内部福利");
}

TEST_F(RecentViewControllerTest, ARowResumesItsEpisodeWhereItWasLeft)
{
    struct Case {
        kit::Value whichNum;
        std::int64_t episode;
    };
    // whichNum is one-based: "3" resumes episode 2 and the number 5 resumes 4. Text that is no
    // number, "0" and a missing value all resume episode 0, never a negative one.
    const Case cases[] = { { kit::Value("3"), 2 }, { kit::Value("abc"), 0 }, { kit::Value("0"), 0 },
        { kit::Value(), 0 }, { kit::Value(std::int64_t { 5 }), 4 } };
    for (const Case& test : cases) {
        // Each case rewrites the file and opens a fresh page, so the row carries that case's
        // whichNum.
        kit::Value record = historyRecord("600");
        record.set("whichNum", test.whichNum);
        writeRecords(historyPath(), { record });
        open();
        select(0);
        // A second of main loop lets the push of the player finish before topViewController is
        // read.
        loop().advance(1);
        auto player = std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController());
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->currentRecentNumber(), test.episode) << test.whichNum.description();
        EXPECT_TRUE(player->isFromRecent());
        // The resume position is the record's CurrentTime as stored.
        EXPECT_EQ(player->recentTimeNumber(), 3'723'000);
        EXPECT_EQ(player->imagedata(), (kit::Data { 1, 2, 3 }));
        EXPECT_EQ(player->Model()->movieId().stringValue(), "1002");
        EXPECT_EQ(player->Model()->ThirdType().stringValue(), "0");
        EXPECT_EQ(player->Model()->Name().stringValue(), "长河");
        EXPECT_TRUE(player->Model()->CanSave());
        ASSERT_NE(player->Model()->VideoType(), nullptr);
        EXPECT_EQ(player->Model()->VideoType()->Name().stringValue(), "电影");
        // Back to the root, so the next case's open() starts from the same stack.
        navigation->popToRootViewController(false);
        loop().advance(1);
    }
}

TEST_F(RecentViewControllerTest, QueueingADirectAddressPostsTheRecordWithoutItsTimes)
{
    // ComplexFlag is false in historyRecord, so this address is queued directly, with no
    // resolution.
    const kit::Value record = historyRecord("700", m_server->addresses().base + "/media/clip-a.mp4");
    writeRecords(historyPath(), { record });
    open();
    auto cell = row(0);
    press(cell->recentLoadButton());

    // The post comes within the press itself.
    ASSERT_EQ(posted.size(), 1u);
    // The expected post is the history record without both times, with its address passed through
    // judgeNSStringUrl and the download flags set to downloading and not finished.
    kit::Value expected = record;
    expected.remove("TotalTime");
    expected.remove("CurrentTime");
    expected.set("URLString", kit::Value(*NSStringKSB::judgeNSStringUrl(record["URLString"].stringValue())));
    expected.set("IsDownLoad", kit::Value(true));
    expected.set("IsFinish", kit::Value(false));
    EXPECT_EQ(posted[0], expected);
    EXPECT_TRUE(cell->recentLoadButton()->isHidden());
    // Queueing changes neither the row's record, nor the page's list, nor the history file.
    EXPECT_EQ(cell->recentDic(), record);
    EXPECT_EQ(page->historyListDataArray().at(0), record);
    EXPECT_EQ(nv::testing::readRecordFile(historyPath()).records, kit::Array { record });
}

// The row may show the episode's record written anew meanwhile, its id now text where the record
// queued held a number: it is the same episode, whose button goes.
TEST_F(RecentViewControllerTest, QueueingHidesTheButtonOfTheSameEpisodeWhateverTheKindOfItsId)
{
    writeRecords(historyPath(), { historyRecord("702") });
    open();
    auto cell = row(0);
    kit::Value queued = historyRecord("702");
    // The row holds the id as the text "702", while the queued record holds the number 702.
    queued.set("Id", kit::Value(std::int64_t { 702 }));
    page->LoadRecentWatch(queued, *cell);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(cell->recentLoadButton()->isHidden());
}

TEST_F(RecentViewControllerTest, AnAddressOfAnOutsideSiteIsResolvedThroughTheServer)
{
    const auto& addresses = m_server->addresses();
    kit::Value record = historyRecord("701", addresses.base + "/outside/site/threestep.html");
    // With ComplexFlag true, the address goes through the devserver's resolution before anything
    // is posted.
    record.set("ComplexFlag", kit::Value(true));
    writeRecords(historyPath(), { record });
    open();
    auto cell = row(0);
    press(cell->recentLoadButton());
    // Nothing is posted within the press; the post comes only once the asynchronous resolution
    // ends.
    EXPECT_TRUE(posted.empty());
    ASSERT_TRUE(waitFor([&] { return !posted.empty(); }));

    // The posted address is the resolved one on the cloud address, while the record's other keys
    // stay as they were.
    EXPECT_EQ(posted[0]["URLString"].stringValue(), addresses.cloud + "/media/hls/index.m3u8");
    EXPECT_EQ(posted[0]["ComplexFlag"], kit::Value(true));
    EXPECT_EQ(posted[0]["Id"].stringValue(), "701");
    EXPECT_TRUE(cell->recentLoadButton()->isHidden());
    // Every pass names the episode and the address the record holds.
    for (const kit::Value& call : callsOf("getThirdVideoRequest")) {
        EXPECT_EQ(call["Url"].stringValue(), record["URLString"].stringValue());
        EXPECT_EQ(call["Id"].stringValue(), "701");
    }
    // This devserver page takes exactly three getThirdVideoRequest passes to resolve.
    EXPECT_EQ(callsOf("getThirdVideoRequest").size(), 3u);
}

TEST_F(RecentViewControllerTest, AFailedResolutionOrAnUnusableAddressPostsNothing)
{
    // Only the next getThirdVideoRequest fails, and it is the complex record's resolution that
    // makes it.
    failNext("getThirdVideoRequest=error");
    kit::Value complex = historyRecord("702", m_server->addresses().base + "/outside/site/threestep.html");
    complex.set("ComplexFlag", kit::Value(true));
    // Under five characters the rewriting rule gives no address; a number is no address at all.
    kit::Value tooShort = historyRecord("703", "abc");
    kit::Value notText = historyRecord("704");
    notText.set("URLString", kit::Value(std::int64_t { 12345 }));
    writeRecords(historyPath(), { complex, tooShort, notText });
    open();
    for (int k = 0; k < 3; ++k)
        press(row(k)->recentLoadButton());
    // At least one resolution request has been made, and repliesTakenIn waits until its reply is
    // handled, so an empty posted is not just lateness.
    ASSERT_TRUE(waitFor([&] { return !callsOf("getThirdVideoRequest").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_TRUE(posted.empty());
    // Every button stays visible, so each row can be queued again.
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(row(k)->recentLoadButton()->isHidden());
}

TEST_F(RecentViewControllerTest, ARowWhosePageIsGonePostsNothing)
{
    kit::Value record = historyRecord("705", m_server->addresses().base + "/outside/site/threestep.html");
    record.set("ComplexFlag", kit::Value(true));
    writeRecords(historyPath(), { record });
    open();
    auto cell = row(0);
    press(cell->recentLoadButton());
    // The page is popped and the test's own pointer is dropped before the reply comes, so nothing
    // holds the page any more; only the cell is still held here.
    navigation->popToRootViewController(false);
    loop().advance(1);
    page.reset();
    // parseVideoUrl reaching the server shows the resolution went on after the page was gone, yet
    // once its replies are handled posted stays empty.
    ASSERT_TRUE(waitFor([&] { return !callsOf("parseVideoUrl").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_TRUE(posted.empty());
}

// The play page writes its record from a background queue while the history page shows the file as
// it was: the delete removes the selected episodes only, by "Id", from the file as it is now.
TEST_F(RecentViewControllerTest, ADeleteKeepsARecordThePlayPageWroteMeanwhile)
{
    // Three records, 801 to 803. Rows 0 and 2 are selected in edit mode, which leaves 802
    // unselected.
    writeRecords(historyPath(), { historyRecord("801"), historyRecord("802"), historyRecord("803") });
    open();
    press(page->editMode()->navDeleteButton());
    select(0);
    select(2);
    // The delete button's title counts the selected rows.
    EXPECT_EQ(page->editMode()->deleteBut()->currentTitle(), "删除(2)");

    PlayHistoryWriter::Entry newer;
    newer.record = historyRecord("900");
    bool written = false;
    // PlayHistoryWriter puts 900 ahead of the records already in the file.
    nv::testing::offTheMainThread([&] { written = PlayHistoryWriter::write(newer); }); // as its queue does
    ASSERT_TRUE(written);
    press(page->editMode()->deleteBut());

    // The file now holds 900, 801, 802 and 803, while the page still shows three rows. Removing
    // 801 and 803 by Id leaves 900 and 802, in the file and on the page alike.
    EXPECT_EQ(idsIn(nv::testing::readRecordFile(historyPath()).records), (std::vector<std::string> { "900", "802" }));
    EXPECT_EQ(idsIn(page->historyListDataArray()), (std::vector<std::string> { "900", "802" }));
    // The delete also ends edit mode.
    EXPECT_FALSE(page->tableview()->isEditing());
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 2);
}

TEST_F(RecentViewControllerTest, DeletingEverythingRemovesTheFileAndNothingSelectedWritesNothing)
{
    writeRecords(historyPath(), { historyRecord("811"), historyRecord("812") });
    open();
    // The file's inode before any delete; a file replaced on disk would have a new one.
    struct stat before { };
    ASSERT_EQ(::stat(historyPath().c_str(), &before), 0);
    press(page->editMode()->navDeleteButton());
    // This delete runs with no row selected.
    press(page->editMode()->deleteBut());
    struct stat after { };
    ASSERT_EQ(::stat(historyPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_FALSE(page->tableview()->isEditing());

    press(page->editMode()->navDeleteButton());
    // Select-all picks both rows, as the title's count shows.
    press(page->editMode()->allSelectBut());
    EXPECT_EQ(page->editMode()->deleteBut()->currentTitle(), "删除(2)");
    press(page->editMode()->deleteBut());
    // The removal runs on the store's queue, so it must go idle before the file's absence is
    // checked.
    RecordStore::at(historyPath()).waitIdle(); // the file follows off the main thread
    EXPECT_FALSE(std::filesystem::exists(historyPath()));
    // Layout runs before the empty state and the row count are read.
    page->tableview()->layoutIfNeeded();
    EXPECT_FALSE(page->BackGroundView()->isHidden());
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 0);
}

TEST_F(RecentViewControllerTest, TheListIsReadAgainOnEveryAppearance)
{
    writeRecords(historyPath(), { historyRecord("821") });
    open();
    // A plain page pushed over the history page hides it, and popping that page makes the history
    // page appear again.
    auto other = kit::ViewController::make();
    navigation->pushViewController(other, false);
    loop().advance(1);
    // While the page is hidden, 822 is written ahead of 821, and 821 is put into the download list
    // with its id as text.
    writeRecords(historyPath(), { historyRecord("822"), historyRecord("821") });
    kit::Value queued = kit::Dictionary();
    queued.set("Id", kit::Value("821"));
    writeRecords(downloadListPath(), { queued });
    navigation->popViewController(false);
    loop().advance(1);

    // The reappearance read both files again: 822 comes first with its button, and 821's button is
    // hidden.
    EXPECT_EQ(idsIn(page->historyListDataArray()), (std::vector<std::string> { "822", "821" }));
    EXPECT_FALSE(row(0)->recentLoadButton()->isHidden());
    EXPECT_TRUE(row(1)->recentLoadButton()->isHidden());
}

// The play page's history writer changes the file on its queue while the open page reads it again at
// each appearance: the page never meets records being changed (the thread sanitizer reports it if it
// does), and shows the writer's last record first once the writer is done.
TEST_F(RecentViewControllerTest, ThePageReadsTheHistoryWhileTheWriterChangesItOnAnotherThread)
{
    // The page starts from a single record, 800, and reads the file again at each appearance.
    writeRecords(historyPath(), { historyRecord("800") });
    open();
    auto other = kit::ViewController::make();
    // One appearance is a push and a pop without animation, then the main loop runs what they
    // queued, so the page's read finishes before the next pass.
    auto appearAgain = [&] {
        navigation->pushViewController(other, false);
        navigation->popViewController(false);
        loop().runPending();
    };
    // Atomic, because the writer thread clears the flag while the main thread polls it.
    std::atomic<bool> writing { true };
    std::thread writer([&] {
        // Thirty writes, 801 to 830, none with a poster to fetch.
        for (int episode = 801; episode <= 830; ++episode)
            PlayHistoryWriter::write({ .record = historyRecord(std::to_string(episode)), .posterToFetch = {} });
        writing = false;
    });
    while (writing)
        appearAgain();
    writer.join();
    // One appearance after join reads the final file, whose first record is the last one written,
    // 830.
    appearAgain();
    ASSERT_FALSE(page->historyListDataArray().empty());
    EXPECT_EQ(page->historyListDataArray().front()["Id"].decimalText(), "830");
}

} // namespace
