/*
 * Checks the system-messages list and its detail page. Messages come in through PushService or, on
 * another thread, through MessageIntake, and are kept in MessageFile's record file with an
 * "isExamine" read mark. The "NewsPage" default counts unread messages, and the tab badges and the
 * drawer item follow it. Opening an unread row's detail writes its mark, lowers the count and
 * drops its dot. Other tests cover counts that have drifted from the file, a message arriving
 * after the list read the file, concurrent intake, an unreadable file and how the detail splits
 * createtime.
 */
#include "kit/base/FileStore.h"
#include "kit/services/PushService.h"
#include "src/app/MessageIntake.h"
#include "src/personal/MessageFile.h"
#include "src/personal/SystemMessageTableViewCell.h"
#include "src/personal/SystemMessagesViewController.h"
#include "src/personal/SystemMessgeDetileViewController.h"
#include "src/store/RecordFile.h"
#include "tests/personal/PersonalTest.h"
#include "tests/support/RecordFiles.h"

#include <atomic>
#include <thread>

namespace {

kit::Value message(const std::string& title, const char* isExamine = "0")
{
    // The content is "内容" followed by the title, and every message shares the same Id and
    // createtime.
    kit::Value record { kit::Dictionary { { "title", title }, { "content", "内容" + title },
        { "createtime", "2026-12-01 08:30:00" }, { "Id", 9 } } };
    // isExamine is set only when given, so nullptr yields a record with no read mark, which is how
    // arrive() delivers it.
    if (isExamine)
        record.set("isExamine", isExamine);
    return record;
}

class SystemMessages : public PersonalTest {
protected:
    void SetUp() override
    {
        PersonalTest::SetUp();
        start();
    }

    static void store(const kit::Array& records)
    {
        // Replaces whatever the message file holds with records.
        ASSERT_TRUE(nv::testing::changeRecordFile(MessageFile::path(), RecordFile::WhenDamaged::MoveAsideAndStart,
            [&](kit::Array& stored) {
                stored = records;
                return true;
            }));
    }

    void arrive(const std::string& title)
    {
        // The record goes inside content.data of the push payload, and a hundredth of a second of
        // main loop lets the delivery be handled.
        kit::Value data = message(title, nullptr);
        kit::PushService::shared().deliverMessage(
            kit::Value(kit::Dictionary { { "content", kit::Dictionary { { "data", data } } } }));
        loop().advance(0.01);
    }

    std::shared_ptr<SystemMessagesViewController> openList()
    {
        // Opens the drawer item of that title; the cast gives null when the top page is of another
        // type.
        openItem("系统消息");
        return std::dynamic_pointer_cast<SystemMessagesViewController>(topPage());
    }

    // Taps the row and lets the detail page come up.
    std::shared_ptr<SystemMessgeDetileViewController> read(SystemMessagesViewController& list, int row)
    {
        auto cell = list.tableview()->cellForRow(kit::IndexPath::forRow(row, 0));
        // The EXPECT records the failure, while the null return lets the caller's ASSERT stop the
        // test.
        EXPECT_TRUE(cell);
        if (!cell)
            return nullptr;
        // Taps at the cell's centre, then lets a second pass for the detail page to come up.
        tap(cell->convertToWindow(cell->bounds().center()));
        loop().advance(1);
        return std::dynamic_pointer_cast<SystemMessgeDetileViewController>(topPage());
    }

    void back()
    {
        // Pops one page without animation and lets the loop settle.
        selectedStack()->popViewController(false);
        loop().advance(1);
    }

    // Whether each row shows its unread dot, top to bottom.
    static std::vector<bool> dots(SystemMessagesViewController& list)
    {
        // Visible cells in order. Each one is taken to be a SystemMessageTableViewCell, and a row
        // counts as showing its dot when dot() is non-null.
        std::vector<bool> shown;
        for (auto& cell : list.tableview()->visibleCells())
            shown.push_back(std::static_pointer_cast<SystemMessageTableViewCell>(cell)->dot() != nullptr);
        return shown;
    }

