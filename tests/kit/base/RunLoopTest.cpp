/*
 * Checks the main run loop under the manual clock that the ManualClockTest fixture provides. Posts
 * made from any thread run on the main thread. Delayed posts and timers fire only as advance moves
 * the clock. runPending, runUntil, settle and run each drain work under their own stopping rule.
 * Work posted through RunLoop::main() is run by loop(), and elapsed() reads manual-clock time
 * since the case began. Several cases rely on reset to drop queued work and timers and to stop the
 * wake handler from being called.
 */
#include "kit/base/RunLoop.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/Timer.h"
#include "tests/kit/base/ManualClockTest.h"
#include "tests/support/MainLoopWait.h"

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using kit::RunLoop;
using kit::Timer;

namespace {

using RunLoopTest = ManualClockTest;

// Eight threads post 200 closures each. arrived[t] and offMainThread are touched only inside
// posted closures, which the checks below require to run on the main thread, so they are plain,
// unlocked values.
TEST_F(RunLoopTest, PostsFromManyThreadsRunOnTheMainThreadInOrderPerThread)
{
    constexpr int threadCount = 8;
    constexpr int postsPerThread = 200;
    std::vector<std::vector<int>> arrived(threadCount);
    int offMainThread = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < threadCount; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < postsPerThread; ++i)
                RunLoop::main().post([&, t, i] {
                    arrived[t].push_back(i);
                    offMainThread += !RunLoop::main().isMainThread();
                });
        });
    }

    // mainLoopUntil runs the main loop until every list holds postsPerThread entries, and
    // allArrived is false if the wait ended first. The posters are joined afterwards, because they
    // finish posting on their own.
    bool allArrived = awaiting::mainLoopUntil([&] {
        for (const auto& list : arrived)
            if (list.size() != postsPerThread)
                return false;
        return true;
    });
    for (auto& poster : posters)
        poster.join();

    ASSERT_TRUE(allArrived);
    EXPECT_EQ(offMainThread, 0);
    // A list is sorted only if that thread's posts ran in the order they were made; posts from
    // different threads may interleave freely.
    for (const auto& list : arrived)
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

TEST_F(RunLoopTest, PostAfterRunsOnceItsDelayHasPassedAndCanBeCancelled)
{
    std::vector<std::string> ran;
    // postAfter returns a handle whose invalidate cancels the post. At 0.999 nothing has fired,
    // and the kept post fires once the clock reaches exactly 1.
    loop().postAfter(1, [&] { ran.push_back("kept"); });
    loop().postAfter(0.5, [&] { ran.push_back("cancelled"); })->invalidate();

    loop().advance(0.999);
    EXPECT_TRUE(ran.empty());
    loop().advance(0.001);
    EXPECT_EQ(ran, std::vector<std::string> { "kept" });
}

TEST_F(RunLoopTest, WorkScheduledByAFiringTimerRunsWithinTheSameAdvance)
{
    std::vector<std::pair<std::string, double>> events;
    auto note = [&](std::string what) { events.emplace_back(std::move(what), elapsed()); };
    // The timer at 1 posts immediate work and a 0.5 s delayed post. Within the single advance(2),
    // the posted work runs at 1, before the 1.2 timer, and the delayed post lands at 1 + 0.5 =
    // 1.5; the clock then stops at 2.
    Timer::schedule(1, false, [&](Timer&) {
        note("timer");
        loop().post([&] { note("posted"); });
        loop().postAfter(0.5, [&] { note("delayed"); });
    });
    Timer::schedule(1.2, false, [&](Timer&) { note("later"); });

    loop().advance(2);

    std::vector<std::pair<std::string, double>> expected { { "timer", 1 }, { "posted", 1 }, { "later", 1.2 },
        { "delayed", 1.5 } };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(elapsed(), 2);
}

TEST_F(RunLoopTest, RunPendingRunsOnlyWhatWasWaitingWhenItStarted)
{
    int runs = 0;
    // again reposts itself each time it runs. runPending runs only what was queued when it
    // started, so each call runs it once (runs 1, then 2) instead of chasing the repost forever,
    // and it returns true when it ran something.
    std::function<void()> again = [&] {
        ++runs;
        loop().post(again);
    };
    loop().post(again);

    EXPECT_TRUE(loop().runPending());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(loop().runPending());
    EXPECT_EQ(runs, 2);
    // reset drops the reposted copy, so runPending finds nothing and returns false.
    loop().reset();
    EXPECT_FALSE(loop().runPending());
}

TEST_F(RunLoopTest, SecondsUntilNextTimer)
{
    // A negative result means no timer is scheduled. After moving 3 s past a 2.5 s timer without
    // firing it, the overdue timer reports 0 rather than -0.5.
    EXPECT_LT(loop().secondsUntilNextTimer(), 0);
    Timer::schedule(2.5, false, nullptr);
    EXPECT_EQ(loop().secondsUntilNextTimer(), 2.5);
    loop().advanceWithoutFiring(3);
    EXPECT_EQ(loop().secondsUntilNextTimer(), 0);
}

