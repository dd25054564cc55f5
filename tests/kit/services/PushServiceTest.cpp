#include "ServicesTest.h"

#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/PushService.h"
#include "kit/services/PushSpool.h"
#include "kit/services/RemoteNotificationDelegate.h"
#include "tests/support/MainLoopWait.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// An application delegate that notes each arrival in order: remote notifications by their
// entry, in-app messages by the notification it observes.
class RecordingDelegate : public kit::ApplicationDelegate, public kit::RemoteNotificationDelegate {
public:
    RecordingDelegate()
    {
        m_observation = kit::NotificationCenter::defaultCenter().addObserver(kit::PushService::kMessageNotification,
            &kit::PushService::shared(), [this](const kit::Notification& notification) {
                EXPECT_TRUE(kit::RunLoop::main().isMainThread());
                arrivals.push_back("message " + kit::Json::write(notification.userInfo));
            });
        m_storedObservation = kit::NotificationCenter::defaultCenter().addObserver(
            kit::PushService::kMessagesStoredNotification, &kit::PushService::shared(),
            [this](const kit::Notification& notification) {
                EXPECT_TRUE(kit::RunLoop::main().isMainThread());
                arrivals.push_back("stored " + kit::Json::write(notification.userInfo));
            });
    }

    void didRegisterForRemoteNotifications(kit::Application&, const kit::Data& deviceToken) override
    {
        token = deviceToken;
    }
    void didReceiveRemoteNotificationWithCompletion(kit::Application&, const kit::Value& userInfo,
        const std::function<void(kit::BackgroundFetchResult)>& completion) override
    {
        EXPECT_TRUE(kit::RunLoop::main().isMainThread());
        arrivals.push_back("remote " + kit::Json::write(userInfo));
        completion(kit::BackgroundFetchResult::NewData);
    }

    std::vector<std::string> arrivals;
    std::optional<kit::Data> token;

private:
    kit::NotificationCenter::Observation m_observation;
    kit::NotificationCenter::Observation m_storedObservation;
};

class PushServiceTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        kit::Application::shared().setDelegate(delegate);
    }

    void drop(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(kit::FileStore::writeAtomically(kit::PushSpool::defaultFolder() / name, text));
    }

    std::vector<std::string> namesInSpool() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(kit::PushSpool::defaultFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A look at the spool runs off the main thread; its results come back with a post.
    void finishLook()
    {
        ASSERT_TRUE(awaiting::mainLoopUntil([] { return !kit::PushService::shared().isPollingSpool(); }));
    }

    // Keeps what it is given, off the main thread, and answers it as added, after what it owes from
    // before; fails while `failing`.
    void useStore()
    {
        kit::PushService::shared().setMessageStore([this](const std::vector<kit::PushService::SpooledMessage>& messages)
                                                       -> std::optional<std::vector<kit::PushService::StoredMessage>> {
            EXPECT_FALSE(kit::RunLoop::main().isMainThread());
            std::vector<std::string> identities;
            for (const auto& message : messages)
                identities.push_back(message.identity);
            asked.push_back(identities);
            if (failing)
                return std::nullopt;
            auto answer = std::exchange(owed, {});
            for (const auto& message : messages)
                answer.push_back({ message.payload, message.identity });
            return answer;
        });
    }

    std::shared_ptr<RecordingDelegate> delegate { std::make_shared<RecordingDelegate>() };
    std::atomic<bool> failing { false };
    // Kept by an earlier look or run and not yet announced: the store's next answer starts with them.
    std::vector<kit::PushService::StoredMessage> owed;
    // The identities of each call to the store, in order.
    std::vector<std::vector<std::string>> asked;
};

TEST_F(PushServiceTest, SpoolHandsOverBothShapesInNameOrderAndSetsMalformedFilesAside)
{
    useStore();
    drop("003.json", R"({"kind":"remote","payload":{"type":4,"params":"e30="}})");
    drop("001.json", R"({"kind":"remote","payload":{"type":2,"params":"abc"}})");
    drop("002.json", R"({"kind":"message","payload":{"content":{"data":{"title":"t"}}}})");
    drop("004.json", R"({"kind":"message","payload":{"content":{"data":{"title":"u"}}}})");
    drop("010.json", "{not json");
    drop("011.json", R"({"kind":"other","payload":{}})");
    drop("012.json", R"({"kind":"remote","payload":"text"})");
    drop("013.json", R"(["remote",{}])");
    drop(".020.json", R"({"kind":"remote","payload":{}})"); // still being written
    kit::PushService::shared().start({});

    loop().advance(kit::PushService::kSpoolPollInterval / 2);
    EXPECT_FALSE(kit::PushService::shared().isPollingSpool()) << "nothing before the first look";
    loop().advance(kit::PushService::kSpoolPollInterval / 2);
    finishLook();

    EXPECT_EQ(delegate->arrivals,
        (std::vector<std::string> {
            R"(remote {"params":"abc","type":2})",
            R"(stored [{"content":{"data":{"title":"t"}}}])",
            R"(remote {"params":"e30=","type":4})",
            R"(stored [{"content":{"data":{"title":"u"}}}])",
        }))
        << "in name order, whatever their kind";
    auto names = namesInSpool();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], ".020.json");
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_NE(names[i].find(".json.unreadable-"), std::string::npos) << names[i];

    drop("030.json", R"({"kind":"message","payload":{}})");
    loop().advance(kit::PushService::kSpoolPollInterval);
    finishLook();
    EXPECT_EQ(delegate->arrivals.back(), "stored [{}]") << "a later drop is taken; the moved-aside files are not";
    EXPECT_EQ(delegate->arrivals.size(), 5u);
}