    static std::vector<std::string> storedMarks()
    {
        // The stored read marks in file order, as text.
        std::vector<std::string> marks;
        for (auto& record : nv::testing::readRecordFile(MessageFile::path()).records)
            marks.push_back(record["isExamine"].stringValue());
        return marks;
    }
};

TEST_F(SystemMessages, ThreeMessagesReadOneByOneClearEveryMarkAtTheLast)
{
    // Three arrivals count 3 in NewsPage, while both badges read "1" rather than the count.
    for (const char* title : { "一", "二", "三" })
        arrive(title);
    EXPECT_EQ(newsPage(), kit::Value("3"));
    EXPECT_EQ(badges(), (std::vector<std::string> { "1", "1" }));

    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "系统消息");
    // With rows present, the empty view stays hidden.
    EXPECT_TRUE(list->isnullView()->isHidden());
    EXPECT_EQ(dots(*list), (std::vector<bool> { true, true, true }));
    auto first = list->tableview()->cellForRow(kit::IndexPath::forRow(0, 0));
    EXPECT_EQ(first->textLabel()->text(), "一");
    EXPECT_EQ(first->detailTextLabel()->text(), "内容一");
    EXPECT_EQ(first->frame().height(), 60);

    auto detail = read(*list, 0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "一");
    // Reading an unread message takes one off the count, but the badges stay while others are
    // unread.
    EXPECT_EQ(newsPage(), kit::Value("2"));
    EXPECT_EQ(badges(), (std::vector<std::string> { "1", "1" }));
    back();
    EXPECT_EQ(dots(*list), (std::vector<bool> { false, true, true }));
    // The read mark is written to the file as "1".
    EXPECT_EQ(storedMarks(), (std::vector<std::string> { "1", "0", "0" }));

    read(*list, 1);
    back();
    EXPECT_EQ(newsPage(), kit::Value("1"));
    read(*list, 2);
    EXPECT_EQ(newsPage(), kit::Value("0"));
    // The last read brings the count to zero and clears both badges.
    EXPECT_EQ(badges(), (std::vector<std::string> { "", "" }));
    back();
    EXPECT_EQ(dots(*list), (std::vector<bool> { false, false, false }));
    EXPECT_EQ(storedMarks(), (std::vector<std::string> { "1", "1", "1" }));
    selectedStack()->popToRootViewController(false);
    openDrawer();
    // Once nothing is unread, the drawer item's page view is hidden.
    EXPECT_TRUE(item("系统消息")->pageView()->isHidden());
}

TEST_F(SystemMessages, TheCountFollowsItsRulesWhenItHasDriftedFromTheFile)
{
    struct Case {
        const char* name;
        kit::Array stored;
        kit::Value newsPage;
        int row;
        kit::Value newsPageAfter;
        std::vector<std::string> badgesAfter;
    };
    // Worked cases: all read with 2 counted, reading row 1 sets 0. Rereading a read row with 1
    // counted leaves 1 and the badges. An unread row with 0 counted goes to -1. A missing mark
    // counts as unread, so 1 goes to 0.
    const Case cases[] = {
        // The cache was cleared while two were unread, and a later message has been read since.
        { "all read, count above", { message("a", "1"), message("b", "1") }, "2", 1, "0", { "", "" } },
        { "a read row while another is unread", { message("a", "1"), message("b", "0") }, "1", 0, "1", { "1", "1" } },
        { "an unread row with nothing counted", { message("a", "0") }, "0", 0, "-1", { "", "" } },
        { "a record without a read mark counts as unread", { message("a", nullptr) }, "1", 0, "0", { "", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        defaults().set("NewsPage", c.newsPage);
        // The badges are set to "1" first, so a case that clears them shows it.
        for (auto& button : buttons)
            button->setBadgeValue("1");
        auto list = openList();
        ASSERT_TRUE(list);
        read(*list, c.row);
        EXPECT_EQ(newsPage(), c.newsPageAfter);
        EXPECT_EQ(badges(), c.badgesAfter);
        // Back to the root, so the next case opens a fresh list.
        selectedStack()->popToRootViewController(false);
        loop().advance(1);
    }
}

TEST_F(SystemMessages, AfterACountBelowZeroTheNextMessageBringsZeroAndNoBadge)
{
    store({ message("a", "0") });
    defaults().set("NewsPage", "0");
    auto list = openList();
    read(*list, 0);
    // Reading one unread message with nothing counted takes the count below zero.
    EXPECT_EQ(newsPage(), kit::Value("-1"));
    arrive("b");
    // The arrival brings -1 to 0, and no badge shows for zero.
    EXPECT_EQ(newsPage(), kit::Value("0"));
    EXPECT_EQ(badges(), (std::vector<std::string> { "", "" }));
}

TEST_F(SystemMessages, TheOpenListShowsANewMessageAtTheBottomWithItsDot)
{
    store({ message("a", "1") });
    auto list = openList();
    ASSERT_EQ(list->tableview()->numberOfRowsInSection(0), 1);
    arrive("b");
    // The open list follows the arrival at once and adds the new row last, with its dot, while the
    // read row shows none.
    ASSERT_EQ(list->tableview()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->tableview()->cellForRow(kit::IndexPath::forRow(1, 0))->textLabel()->text(), "b");
    EXPECT_EQ(dots(*list), (std::vector<bool> { false, true }));
}

// Once a detail page has gone the list no longer follows new messages; marking one read must not
// write the list's older copy of the file over a message that came in meanwhile.
TEST_F(SystemMessages, MarkingReadKeepsAMessageThatArrivedAfterTheListReadTheFile)
{
    // a is stored read and b unread.
    store({ message("a", "1"), message("b", "0") });
    auto list = openList();
    read(*list, 0);
    back(); // the detail page empties the message slot
    arrive("c");
    // The list still shows only its two rows after c arrives.
    ASSERT_EQ(list->tableview()->numberOfRowsInSection(0), 2);
    // b is marked read in the file as it is now, which already holds c.
    read(*list, 1);
    auto stored = nv::testing::readRecordFile(MessageFile::path()).records;
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1]["isExamine"].stringValue(), "1");
    EXPECT_EQ(stored[2]["title"].stringValue(), "c");
    EXPECT_EQ(stored[2]["isExamine"].stringValue(), "0");
    EXPECT_EQ(stored[1]["Id"], kit::Value(9)); // the other keys stay as they were
}

