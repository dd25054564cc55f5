#pragma once

#include "kit/base/RunLoop.h"
#include "kit/net/HttpError.h"
#include "kit/net/TransferDeadline.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

typedef void CURL;
typedef void CURLM;

namespace kit {

class HttpJob;

// The one thread that drives every HTTP exchange of the process through a libcurl multi handle.
// Jobs are added and cancelled from any thread. Destroying the worker stops the thread at once
// and abandons what is unfinished, so shutting down never waits for the network (the shared one
// abandons it at a reset of the process state too, so no exchange of a test case reaches the next).
// The worker keeps each job's time limits itself, to the millisecond: libcurl's own idle check (the
// low-speed limit) looks once a second at a speed averaged over several, and so fires seconds late.
// The limits run on the main run loop's clock, which is real time in the app; on the manual clock
// (tests) an exchange times out only once the clock is advanced past its limit, never because the
// machine was slow. A job's first run counts from when it was added.
class HttpWorker {
public:
    // Made on first use; destroyed as the process ends, which stops its thread and abandons what is
    // unfinished. Work that may still come then (a download's disk steps) reaches it through link().
    static HttpWorker& shared();

    HttpWorker();
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void add(std::shared_ptr<HttpJob> job);
    // Removes the job's exchange soon; nothing more of it is called except abandon().
    void cancel(const std::shared_ptr<HttpJob>& job);
    // Abandons every exchange running or waiting, and returns once the worker thread has done so:
    // nothing of them is called afterwards. The thread goes on for later jobs.
    void abandonUnfinished();
    // The job's exchange, paused when the job could not take a piece of the body, goes on soon: the
    // job is handed that piece again. Nothing for an exchange that is not paused. Any thread.
    void resume(const std::shared_ptr<HttpJob>& job);

    // How work that may outlive the worker reaches it (a download's steps on its disk queue): the
    // worker's add, cancel and resume while it lives; once it is gone a job added is abandoned at
    // once and the rest does nothing. Any thread.
    class Link {
    public:
        void add(std::shared_ptr<HttpJob> job);
        void cancel(const std::shared_ptr<HttpJob>& job);
        void resume(const std::shared_ptr<HttpJob>& job);

    private:
        friend class HttpWorker;
        explicit Link(HttpWorker* worker)
            : m_worker(worker)
        {
        }

        // Held across each call, so the worker's destructor waits for a call under way.
        std::mutex m_mutex;
        HttpWorker* m_worker;
    };
    std::shared_ptr<Link> link() const { return m_link; }

private:
    using Time = TransferDeadline::Time;

    struct Added {
        std::shared_ptr<HttpJob> job;
        Time at;
    };

    struct Transfer {
        std::shared_ptr<HttpJob> job;
        TransferDeadline deadline;
        bool paused { false };
    };

    static size_t deliverBody(char* data, size_t size, size_t count, void* transfer) noexcept;
    static size_t deliverHeaderLine(char* data, size_t size, size_t count, void* transfer) noexcept;
    static HttpJob& receivingJob(void* transfer);

    void run();
    bool takeCommands();
    CURL* handleOf(const std::shared_ptr<HttpJob>& job) const;
    void start(const Added& added);
    void unpause(CURL* handle);
    void collectFinished();
    void endOverdue();
    int pollMilliseconds() const;
    void remove(CURL* handle);
    void end(const std::shared_ptr<HttpJob>& job, std::optional<HttpError> error);
    // Abandons the running exchanges and the `waiting` jobs. Worker thread, or after it ended.
    void abandonAll(std::vector<Added> waiting);

    std::mutex m_mutex;
    std::vector<Added> m_toAdd;
    std::vector<std::shared_ptr<HttpJob>> m_toCancel;
    std::vector<std::weak_ptr<HttpJob>> m_toResume;
    bool m_stopping { false };
    // abandonUnfinished() asks by moving the first on and waits for the second to catch up.
    std::uint64_t m_abandonsAsked { 0 };
    std::uint64_t m_abandonsDone { 0 };
    std::condition_variable m_abandoned;

    // Worker thread only.
    CURLM* m_multi { nullptr };
    // The write callbacks hold a Transfer's address: the map's nodes never move.
    std::unordered_map<CURL*, Transfer> m_running;

    RunLoop::ClockWatch m_clockWatch { 0 };
    std::shared_ptr<Link> m_link { new Link(this) };
    std::thread m_thread;
};

} // namespace kit
