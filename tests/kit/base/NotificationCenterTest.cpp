/*
 * Checks observer registration and delivery on a NotificationCenter through its public calls.
 * addObserver takes a name, a sender and a handler and returns an Observation, and dropping that
 * Observation in any of three ways ends the observing. post runs the matching handlers before it
 * returns, since each case reads m_heard right after posting on the same thread. The cases cover
 * match rules and order, re-entrant posts, changes made during a delivery, removal racing a
 * delivery on another thread, and the payload fields the shared default center carries.
 */
#include "kit/base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using kit::Notification;
using kit::NotificationCenter;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    // An observer of `name` from any sender that notes `label` in m_heard.
    NotificationCenter::Observation listen(std::string name, std::string label)
    {
        // The handler captures `this` and a copy of the label. The returned Observation must
        // therefore be dropped before the fixture goes away, and every case here keeps it in a
        // local.
        return m_center.addObserver(std::move(name), nullptr,
            [this, label](const Notification&) { m_heard.push_back(label); });
    }

    NotificationCenter m_center; // a center of the case's own, so cases never hear each other
    std::vector<std::string> m_heard;
};

// An empty name and a null sender both act as wildcards, and the handlers that match run in the
// order they were added.
TEST_F(NotificationCenterTest, DeliversToMatchingObserversInRegistrationOrder)
{
    int first = 0;
    int second = 0;
    struct Watcher {
        std::string label;
        std::string name;
        const void* sender;
    };
    std::vector<NotificationCenter::Observation> observations;
    // The four watchers are: a play watcher tied to `first`, a play watcher for any sender, a
    // catch-all with an empty name, and a stop watcher. Their Observations are kept in
    // `observations` so they stay registered for the whole case.
    for (const Watcher& watcher : std::vector<Watcher> { { "play from first", "play", &first },
             { "any play", "play", nullptr }, { "everything", "", nullptr }, { "stop", "stop", nullptr } })
        observations.push_back(m_center.addObserver(watcher.name, watcher.sender,
            [this, label = watcher.label](const Notification&) { m_heard.push_back(label); }));

    struct Case {
        std::string name;
        const void* sender;
        std::vector<std::string> heard;
    };
    // For example, "play" from &second skips only the watcher tied to &first, and "pause" reaches
    // only the catch-all. "stop" lists the catch-all first because it was added before the stop
    // watcher.
    for (const Case& c : std::vector<Case> {
             { "play", &first, { "play from first", "any play", "everything" } },
             { "play", &second, { "any play", "everything" } },
             { "stop", nullptr, { "everything", "stop" } },
             { "pause", &first, { "everything" } },
         }) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the expected list holds only what that one post reached.
        m_heard.clear();
        m_center.post(c.name, c.sender);
        EXPECT_EQ(m_heard, c.heard);
    }
}

TEST_F(NotificationCenterTest, EveryWayOfDroppingTheObservationRemovesTheObserver)
{
    // The "destroy" way moves the observation into a local that dies when the lambda returns, so
    // the observer ends through the destructor.
    std::vector<std::pair<std::string, std::function<void(NotificationCenter::Observation&)>>> ways {
        { "removeObserver", [&](auto& observation) { m_center.removeObserver(observation); } },
        { "assign", [](auto& observation) { observation = {}; } },
        { "destroy", [](auto& observation) { auto moved = std::move(observation); } },
    };
    for (auto& [way, drop] : ways) {
        SCOPED_TRACE(way);
        m_heard.clear();
        auto observation = listen("tick", way);
        m_center.post("tick");
        drop(observation);
        m_center.post("tick");
        // Exactly one entry per way shows that the first post was heard and the post after the
        // drop was not.
        EXPECT_EQ(m_heard, std::vector<std::string> { way });
    }
}

TEST_F(NotificationCenterTest, AHandlerMayPostAgainAndRemoveItself)
{
    auto captured = std::make_shared<std::string>("alive");
    std::weak_ptr<std::string> watch = captured;
    std::vector<int> depths;
    int depth = 0;
    NotificationCenter::Observation observation;
    // `observation` is declared before this assignment so the handler can name it when it removes
    // itself. `captured` lives only inside the handler, so `watch` shows when the handler is
    // destroyed.
    observation = m_center.addObserver("echo", nullptr, [&, captured = std::move(captured)](const Notification&) {
        depths.push_back(++depth);
        if (depth == 1)
            m_center.post("echo");
        else
            m_center.removeObserver(observation);
        EXPECT_EQ(*captured, "alive"); // still held by the outer delivery
        --depth;
    });

    // This post delivers at depth 1, and the handler posts again to reach depth 2, where it
    // removes itself while the outer delivery is still running.
    m_center.post("echo");
    // After the removal this post finds no observer, so `depths` stays {1, 2}.
    m_center.post("echo");

    EXPECT_EQ(depths, (std::vector<int> { 1, 2 }));
    // The handler and its captures are gone once the outer delivery has ended.
    EXPECT_TRUE(watch.expired());
}

