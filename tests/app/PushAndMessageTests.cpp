/*
 * Checks how the app handles remote notifications and in-app messages. PushPayload::params decodes
 * the Base64 "params" text into a dictionary, unescaping quotes only when the text does not parse
 * as it is, and gives an empty dictionary for any failure. The Push fixture delivers notifications
 * through kit's PushService and checks that "type" picks the page pushed onto the selected tab or
 * the address opened, and that the icon badge and reminders are cleared each time. InAppMessage
 * adds two badge-carrying bar buttons and a list delegate, then checks the messages file, the
 * "NewsPage" count, the badges and the daily reminders.
 */
#include "kit/base/AppFolders.h"
#include "kit/base/Base64.h"
#include "kit/base/FileStore.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/PushService.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/PushPayload.h"
#include "src/browse/VideoCollectionViewController.h"
#include "src/personal/MessageFile.h"
#include "src/playback/PlayViewController.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/store/RecordFile.h"
#include "src/store/RecordStore.h"
#include "tests/app/ShellTest.h"
#include "tests/support/RecordFiles.h"

namespace {

// Builds a notification's userInfo with the params text Base64-encoded. A null type leaves the
// "type" key out entirely.
kit::Value notification(kit::Value type, std::string_view paramsText)
{
    kit::Value userInfo { kit::Dictionary {} };
    if (!type.isNull())
        userInfo.set("type", std::move(type));
    userInfo.set("params", kit::Base64::encode(paramsText));
    return userInfo;
}

TEST(PushPayload, ParamsAreParsedAsTheyComeAndUnescapedOnlyWhenThatFails)
{
    struct Case {
        const char* name;
        kit::Value params;
        const char* key;
        const char* expected; // nullptr: no object
    };
    // The third case shows why unescaping is only a fallback: the text already parses, and
    // stripping its backslashes first would turn say \"hi\" into an unbalanced string.
    const Case cases[] = {
        { "plain JSON", kit::Base64::encode(R"({"Id":"7","Name":"片"})"), "Name", "片" },
        { "quotes escaped by a backslash", kit::Base64::encode(R"({\"Id\":\"7\"})"), "Id", "7" },
        { "valid JSON with escaped quotes inside a text", kit::Base64::encode(R"({"Name":"say \"hi\""})"), "Name",
            R"(say "hi")" },
        { "not Base64", "%%%", "Id", nullptr },
        { "not UTF-8", kit::Base64::encode("\xff\xfe{}"), "Id", nullptr },
        { "not JSON", kit::Base64::encode("hello"), "Id", nullptr },
        { "a list, not an object", kit::Base64::encode(R"(["Id"])"), "Id", nullptr },
        { "a number, not a text", 12, "Id", nullptr },
        { "missing", nullptr, "Id", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Value userInfo { kit::Dictionary {} };
        // The "missing" case leaves the key out instead of storing a null.
        if (!c.params.isNull())
            userInfo.set("params", c.params);
        kit::Value params = PushPayload::params(userInfo);
        // Every case yields a dictionary; a failing one yields one with no entries.
        ASSERT_TRUE(params.isDictionary());
        if (c.expected)
            EXPECT_EQ(params[c.key].stringValue(), c.expected);
        else
            EXPECT_EQ(params.count(), 0u);
    }
}

class Push : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
    }

    std::shared_ptr<kit::NavigationController> selectedStack() const
    {
        return delegate->root()->selectedNavigationController();
    }

    // A reminder waiting and a badge on the icon, which every notification clears.
    void dirtyTheIcon()
    {
        kit::LocalNotification reminder;
        // Fires 60 s ahead, so it is still pending when the notification arrives.
        reminder.fireDate = loop().now() + 60;
        kit::LocalNotificationScheduler::shared().schedule(reminder);
        app().setIconBadgeNumber(5);
    }

    void receive(const kit::Value& userInfo)
    {
        kit::PushService::shared().deliverRemoteNotification(userInfo);
        // 0.01 s lets the delivery's work on the main loop run.
        loop().advance(0.01);
    }
};

