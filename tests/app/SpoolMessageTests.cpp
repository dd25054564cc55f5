// In-app messages as they come on this system: files dropped into the push spool, taken in by the
// running app, kept once each and counted once each, whatever quit cut a run short.
#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/PushService.h"
#include "kit/services/PushSpool.h"
#include "kit/ui/Toast.h"
#include "src/app/MessageIntake.h"
#include "src/store/AppDefaults.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/RecordFile.h"
#include "src/store/RecordStore.h"
#include "tests/app/ShellTest.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/RecordFiles.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class SpoolMessages : public ShellTest {
protected:
    // Nothing answers the app's requests, so the home page's replies bring no disclaimer.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(kit::Settings::shared().set("apiBaseUrl", "http://127.0.0.1:9"));
    }

    static std::filesystem::path spool() { return kit::PushSpool::defaultFolder(); }
    static std::filesystem::path messages()
    {
        return kit::AppFolders::caches() / std::string(KSBMessageRecord::fileName);
    }

    static std::string messageFile(const std::string& title)
    {
        return R"({"kind":"message","payload":{"content":{"data":{"title":")" + title + R"(","content":"正文"}}}})";
    }
    static void drop(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(kit::FileStore::writeAtomically(spool() / name, bytes));
    }

    static std::vector<std::string> storedTitles()
    {
        std::vector<std::string> titles;
        for (const auto& record : nv::testing::readRecordFile(messages()).records)
            titles.push_back(record[KSBMessageRecord::title].stringValue());
        return titles;
    }
    static bool spoolEmpty()
    {
        std::error_code error;
        return std::filesystem::is_empty(spool(), error) && !error;
    }
    static std::string newsPage() { return kit::UserDefaults::standard().stringValue("NewsPage"); }
    static std::size_t reminders() { return kit::LocalNotificationScheduler::shared().scheduledNotifications().size(); }

    // The spool's store, where the push service calls it: off the main thread, since it waits for
    // the message file.
    static std::optional<std::vector<kit::PushService::StoredMessage>> keepSpooled(
        const std::vector<kit::PushService::SpooledMessage>& messages)
    {
        std::optional<std::vector<kit::PushService::StoredMessage>> uncounted;
        nv::testing::offTheMainThread([&] { uncounted = MessageIntake::keepSpooled(messages); });
        return uncounted;
    }

    // What an earlier run did before it quit: its spool store kept the waiting messages, and the
    // count was never raised.
    static void keptByARunThatQuit()
    {
        std::vector<kit::PushService::SpooledMessage> waiting;
        for (auto& arrival : kit::PushSpool(spool()).peek(kit::PushService::kSpoolBatch))
            waiting.push_back({ arrival.payload, arrival.identity });
        ASSERT_TRUE(keepSpooled(waiting));
    }

    enum class FilesLeft { Waiting, Removed };
    void nextRunAfterAQuitBeforeCounting(FilesLeft files)
    {
        drop("000001.json", messageFile("第一条"));
        drop("000002.json", messageFile("第二条"));
        keptByARunThatQuit();
        if (files == FilesLeft::Removed)
            std::filesystem::remove_all(spool());
        EXPECT_EQ(newsPage(), "");

        launch();
        ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
        EXPECT_EQ(storedTitles(), (std::vector<std::string> { "第一条", "第二条" }));
        EXPECT_EQ(newsPage(), "2");
        EXPECT_EQ(reminders(), 2u);
        EXPECT_TRUE(spoolEmpty());

        auto left = keepSpooled({});
        ASSERT_TRUE(left);
        EXPECT_TRUE(left->empty()) << "the next run's first look owes nothing";
    }
};

// The file waits in the spool as the script starts. Each advance lets the spool's look finish and
// post back before the clock moves on, so the badge, the reminder one second later and the message
// list's row follow on the manual clock as they do on the real one.
TEST_F(SpoolMessages, AScriptOnTheManualClockSeesWhatASpooledMessageBrings)
{
    launch();
    drop("000001.json", messageFile("今晚八点更新"));
    auto result = driver.runScriptText("advance 0.5\n"
                                       "expect class=BadgeView\n"
                                       "advance 1\n"
                                       "expect class=NotificationBannerView\n"
                                       "expect text=今晚八点更新\n"
                                       "advance 3.5\n"
                                       "tap image=侧拉框按钮\n"
                                       "advance 0.5\n"
                                       "tap text=系统消息\n"
                                       "advance 1\n"
                                       "expect text=今晚八点更新\n"
                                       "expect text=正文\n");
    EXPECT_TRUE(result.ok) << result.line << ": " << result.message;
    EXPECT_EQ(newsPage(), "1");
    EXPECT_EQ(storedTitles(), std::vector<std::string> { "今晚八点更新" });
    EXPECT_EQ(reminders(), 1u);
    EXPECT_TRUE(spoolEmpty());
}

// Two drops of the same bytes are two messages.
TEST_F(SpoolMessages, TwoFilesWithTheSameBytesAreTwoMessages)
{
    launch();
    drop("000001.json", messageFile("同一条"));
    drop("000002.json", messageFile("同一条"));
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_EQ(storedTitles(), (std::vector<std::string> { "同一条", "同一条" }));
    EXPECT_EQ(newsPage(), "2");
    EXPECT_EQ(reminders(), 2u);
    EXPECT_TRUE(spoolEmpty());
}

