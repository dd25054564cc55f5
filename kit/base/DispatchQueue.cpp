#include "kit/base/DispatchQueue.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kit {

namespace {

constexpr int kBackgroundNice = 10;

// Every queue's blocks from the moment one is taken until it has finished.
std::atomic<std::size_t> inFlight { 0 };

// A queue served by a fixed number of threads, started with the first block: one thread makes a
// serial queue, several a concurrent pool. Destroyed, it finishes the blocks queued and joins its
// threads.
class ThreadQueue final : public DispatchQueue {
public:
    ThreadQueue(std::string label, int threadCount, bool background = false)
        : m_label(std::move(label))
        , m_threadCount(threadCount)
        , m_background(background)
    {
    }

    ~ThreadQueue() override
    {
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->closing = true;
        }
        m_shared->workAvailable.notify_all();
        for (auto& thread : m_threads) {
            // A block that drops the last reference to its own queue cannot wait for itself; its
            // thread finishes the queue on the shared state and ends on its own.
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
    }

    void async(std::function<void()> work) override
    {
        if (!work)
            return;
        {
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->closing)
                return;
            ++inFlight;
            m_shared->queue.push_back(std::move(work));
            if (m_threads.empty())
                startThreadsLocked();
        }
        m_shared->workAvailable.notify_one();
    }

    void waitIdle() override
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->idle.wait(lock, [&] { return m_shared->queue.empty() && m_shared->running == 0; });
    }

private:
    // What the threads share with the queue; it outlives the queue when a thread is detached.
    struct Shared {
        std::mutex mutex;
        std::condition_variable workAvailable;
        std::condition_variable idle;
        std::deque<std::function<void()>> queue;
        int running { 0 };
        bool closing { false };
    };

    void startThreadsLocked()
    {
        for (int i = 0; i < m_threadCount; ++i) {
            m_threads.emplace_back(serve, m_shared, m_background);
            // Linux keeps thread names to 15 characters; the name only helps a debugger.
            pthread_setname_np(m_threads.back().native_handle(), m_label.substr(0, 15).c_str());
        }
    }

    // A background thread yields to the main thread: woken for new work it does not preempt the
    // thread that woke it (SCHED_BATCH), and where both want a CPU the main thread gets the larger
    // share (a nice of 10). The main thread queues a picture's read or decode in the middle of a
    // frame, and a fast scroll keeps the pool busy decoding; without this the workers took the
    // main thread's CPU, and on a busy machine its frames came late.
    static void runInBackground()
    {
        sched_param normal {};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
    }

    static void serve(std::shared_ptr<Shared> shared, bool background)
    {
        if (background)
            runInBackground();
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->workAvailable.wait(lock, [&] { return !shared->queue.empty() || shared->closing; });
            if (shared->queue.empty())
                return;
            auto work = std::move(shared->queue.front());
            shared->queue.pop_front();
            ++shared->running;
            lock.unlock();
            work();
            work = nullptr; // its captures go before the lock is taken again
            --inFlight;
            lock.lock();
            if (--shared->running == 0 && shared->queue.empty())
                shared->idle.notify_all();
        }
    }

    std::string m_label;
    int m_threadCount { 1 };
    bool m_background { false };
    std::shared_ptr<Shared> m_shared { std::make_shared<Shared>() };
    std::vector<std::thread> m_threads;
};

} // namespace

std::size_t DispatchQueue::blocksInFlight()
{
    return inFlight;
}

DispatchQueue& DispatchQueue::global()
{
    // Never destroyed nor joined: a block held in its work as the process ends (a record read the
    // quit abandoned, a poster fetch waiting on the network) must not hold the end, and every block
    // reaches only objects that outlive it. The process ends with the pool's blocks where they are.
    static NeverDestroyed<ThreadQueue> queue("kit.global", 4, true);
    static DispatchQueue& tracked = ProcessState::track<DispatchQueue>(*queue, ProcessState::Stage::DrainQueues,
        &DispatchQueue::waitIdle);
    return tracked;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label)
{
    return std::make_shared<ThreadQueue>(std::move(label), 1);
}

} // namespace kit
