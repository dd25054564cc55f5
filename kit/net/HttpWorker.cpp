#include "kit/net/HttpWorker.h"

#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpJob.h"
#include "kit/net/HttpSafety.h"
#include "kit/net/ReachabilityMonitor.h"

#include <curl/curl.h>

#include <algorithm>

namespace kit {

namespace {

// The run loop's clock, which the worker keeps every time limit on; any thread.
TransferDeadline::Time now()
{
    return std::chrono::duration_cast<TransferDeadline::Time>(std::chrono::duration<double>(RunLoop::main().now()));
}

// Idle, the worker sleeps in the multi handle's poll; additions, cancels and shutdown wake it early.
constexpr int idlePollMilliseconds = 1000;
// While exchanges run it wakes at least this often, so libcurl's progress calls keep coming while
// no bytes do, and at each exchange's deadline.
constexpr int runningPollMilliseconds = 100;

std::optional<HttpError> admissionError(const HttpJob& job)
{
    if (auto error = HttpSafety::checkUrl(job.url()))
        return error;
    // Tests and demos that switch the network off expect the app's requests to fail as they would
    // on a phone without a connection.
    if (ReachabilityMonitor::overriddenStatus() == NetworkStatus::None)
        return HttpError::make(HttpError::Code::NotConnected);
    return std::nullopt;
}

} // namespace

// libcurl is C: nothing may be thrown through it, and a callback that fails aborts the exchange.
// A piece the job cannot take yet pauses the exchange: libcurl keeps it and hands it over again
// once resume() lets the exchange go on, and the exchange does not count as idle meanwhile.
size_t HttpWorker::deliverBody(char* data, size_t size, size_t count, void* transfer) noexcept
{
    size_t length = size * count;
    try {
        switch (receivingJob(transfer).receiveBody({ data, length })) {
        case HttpJob::BodyIntake::Taken:
            return length;
        case HttpJob::BodyIntake::Paused: {
            auto& running = *static_cast<Transfer*>(transfer);
            running.paused = true;
            running.deadline.hold();
            return CURL_WRITEFUNC_PAUSE;
        }
        case HttpJob::BodyIntake::Refused:
            break;
        }
    } catch (...) {
    }
    return 0;
}

size_t HttpWorker::deliverHeaderLine(char* data, size_t size, size_t count, void* transfer) noexcept
{
    size_t length = size * count;
    try {
        return receivingJob(transfer).receiveHeaderLine({ data, length }) ? length : 0;
    } catch (...) {
        return 0;
    }
}

// Every byte that arrives, header or body, keeps the exchange from its idle time-out.
HttpJob& HttpWorker::receivingJob(void* transfer)
{
    auto& running = *static_cast<Transfer*>(transfer);
    running.deadline.received(now());
    return *running.job;
}

HttpWorker& HttpWorker::shared()
{
    static HttpWorker worker;
    static HttpWorker& tracked = ProcessState::track(worker, ProcessState::Stage::StopWork,
        &HttpWorker::abandonUnfinished);
    return tracked;
}

HttpWorker::HttpWorker()
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    // A manual clock moved on may have put exchanges past their limits.
    m_clockWatch = RunLoop::main().watchClock([this] { curl_multi_wakeup(m_multi); });
    m_thread = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker()
{
    {
        std::lock_guard lock(m_link->m_mutex);
        m_link->m_worker = nullptr;
    }
    RunLoop::main().unwatchClock(m_clockWatch);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    abandonAll(std::move(m_toAdd));
    curl_multi_cleanup(m_multi);
}

void HttpWorker::add(std::shared_ptr<HttpJob> job)
{
    Added added { std::move(job), now() };
    {
        std::lock_guard lock(m_mutex);
        m_toAdd.push_back(std::move(added));
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::cancel(const std::shared_ptr<HttpJob>& job)
{
    {
        std::lock_guard lock(m_mutex);
        auto waiting = std::find_if(m_toAdd.begin(), m_toAdd.end(), [&](auto& added) { return added.job == job; });
        if (waiting != m_toAdd.end()) {
            m_toAdd.erase(waiting);
            return;
        }
        m_toCancel.push_back(job);
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::abandonUnfinished()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t asked = ++m_abandonsAsked;
    curl_multi_wakeup(m_multi);
    m_abandoned.wait(lock, [&] { return m_abandonsDone >= asked || m_stopping; });
}

void HttpWorker::resume(const std::shared_ptr<HttpJob>& job)
{
    {
        std::lock_guard lock(m_mutex);
        m_toResume.push_back(job);
    }
    curl_multi_wakeup(m_multi);
}

// A job told without the lock: it may hand on other work.
void HttpWorker::Link::add(std::shared_ptr<HttpJob> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_worker)
            return m_worker->add(std::move(job));
    }
    job->abandon();
}

void HttpWorker::Link::cancel(const std::shared_ptr<HttpJob>& job)
{
    std::lock_guard lock(m_mutex);
    if (m_worker)
        m_worker->cancel(job);
}

void HttpWorker::Link::resume(const std::shared_ptr<HttpJob>& job)
{
    std::lock_guard lock(m_mutex);
    if (m_worker)
        m_worker->resume(job);
}

void HttpWorker::run()
{
    while (takeCommands()) {
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collectFinished();
        endOverdue();
        curl_multi_poll(m_multi, nullptr, 0, pollMilliseconds(), nullptr);
    }
}

bool HttpWorker::takeCommands()
{
    std::vector<Added> toAdd;
    std::vector<std::shared_ptr<HttpJob>> toCancel;
    std::vector<std::weak_ptr<HttpJob>> toResume;
    std::uint64_t abandons = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        toAdd.swap(m_toAdd);
        toCancel.swap(m_toCancel);
        toResume.swap(m_toResume);
        if (m_abandonsDone != m_abandonsAsked)
            abandons = m_abandonsAsked;
    }
    if (abandons != 0) {
        // What was added before the ask never starts. The jobs are told without the lock: they may
        // add or cancel others.
        abandonAll(std::move(toAdd));
        std::lock_guard lock(m_mutex);
        m_abandonsDone = abandons;
        m_abandoned.notify_all();
        return true;
    }
    for (auto& added : toAdd)
        start(added);
    for (auto& job : toCancel) {
        if (CURL* handle = handleOf(job))
            remove(handle);
    }
    for (auto& weak : toResume) {
        if (CURL* handle = handleOf(weak.lock()))
            unpause(handle);
    }
    return true;
}

CURL* HttpWorker::handleOf(const std::shared_ptr<HttpJob>& job) const
{
    auto running = std::find_if(m_running.begin(), m_running.end(),
        [&](auto& entry) { return job && entry.second.job == job; });
    return running == m_running.end() ? nullptr : running->first;
}

// libcurl may hand the kept piece over within curl_easy_pause, and the job may pause again there.
void HttpWorker::unpause(CURL* handle)
{
    auto& transfer = m_running.at(handle);
    if (!transfer.paused)
        return;
    transfer.paused = false;
    transfer.deadline.release(now());
    curl_easy_pause(handle, CURLPAUSE_CONT);
}

void HttpWorker::start(const Added& added)
{
    const auto& job = added.job;
    CURL* handle = curl_easy_init();
    auto error = handle ? admissionError(*job) : HttpError::make(HttpError::Code::ConnectionLost);
    if (!error) {
        auto& transfer = m_running.try_emplace(handle, Transfer { job, TransferDeadline(job->timeLimits(), added.at) })
                             .first->second;
        HttpSafety::applyDefaults(handle);
        curl_easy_setopt(handle, CURLOPT_URL, job->url().c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, deliverBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, deliverHeaderLine);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
        error = job->configure(handle);
        if (!error && curl_multi_add_handle(m_multi, handle) == CURLM_OK)
            return;
        if (!error)
            error = HttpError::make(HttpError::Code::ConnectionLost);
        m_running.erase(handle);
    }
    curl_easy_cleanup(handle);
    end(job, std::move(error));
}

void HttpWorker::collectFinished()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message does not outlive the handle's removal: copy what is needed first.
        CURL* handle = message->easy_handle;
        CURLcode code = message->data.result;
        auto running = m_running.find(handle);
        if (running == m_running.end())
            continue;
        auto job = running->second.job;
        remove(handle);
        end(job, code == CURLE_OK ? std::nullopt : std::optional(HttpError::fromCurl(code)));
    }
}