TEST_F(NotificationCenterTest, APostReachesOnlyTheObserversThatRemainedAndNoneAddedMeanwhile)
{
    NotificationCenter::Observation second;
    NotificationCenter::Observation late;
    // During the one post, `first` removes `second` before its turn comes and adds `late`. Only
    // "first" may be heard: removed observers are skipped and observers added meanwhile wait for
    // the next post.
    auto first = m_center.addObserver("n", nullptr, [&](const Notification&) {
        m_heard.push_back("first");
        m_center.removeObserver(second);
        late = listen("n", "late");
    });
    second = listen("n", "second");

    m_center.post("n");

    EXPECT_EQ(m_heard, std::vector<std::string> { "first" });
}

TEST_F(NotificationCenterTest, RemovalOnAnotherThreadWaitsForTheDeliveryInFlight)
{
    std::promise<void> entered;
    std::mutex mutex;
    std::condition_variable removalDone;
    bool removalReturned = false;
    bool removalReturnedWhileHandlerRan = false;
    auto captured = std::make_shared<int>(1);
    std::weak_ptr<int> watch = captured;
    // The handler announces that it has started, then waits up to 100 ms for the removal to report
    // that it returned.
    auto observation = m_center.addObserver("work", nullptr, [&, captured = std::move(captured)](const Notification&) {
        entered.set_value();
        std::unique_lock lock(mutex);
        // A removal that did not wait would return in this window; a right one cannot return
        // before this handler does, so the wait simply runs out.
        removalReturnedWhileHandlerRan = removalDone.wait_for(lock, std::chrono::milliseconds(100),
            [&] { return removalReturned; });
        EXPECT_EQ(*captured, 1);
    });
    std::thread poster([&] { m_center.post("work"); });
    // Blocks until the delivery is in flight, so the removal below really overlaps it.
    entered.get_future().wait();

    // This call must block until the handler returns. The flag is set only afterwards, so the
    // handler's wait times out and reports false.
    m_center.removeObserver(observation);
    // Returning from the removal also released the handler and its captured pointer.
    EXPECT_TRUE(watch.expired());
    {
        std::lock_guard lock(mutex);
        removalReturned = true;
    }
    removalDone.notify_all();
    poster.join();

    EXPECT_FALSE(removalReturnedWhileHandlerRan);
}

TEST_F(NotificationCenterTest, NoDeliveryOutlivesARemovalWhileManyThreadsPost)
{
    std::atomic<bool> stop = false;
    std::vector<std::thread> posters;
    // Four threads post without pause so that a delivery is nearly always in flight when an
    // observer is dropped.
    for (int i = 0; i < 4; ++i)
        posters.emplace_back([&] {
            while (!stop)
                m_center.post("busy");
        });
    std::vector<std::pair<std::shared_ptr<std::atomic<int>>, int>> countsAtRemoval;
    for (int i = 0; i < 200; ++i) {
        auto count = std::make_shared<std::atomic<int>>(0);
        {
            // The observation ends at the closing brace, so the observer lives only for this one
            // statement.
            auto observation = m_center.addObserver("busy", nullptr, [count](const Notification&) { ++*count; });
        }
        // The count is read right after the removal. A delivery that began before it must already
        // have finished, and none may start after it.
        countsAtRemoval.emplace_back(count, count->load());
    }
    stop = true;
    for (auto& poster : posters)
        poster.join();

    // Any count that grew after its read would show a delivery outliving its removal.
    for (const auto& [count, atRemoval] : countsAtRemoval)
        EXPECT_EQ(count->load(), atRemoval);
}

TEST_F(NotificationCenterTest, DefaultCenterCarriesSenderObjectAndUserInfo)
{
    Notification received;
    int sender = 0;
    auto observation = NotificationCenter::defaultCenter().addObserver("done", &sender,
        [&](const Notification& n) { received = n; });
    kit::Value info;
    info.set("count", 3);

    // The post carries a sender, an object value and a userInfo dictionary, and the handler copies
    // the whole Notification so each field can be checked.
    NotificationCenter::defaultCenter().post("done", &sender, kit::Value("file.mp4"), info);

    EXPECT_EQ(received.name, "done");
    EXPECT_EQ(received.sender, &sender);
    EXPECT_EQ(received.object, kit::Value("file.mp4"));
    EXPECT_EQ(received.userInfo["count"].integerValue(), 3);
}

} // namespace