TEST_F(RunLoopTest, RunUntilWaitsForABackgroundResultWithoutMovingTheManualClock)
{
    bool fired = false;
    // This post stays unfired because runUntil waits in real time and leaves the manual clock at
    // 0.
    loop().postAfter(0.001, [&] { fired = true; });
    int result = 0;
    bool resultOnMainThread = false;
    kit::DispatchQueue::global().async([&] {
        int computed = 6 * 7;
        RunLoop::main().post([&, computed] {
            result = computed;
            resultOnMainThread = RunLoop::main().isMainThread();
        });
    });

    // The background result reaches the main thread only through a post. runUntil returns true
    // once the predicate sees 42, within the kWatchdog real-time limit.
    EXPECT_TRUE(loop().runUntil([&] { return result != 0; }, awaiting::kWatchdog));
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(resultOnMainThread);
    EXPECT_FALSE(fired);
    EXPECT_EQ(elapsed(), 0);
}

// Background work that hops from queue to queue before it posts back, and posts that start more
// background work: settle returns once all of it has run and nothing is left, with the clock where
// it was. Work that does not finish makes it give up at its limit.
TEST_F(RunLoopTest, SettleWaitsForBackgroundWorkAndWhatItPostsUntilNothingIsLeft)
{
    auto serial = kit::DispatchQueue::makeSerial("test.settle");
    std::vector<std::string> landed;
    kit::DispatchQueue::global().async([&, serial] {
        serial->async([&] {
            RunLoop::main().post([&] {
                landed.push_back("first");
                kit::DispatchQueue::global().async([&] { RunLoop::main().post([&] { landed.push_back("second"); }); });
            });
        });
    });
    // settle returns true only after the whole chain (global, serial, main, global, main) has run:
    // both posts have landed in order and no queue blocks remain in flight.
    EXPECT_TRUE(loop().settle(awaiting::kWatchdog));
    EXPECT_EQ(landed, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(kit::DispatchQueue::blocksInFlight(), 0u);
    EXPECT_EQ(elapsed(), 0);

    std::promise<void> release;
    // The block parks the serial queue on a shared_future, which can be copied along with the
    // block, until release is set. While it waits, settle with a 0.05 s limit returns false; after
    // set_value it returns true.
    serial->async([done = release.get_future().share()] { done.wait(); });
    EXPECT_GE(kit::DispatchQueue::blocksInFlight(), 1u);
    EXPECT_FALSE(loop().settle(0.05));
    release.set_value();
    EXPECT_TRUE(loop().settle(awaiting::kWatchdog));
}

TEST_F(RunLoopTest, RunUntilGivesUpAtItsRealTimeLimit)
{
    // A predicate that never holds makes runUntil return false after about 0.01 s of real time.
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.01));
}

TEST_F(RunLoopTest, RunReturnsOnceQuitIsCalledFromAnyThread)
{
    // The first run returns once the other thread's quit reaches it.
    std::thread quitter([] { RunLoop::main().quit(); });
    loop().run();
    quitter.join();

    int ran = 0;
    loop().post([&] { ++ran; });
    // The posted work runs before the zero-delay timer's action calls quit, so ran is 1 when run
    // returns.
    Timer::schedule(0, false, [&](Timer&) { loop().quit(); });
    loop().run();
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, WakeHandlerHearsPostsAndNewTimersUntilReset)
{
    // wakes is atomic because the handler can be called on the thread that posts.
    std::atomic<int> wakes = 0;
    loop().setWakeHandler([&] { ++wakes; });

    std::thread([] { RunLoop::main().post([] {}); }).join();
    Timer::schedule(1, false, nullptr);
    // A post from another thread and a newly scheduled timer each call the handler once. After
    // reset, a post no longer calls it.
    EXPECT_EQ(wakes, 2);

    loop().reset();
    loop().post([] {});
    EXPECT_EQ(wakes, 2);
}

// What keeps time on the loop's clock elsewhere hears each move of the manual clock and each change
// of clocks, on the thread that made it, through resets, until it stops watching.
TEST_F(RunLoopTest, ClockWatchersHearTheClockMoveUntilTheyStopWatching)
{
    std::vector<double> heard;
    // heard records now() at each notification. reset puts the clock back to start without
    // notifying, so the third entry is start + 1.
    const auto watch = loop().watchClock([&] { heard.push_back(loop().now()); });
    const double start = loop().now();

    loop().advance(2);
    loop().advanceWithoutFiring(0.5);
    loop().reset();
    loop().advance(1);
    EXPECT_EQ(heard, (std::vector<double> { start + 2, start + 2.5, start + 1 }));

    heard.clear();
    // Of the two switches, only one notification is heard. Advancing and advancing without firing
    // add nothing while the real clock is in use.
    loop().useManualClock(true);
    loop().useManualClock(false);
    loop().advance(1);
    loop().advanceWithoutFiring(1);
    EXPECT_EQ(heard.size(), 1u) << "only the change of clocks: the real clock moves by itself";

    // The switch back to the manual clock is heard, making 2. After unwatchClock, the advance is
    // not heard.
    loop().useManualClock(true);
    loop().unwatchClock(watch);
    loop().advance(1);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(RunLoopTest, ResetDropsPostedWorkAndTimers)
{
    bool ran = false;
    loop().post([&] { ran = true; });
    auto timer = Timer::schedule(1, true, [&](Timer&) { ran = true; });

    // reset drops the post and invalidates the repeating timer, so advancing past its 1 s interval
    // fires nothing.
    loop().reset();
    loop().advance(2);

    EXPECT_FALSE(ran);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, KnowsItsMainThread)
{
    EXPECT_TRUE(loop().isMainThread());
    bool elsewhere = true;
    // The lambda runs on a new thread, where isMainThread must be false.
    std::thread([&] { elsewhere = RunLoop::main().isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

} // namespace