// The message intake keeps messages on another thread while the open list reads the file again, as
// it does at each message: the list never meets records being changed (the thread sanitizer reports
// it if it does), and shows every message once the intake is done.
TEST_F(SystemMessages, TheOpenListReadsTheMessagesWhileTheIntakeKeepsMoreOnAnotherThread)
{
    store({ message("a", "1") });
    auto list = openList();
    constexpr int kMessages = 40;
    // Atomic, because the intake thread clears the flag while the main thread polls it.
    std::atomic<bool> keeping { true };
    std::thread intake([&] {
        // Forty messages, each without a read mark, kept while the main thread reads the list
        // again.
        for (int each = 0; each < kMessages; ++each) {
            const kit::Value data = message(std::to_string(each), nullptr);
            MessageIntake::keepDelivered(
                kit::Value(kit::Dictionary { { "content", kit::Dictionary { { "data", data } } } }));
        }
        keeping = false;
    });
    while (keeping)
        list->updateMessge();
    intake.join();
    // One read after join sees all forty plus the stored one: 41 rows.
    list->updateMessge();
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), kMessages + 1);
}

TEST_F(SystemMessages, WithoutAReadableFileTheListIsEmptyAndNothingIsWritten)
{
    auto list = openList();
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list->isnullView()->isHidden());
    // Opening the list with no file creates none.
    EXPECT_FALSE(std::filesystem::exists(MessageFile::path()));
    selectedStack()->popToRootViewController(false);
    loop().advance(1);

    // A file whose bytes are no record list.
    ASSERT_TRUE(nv::testing::writeRecordFileBytes(MessageFile::path(), "not a list"));
    list = openList();
    EXPECT_FALSE(list->isnullView()->isHidden());
    // Marking read fails on the unreadable file, and once the store's queue is idle its bytes are
    // unchanged.
    EXPECT_FALSE(MessageFile::markRead(message("a")));
    MessageFile::store().waitIdle();
    EXPECT_EQ(kit::FileStore::read(MessageFile::path()).bytes, "not a list");
}

TEST_F(SystemMessages, TheDetailShowsTheDateAndTheTimeOfDayApart)
{
    struct Case {
        const char* createtime;
        const char* date;
        const char* time;
    };
    // createtime is split at spaces, the first part giving the date and the second the time of
    // day. Any further words are dropped, a value with no space leaves the time empty, and an
    // empty value leaves both empty.
    const Case cases[] = {
        { "2026-12-01 08:30:00", "2026-12-01", "08:30:00" },
        { "2026-12-01 08:30:00 extra", "2026-12-01", "08:30:00" },
        { "2026-12-01", "2026-12-01", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createtime);
        auto detail = std::make_shared<SystemMessgeDetileViewController>();
        kit::Value record = message("t");
        record.set("createtime", c.createtime);
        detail->setDicData(record);
        // Reading view() loads the page, so its labels exist before they are checked.
        detail->view();
        EXPECT_EQ(detail->timeOne()->text(), c.date);
        EXPECT_EQ(detail->timeTwo()->text(), c.time);
        EXPECT_EQ(detail->textView()->text(), "内容t");
    }
}

} // namespace