TEST_F(Push, EachTypeOpensItsPageAndEveryNotificationClearsBadgeAndReminders)
{
    enum class Page { None, Play, Topic };
    struct Case {
        const char* name;
        kit::Value userInfo;
        Page page; // pushed onto the selected tab
        const char* movieId;
        std::vector<std::string> opened;
    };
    // Type 2 pushes a play page even from params that do not decode, with an empty movie id. Type
    // 4 pushes a topic page whether the type is a number or the text "4". Type 3 opens only an
    // http address, and type 7 or no type does nothing.
    const Case cases[] = {
        { "2, escaped quotes", notification(2, R"({\"Id\":\"77\",\"Name\":\"片名\"})"), Page::Play, "77", {} },
        { "2, undecodable", notification(2, "not json"), Page::Play, "", {} },
        { "4 as text", notification("4", R"({"title":"专题","id":12})"), Page::Topic, nullptr, {} },
        { "3", notification(3, R"({"url":"http://127.0.0.1:9/page"})"), Page::None, nullptr,
            { "http://127.0.0.1:9/page" } },
        { "3, not a web address", notification(3, R"({"url":"file:///etc/passwd"})"), Page::None, nullptr, {} },
        { "7", notification(7, R"({"url":"http://127.0.0.1:9/page"})"), Page::None, nullptr, {} },
        { "no type", notification(nullptr, R"({"url":"http://127.0.0.1:9/page"})"), Page::None, nullptr, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        dirtyTheIcon();
        receive(c.userInfo);
        auto top = selectedStack()->topViewController();
        // The root page alone, or the root page plus the one page the notification pushed.
        EXPECT_EQ(selectedStack()->viewControllers().size(), c.page == Page::None ? 1u : 2u);
        auto play = std::dynamic_pointer_cast<PlayViewController>(top);
        auto topic = std::dynamic_pointer_cast<VideoCollectionViewController>(top);
        EXPECT_EQ(play != nullptr, c.page == Page::Play);
        EXPECT_EQ(topic != nullptr, c.page == Page::Topic);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(app().iconBadgeNumber(), 0);
        EXPECT_TRUE(kit::LocalNotificationScheduler::shared().scheduledNotifications().empty());
        if (play) {
            ASSERT_TRUE(play->Model());
            EXPECT_EQ(play->Model()->movieId().stringValue(), c.movieId);
        }
        if (topic) {
            EXPECT_EQ(topic->titleStr(), "专题");
            // The topic page keeps the numeric id 12 as the text "12" and takes the title from
            // "title".
            EXPECT_EQ(topic->typeV(), "12");
            EXPECT_EQ(topic->title(), "专题");
        }
        // Opening an address can send the app to the background, so it is brought back and each
        // case starts active.
        if (app().state() == kit::Application::State::Background)
            app().enterForeground();
        selectedStack()->popToRootViewController(false);
        loop().advance(1);
    }
}

// The completion runs exactly once with NewData while the stack still holds only its root page.
// The play page is on the stack as soon as the call returns, without advancing the loop.
TEST_F(Push, TheCompletionEntryAnswersNewDataOnceBeforeAnyPageIsPushed)
{
    std::vector<std::pair<kit::BackgroundFetchResult, size_t>> answers;
    delegate->didReceiveRemoteNotificationWithCompletion(app(), notification(2, R"({"Id":"1"})"),
        [&](kit::BackgroundFetchResult result) {
            answers.emplace_back(result, selectedStack()->viewControllers().size());
        });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, kit::BackgroundFetchResult::NewData);
    EXPECT_EQ(answers[0].second, 1u);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 2u);
}

class InAppMessage : public Push {
protected:
    void SetUp() override
    {
        Push::SetUp();
        // Two bar buttons are registered with KSBsharedManger, so a badge update can be checked on
        // more than one carrier.
        for (int i = 0; i < 2; ++i) {
            auto button = kit::BarButtonItem::make("消息");
            buttons.push_back(button);
            KSBsharedManger::startManger().appendNavItem(BadgeCarrier::of(button));
        }
        // The list delegate counts updateMessge calls, one per delivered message.
        delegate->setKdelegate(listPage);
    }

    void deliver(const char* title)
    {
        kit::Value data { kit::Dictionary {} };
        data.set("title", title);
        data.set("Id", 5);
        kit::Value content { kit::Dictionary {} };
        content.set("data", data);
        kit::Value userInfo { kit::Dictionary {} };
        userInfo.set("content", content);
        kit::PushService::shared().deliverMessage(userInfo);
        loop().advance(0.01);
    }

    static std::filesystem::path messages()
    {
        return kit::AppFolders::caches() / std::string(KSBMessageRecord::fileName);
    }
    // The messages file once every change made so far is written.
    static RecordFile::Contents storedMessages()
    {
        MessageFile::store().waitIdle();
        return nv::testing::readRecordFile(messages());
    }
    static std::string newsPage() { return kit::UserDefaults::standard().stringValue("NewsPage"); }

    struct ListPage : KSBPushDelegate {
        void updateMessge() override { ++updates; }
        int updates { 0 };
    };
    std::shared_ptr<ListPage> listPage { std::make_shared<ListPage>() };
    std::vector<std::shared_ptr<kit::BarButtonItem>> buttons;
};

// The first message is stored unread with "isExamine" "0", sets the count to "1" and the badges to
// "1", and schedules one daily reminder. The second is appended after it and raises the count to
// "2".
TEST_F(InAppMessage, EachMessageIsStoredCountedMarkedAndRemindedDaily)
{
    deliver("第一条");
    auto stored = storedMessages();
    ASSERT_EQ(stored.records.size(), 1u);
    EXPECT_EQ(stored.records[0]["isExamine"].stringValue(), "0");
    EXPECT_EQ(stored.records[0]["title"].stringValue(), "第一条");
    EXPECT_EQ(stored.records[0]["Id"], kit::Value(5));
    EXPECT_EQ(newsPage(), "1");
    for (auto& button : buttons)
        EXPECT_EQ(button->badgeValue(), "1");
    auto reminders = kit::LocalNotificationScheduler::shared().scheduledNotifications();
    ASSERT_EQ(reminders.size(), 1u);
    // deliver advanced the clock 0.01 s after delivery, so now() - 0.01 is the delivery moment,
    // and the reminder fires 1 s after it.
    EXPECT_DOUBLE_EQ(reminders[0].fireDate, loop().now() - 0.01 + 1);
    EXPECT_EQ(reminders[0].repeat, kit::LocalNotification::Repeat::Daily);
    EXPECT_EQ(reminders[0].alertBody, "第一条");
    EXPECT_EQ(reminders[0].userInfo["kLocalNotificationID"].stringValue(), "LocalNotificationID");
    EXPECT_EQ(listPage->updates, 1);

    deliver("第二条");
    stored = storedMessages();
    ASSERT_EQ(stored.records.size(), 2u);
    EXPECT_EQ(stored.records[1]["title"].stringValue(), "第二条");
    EXPECT_EQ(newsPage(), "2");
    // The first button's badge still shows "1" after the second message, though the count is "2".
    EXPECT_EQ(buttons[0]->badgeValue(), "1");
    EXPECT_EQ(kit::LocalNotificationScheduler::shared().scheduledNotifications().size(), 2u);
    EXPECT_EQ(listPage->updates, 2);
    EXPECT_EQ(app().iconBadgeNumber(), 0);
}

// Starting from a stored "-1", one message leaves the count at "0" and every badge showing the
// empty string rather than "0".
TEST_F(InAppMessage, ANegativeCountBecomesZeroWithAnEmptyBadge)
{
    kit::UserDefaults::standard().set("NewsPage", "-1");
    deliver("消息");
    EXPECT_EQ(newsPage(), "0");
    for (auto& button : buttons)
        EXPECT_EQ(button->badgeValue(), "");
}

// The messages file holds bytes that are not a record list, and the message is a bare string with
// no "content".
TEST_F(InAppMessage, AMalformedMessageIsStoredAsAnUnreadRecordAlone)
{
    ASSERT_TRUE(nv::testing::writeRecordFileBytes(messages(), "not a list"));
    // Drops the fixture's reference to the list delegate before delivering.
    listPage.reset();
    kit::PushService::shared().deliverMessage(kit::Value("no content"));
    loop().advance(0.01);
    auto stored = storedMessages();
    ASSERT_EQ(stored.status, RecordFile::Status::Ok);
    ASSERT_EQ(stored.records.size(), 1u);
    // The bad file is replaced by a readable one holding a single record with only the unread
    // flag. The reminder is still scheduled, with an empty body.
    EXPECT_EQ(stored.records[0], kit::Value(kit::Dictionary { { "isExamine", "0" } }));
    EXPECT_EQ(newsPage(), "1");
    ASSERT_EQ(kit::LocalNotificationScheduler::shared().scheduledNotifications().size(), 1u);
    EXPECT_EQ(kit::LocalNotificationScheduler::shared().scheduledNotifications()[0].alertBody, "");
}

} // namespace