// Ends, as timed out, every exchange past its deadline; a job that retries starts a fresh run.
void HttpWorker::endOverdue()
{
    const Time time = now();
    std::vector<CURL*> overdue;
    for (auto& [handle, transfer] : m_running) {
        auto due = transfer.deadline.due();
        if (due && *due <= time)
            overdue.push_back(handle);
    }
    for (CURL* handle : overdue) {
        auto job = m_running.at(handle).job;
        remove(handle);
        end(job, HttpError::make(HttpError::Code::TimedOut));
    }
}

// Until the nearest deadline (rounded up, so the wake comes at or just after it), at most the
// running interval; libcurl shortens the wait further for timers of its own. The manual clock
// stands still while the worker waits: moving it wakes the worker instead.
int HttpWorker::pollMilliseconds() const
{
    if (m_running.empty())
        return idlePollMilliseconds;
    auto wait = std::chrono::milliseconds(runningPollMilliseconds);
    if (RunLoop::main().usesManualClock())
        return static_cast<int>(wait.count());
    const Time time = now();
    for (auto& [handle, transfer] : m_running) {
        if (auto due = transfer.deadline.due())
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*due - time));
    }
    return static_cast<int>(std::max(wait, std::chrono::milliseconds(0)).count());
}

void HttpWorker::remove(CURL* handle)
{
    curl_multi_remove_handle(m_multi, handle);
    curl_easy_cleanup(handle);
    m_running.erase(handle);
}

void HttpWorker::end(const std::shared_ptr<HttpJob>& job, std::optional<HttpError> error)
{
    if (!job->finish(std::move(error)))
        return;
    // Run again on the next turn of the loop, where a cancel that came meanwhile still applies; the
    // new run's limits count from now.
    Added again { job, now() };
    {
        std::lock_guard lock(m_mutex);
        m_toAdd.push_back(std::move(again));
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::abandonAll(std::vector<Added> waiting)
{
    for (auto& [handle, transfer] : m_running) {
        curl_multi_remove_handle(m_multi, handle);
        curl_easy_cleanup(handle);
        transfer.job->abandon();
    }
    m_running.clear();
    for (auto& added : waiting)
        added.job->abandon();
}

} // namespace kit