// A message file goes only once the store has kept it. Each file has its own identity, the same
// however often it is read: two files with the same bytes have two, and a file read again (the
// store failed, or the app was killed before the file went) has the one it had.
TEST_F(PushServiceTest, AMessageStaysInTheSpoolUntilStoredAndEachFileHasItsOwnIdentity)
{
    useStore();
    failing = true;
    const std::string message = R"({"kind":"message","payload":{"content":{"data":{"title":"t"}}}})";
    drop("001.json", message);
    drop("002.json", message);
    auto& push = kit::PushService::shared();
    push.start({});
    loop().advance(kit::PushService::kSpoolPollInterval);
    finishLook();
    EXPECT_TRUE(delegate->arrivals.empty());
    EXPECT_EQ(namesInSpool(), (std::vector<std::string> { "001.json", "002.json" }));
    ASSERT_EQ(asked.size(), 1u);
    const auto firstRead = asked[0];
    ASSERT_EQ(firstRead.size(), 2u);
    EXPECT_NE(firstRead[0], firstRead[1]) << "the same bytes in two files";
    EXPECT_TRUE(firstRead[0].starts_with("001.json:")) << firstRead[0];

    failing = false;
    loop().advance(kit::PushService::kSpoolPollInterval);
    finishLook();
    EXPECT_TRUE(namesInSpool().empty());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], firstRead) << "read again, each file has the identity it had";
    EXPECT_EQ(delegate->arrivals.size(), 1u);

    // A later file under a name used before is another drop (its last change is later, even on a
    // file system whose clock ticks coarsely).
    drop("001.json", message);
    const auto again = kit::PushSpool::defaultFolder() / "001.json";
    std::filesystem::last_write_time(again, std::filesystem::last_write_time(again) + std::chrono::seconds(1));
    loop().advance(kit::PushService::kSpoolPollInterval);
    finishLook();
    ASSERT_EQ(asked.size(), 3u);
    ASSERT_EQ(asked[2].size(), 1u);
    EXPECT_NE(asked[2][0], firstRead[0]);
}

// One call to the store keeps a look's messages; the main thread takes them in their files' order,
// one notification for each run of messages between remote notifications, with what the store
// owed from before ahead of them all.
TEST_F(PushServiceTest, ALooksMessagesReachTheMainThreadInTheirPlacesAmongRemoteNotifications)
{
    useStore();
    owed = { { kit::Dictionary { { "title", "earlier" } }, "000.json:1:1.0:x" } };
    const std::string remote = R"({"kind":"remote","payload":{"type":7}})";
    auto message = [](const std::string& title) {
        return R"({"kind":"message","payload":{"title":")" + title + R"("}})";
    };
    drop("001.json", message("a"));
    drop("002.json", message("b"));
    drop("003.json", remote);
    drop("004.json", message("c"));
    drop("005.json", remote);
    kit::PushService::shared().start({});
    loop().advance(kit::PushService::kSpoolPollInterval);
    finishLook();

    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(delegate->arrivals,
        (std::vector<std::string> {
            R"(stored [{"title":"earlier"},{"title":"a"},{"title":"b"}])",
            R"(remote {"type":7})",
            R"(stored [{"title":"c"}])",
            R"(remote {"type":7})",
        }));
    EXPECT_TRUE(namesInSpool().empty());
}

// The first look asks the store even when no message waits (the app may owe an announcement from
// an earlier run); later empty looks do not.
TEST_F(PushServiceTest, TheFirstLookAsksTheStoreEvenWithNothingWaiting)
{
    useStore();
    kit::PushService::shared().start({});
    for (int look = 0; look < 3; ++look) {
        loop().advance(kit::PushService::kSpoolPollInterval);
        finishLook();
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].empty());
}

TEST_F(PushServiceTest, LaunchNotificationAndDriverCallsArriveInOrderOnTheRunLoop)
{
    auto& push = kit::PushService::shared();
    push.start({ { "remoteNotification", kit::Dictionary { { "type", 3 } } } });
    push.deliverMessage(kit::Dictionary { { "content", "not a dictionary" } });
    push.deliverRemoteNotification(kit::Dictionary { { "type", "7" } });
    EXPECT_TRUE(delegate->arrivals.empty()) << "never inside the call";

    loop().runPending();
    EXPECT_EQ(delegate->arrivals,
        (std::vector<std::string> {
            R"(remote {"type":3})",
            R"(message {"content":"not a dictionary"})",
            R"(remote {"type":"7"})",
        }));
}

TEST_F(PushServiceTest, RegistrationHandsTheDelegateATokenKeptAcrossLaunches)
{
    using Types = kit::PushService::Types;
    auto& push = kit::PushService::shared();
    push.registerForRemoteNotifications(Types::Badge | Types::Sound | Types::Alert);
    EXPECT_FALSE(delegate->token);
    ASSERT_TRUE(awaiting::mainLoopUntil([this] { return delegate->token.has_value(); }));
    EXPECT_EQ(delegate->token->size(), 32u);
    EXPECT_FALSE(push.deviceToken()) << "absent until the app hands it back";
    push.registerDeviceToken(*delegate->token);
    EXPECT_EQ(push.deviceToken(), delegate->token);

    auto first = *delegate->token;
    push.reset();
    delegate->token.reset();
    push.registerForRemoteNotifications(Types::Alert);
    ASSERT_TRUE(awaiting::mainLoopUntil([this] { return delegate->token.has_value(); }));
    EXPECT_EQ(delegate->token, first);
}

} // namespace