// A run quit after keeping the spool's messages and before counting them: the next run keeps each
// message once and counts it once, and what it counted is not counted again.
TEST_F(SpoolMessages, MessagesKeptByARunThatQuitWithTheirFilesWaitingAreKeptOnceAndCountedOnce)
{
    nextRunAfterAQuitBeforeCounting(FilesLeft::Waiting);
}

TEST_F(SpoolMessages, MessagesKeptByARunThatQuitAfterRemovingTheirFilesAreCountedOnce)
{
    nextRunAfterAQuitBeforeCounting(FilesLeft::Removed);
}

// A remote notification clears every reminder scheduled before it, also when it came in the same
// look at the spool as the message that scheduled one; a message after it keeps its reminder.
TEST_F(SpoolMessages, ARemoteNotificationCancelsTheRemindersOfTheMessagesBeforeItInTheSameLook)
{
    const std::string remote = R"({"kind":"remote","payload":{"type":7}})";
    launch();
    drop("000001.json", messageFile("先"));
    drop("000002.json", remote);
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_TRUE(spoolEmpty());
    EXPECT_EQ(newsPage(), "1");
    EXPECT_EQ(reminders(), 0u) << "a message, then a remote notification";

    drop("000003.json", remote);
    drop("000004.json", messageFile("后"));
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_TRUE(spoolEmpty());
    EXPECT_EQ(storedTitles(), (std::vector<std::string> { "先", "后" }));
    EXPECT_EQ(newsPage(), "2");
    ASSERT_EQ(reminders(), 1u) << "a remote notification, then a message";
    EXPECT_EQ(kit::LocalNotificationScheduler::shared().scheduledNotifications()[0].alertBody, "后");
}

// The count's mark lives in the settings with the count; the read marks live in the message file.
// With the settings lost, messages already read are not counted again, and new ones still are.
TEST_F(SpoolMessages, MessagesReadBeforeTheSettingsWereLostAreNotCountedAgain)
{
    for (const char* name : { "000001.json", "000002.json", "000003.json" })
        drop(name, messageFile(name));
    keptByARunThatQuit();
    std::filesystem::remove_all(spool());
    ASSERT_TRUE(
        nv::testing::changeRecordFile(messages(), RecordFile::WhenDamaged::WriteNothing, [](kit::Array& records) {
            for (auto& record : records)
                record.set(KSBMessageRecord::isExamine, KSBMessageRecord::read);
            return true;
        }));
    EXPECT_EQ(newsPage(), "");

    launch();
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_EQ(AppDefaults::newsPage(), 0) << "no message came and none is unread";
    EXPECT_EQ(reminders(), 0u);

    drop("000004.json", messageFile("新的"));
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_EQ(storedTitles(), (std::vector<std::string> { "000001.json", "000002.json", "000003.json", "新的" }));
    EXPECT_EQ(newsPage(), "1");
    EXPECT_EQ(reminders(), 1u);
}

// A full disk under the message file: the spool keeps every file for as many looks as the disk
// refuses the write (the messages in memory are not taken for kept), the person is told once, and
// once there is room each message is written once, counted once and its file let go of.
TEST_F(SpoolMessages, MessagesTheDiskCannotTakeStayInTheSpoolUntilTheFileHoldsThem)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    launch();
    DiskFaults::limitSpace(kit::AppFolders::caches(), 0);
    const std::vector<std::string> titles { "一", "二", "三", "四", "五" };
    for (std::size_t index = 0; index < titles.size(); ++index)
        drop("00000" + std::to_string(index + 1) + ".json", messageFile(titles[index]));

    auto& toast = *kit::Toast::shared();
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_TRUE(toast.isShowing());
    EXPECT_EQ(toast.text(), "存储空间不足。");
    toast.hide();
    // Looks on every poll, and the store's retries on its interval, all refused.
    for (int look = 0; look < 20; ++look)
        ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_FALSE(toast.isShowing()) << "one toast for a run of failed writes";
    EXPECT_EQ(kit::PushSpool(spool()).peek(kit::PushService::kSpoolBatch).size(), titles.size());
    EXPECT_FALSE(std::filesystem::exists(messages()));
    EXPECT_EQ(AppDefaults::newsPage(), 0) << "nothing announced";

    DiskFaults::unlimitSpace();
    for (double waited = 0; waited <= RecordStore::kWriteInterval; waited += kit::PushService::kSpoolPollInterval)
        ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    EXPECT_EQ(storedTitles(), titles);
    EXPECT_TRUE(spoolEmpty());
    EXPECT_EQ(newsPage(), "5");
    EXPECT_EQ(reminders(), titles.size());
    EXPECT_FALSE(toast.isShowing());
}

// A message delivered to the app and a message from the spool live side by side; only the spool's
// carry what the count needs.
TEST_F(SpoolMessages, SpoolMessagesAreNumberedOnAcrossAClearedList)
{
    launch();
    drop("000001.json", messageFile("一"));
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));
    std::filesystem::remove(messages()); // the cache was cleared
    kit::PushService::shared().deliverMessage(
        kit::Dictionary { { "content", kit::Dictionary { { "data", kit::Dictionary { { "title", "二" } } } } } });
    drop("000002.json", messageFile("三"));
    ASSERT_TRUE(driver.advance(kit::PushService::kSpoolPollInterval));

    auto records = nv::testing::readRecordFile(messages()).records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0][KSBMessageRecord::spoolSequence].isNull()) << "delivered, not spooled";
    EXPECT_EQ(records[1][KSBMessageRecord::spoolSequence], kit::Value(2)) << "numbered on from the count's mark";
    EXPECT_EQ(newsPage(), "3");
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("NewsPageCountedThrough"), "2");
}

} // namespace
