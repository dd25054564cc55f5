#include "kit/base/DispatchQueue.h"

#include "tests/support/Awaiting.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using kit::DispatchQueue;

namespace {

// Lets `count` threads meet; gives up at the suite's watchdog, so a queue that does not run blocks
// side by side fails the test instead of hanging it.
class Meeting {
public:
    explicit Meeting(int count)
        : m_waiting(count)
    {
    }

    bool arriveAndWait()
    {
        std::unique_lock lock(m_mutex);
        if (--m_waiting == 0)
            m_allHere.notify_all();
        return awaiting::notifiedUntil(m_allHere, lock, [&] { return m_waiting <= 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_allHere;
    int m_waiting { 0 };
};

TEST(DispatchQueueTest, SerialQueueRunsItsBlocksInOrderOneAtATimeOnOneThread)
{
    auto queue = DispatchQueue::makeSerial("test.serial");
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> inside = 0;
    std::atomic<int> mostInside = 0;
    for (int i = 0; i < 500; ++i)
        queue->async([&, i] {
            mostInside = std::max(mostInside.load(), ++inside);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            --inside;
        });

    queue->waitIdle();

    ASSERT_EQ(order.size(), 500u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(mostInside, 1);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(DispatchQueueTest, DestroyingASerialQueueFinishesItsQueuedWork)
{
    auto queue = DispatchQueue::makeSerial("test.serial");
    std::atomic<int> ran = 0;
    for (int i = 0; i < 100; ++i)
        queue->async([&] { ++ran; });

    queue.reset();

    EXPECT_EQ(ran, 100);
}

TEST(DispatchQueueTest, ASerialQueueMayBeDestroyedByItsOwnBlock)
{
    auto queue = DispatchQueue::makeSerial("test.serial");
    std::promise<void> outsideReleased;
    std::atomic<bool> finished = false;
    queue->async([queue, released = outsideReleased.get_future().share()]() mutable {
        released.wait();
        queue.reset(); // the last reference: the queue is destroyed on its own thread
    });
    queue->async([&] { finished = true; });
    queue.reset();
    outsideReleased.set_value();

    EXPECT_TRUE(awaiting::pollUntil([&] { return finished.load(); }));
}

TEST(DispatchQueueTest, GlobalQueueRunsBlocksSideBySide)
{
    constexpr int together = 4;
    Meeting meeting(together);
    std::atomic<int> met = 0;
    for (int i = 0; i < together; ++i)
        DispatchQueue::global().async([&] { met += meeting.arriveAndWait(); });

    DispatchQueue::global().waitIdle();

    EXPECT_EQ(met, together);
}

// The global queue's threads are background work: woken, they do not preempt the main thread
// (SCHED_BATCH), and beside it they get the smaller share of a CPU (a higher nice). A serial
// queue's thread stays as it was made.
TEST(DispatchQueueTest, GlobalQueueThreadsYieldToTheMainThreadAndSerialOnesDoNot)
{
    struct Priority {
        int policy { -1 };
        int nice { 0 };
    };
    auto priorityOn = [](DispatchQueue& queue) {
        std::promise<Priority> seen;
        queue.async([&] { seen.set_value({ sched_getscheduler(0), getpriority(PRIO_PROCESS, gettid()) }); });
        return seen.get_future().get();
    };
    const int mainNice = getpriority(PRIO_PROCESS, gettid());

    const Priority global = priorityOn(DispatchQueue::global());
    EXPECT_EQ(global.policy, SCHED_BATCH);
    // A process started at a nice of 10 or more already gives every thread the smaller share.
    EXPECT_TRUE(global.nice > mainNice || mainNice >= 10) << global.nice << " beside " << mainNice;

    const Priority serial = priorityOn(*DispatchQueue::makeSerial("test.serial"));
    EXPECT_EQ(serial.policy, sched_getscheduler(0));
    EXPECT_EQ(serial.nice, mainNice);
}

// A block of the global queue held in its work as the process ends (a read held at the disk, a fetch
// waiting on the network) does not hold the end: the queue is never joined, and the process exits
// with the block where it is. A queue joined at exit would wait for the block until the watchdog's
// alarm killed the process.
TEST(DispatchQueueTest, TheProcessEndsWithABlockOfTheGlobalQueueStillHeld)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(static_cast<unsigned>(awaiting::kWatchdog));
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0)
                std::exit(2);
            std::promise<void> started;
            DispatchQueue::global().async([&started, in = pipeEnds[0]] {
                started.set_value();
                char byte = 0;
                (void)::read(in, &byte, 1); // nothing is ever written: held until the process ends
            });
            started.get_future().wait();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
