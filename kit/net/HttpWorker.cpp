#include "kit/net/HttpWorker.h"

#include "kit/net/HttpJob.h"
#include "kit/net/HttpSafety.h"
#include "kit/net/ReachabilityMonitor.h"

#include <curl/curl.h>

#include <algorithm>

namespace kit {

namespace {

// The worker sleeps in the multi handle's poll; additions, cancels and shutdown wake it early.
constexpr int pollMilliseconds = 1000;

// libcurl is C: nothing may be thrown through it, and a callback that fails aborts the exchange.
size_t deliverBody(char* data, size_t size, size_t count, void* job) noexcept
{
    size_t length = size * count;
    try {
        return static_cast<HttpJob*>(job)->receiveBody({ data, length }) ? length : 0;
    } catch (...) {
        return 0;
    }
}

size_t deliverHeaderLine(char* data, size_t size, size_t count, void* job) noexcept
{
    size_t length = size * count;
    try {
        return static_cast<HttpJob*>(job)->receiveHeaderLine({ data, length }) ? length : 0;
    } catch (...) {
        return 0;
    }
}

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

HttpWorker& HttpWorker::shared()
{
    static HttpWorker worker;
    return worker;
}

HttpWorker::HttpWorker()
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    m_thread = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    abandonAll();
    curl_multi_cleanup(m_multi);
}

void HttpWorker::add(std::shared_ptr<HttpJob> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_toAdd.push_back(std::move(job));
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::cancel(const std::shared_ptr<HttpJob>& job)
{
    {
        std::lock_guard lock(m_mutex);
        auto waiting = std::find(m_toAdd.begin(), m_toAdd.end(), job);
        if (waiting != m_toAdd.end()) {
            m_toAdd.erase(waiting);
            return;
        }
        m_toCancel.push_back(job);
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::run()
{
    while (takeCommands()) {
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collectFinished();
        curl_multi_poll(m_multi, nullptr, 0, pollMilliseconds, nullptr);
    }
}

bool HttpWorker::takeCommands()
{
    std::vector<std::shared_ptr<HttpJob>> toAdd;
    std::vector<std::shared_ptr<HttpJob>> toCancel;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        toAdd.swap(m_toAdd);
        toCancel.swap(m_toCancel);
    }
    for (auto& job : toAdd)
        start(job);
    for (auto& job : toCancel) {
        auto running = std::find_if(m_running.begin(), m_running.end(), [&](auto& entry) { return entry.second == job; });
        if (running == m_running.end())
            continue;
        curl_multi_remove_handle(m_multi, running->first);
        curl_easy_cleanup(running->first);
        m_running.erase(running);
    }
    return true;
}

void HttpWorker::start(const std::shared_ptr<HttpJob>& job)
{
    CURL* handle = curl_easy_init();
    auto error = handle ? admissionError(*job) : HttpError::make(HttpError::Code::ConnectionLost);
    if (!error) {
        HttpSafety::applyDefaults(handle);
        curl_easy_setopt(handle, CURLOPT_URL, job->url().c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, deliverBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, deliverHeaderLine);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, job.get());
        error = job->configure(handle);
    }
    if (!error) {
        if (curl_multi_add_handle(m_multi, handle) == CURLM_OK) {
            m_running.emplace(handle, job);
            return;
        }
        error = HttpError::make(HttpError::Code::ConnectionLost);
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
        auto job = running->second;
        m_running.erase(running);
        curl_multi_remove_handle(m_multi, handle);
        curl_easy_cleanup(handle);
        end(job, code == CURLE_OK ? std::nullopt : std::optional(HttpError::fromCurl(code)));
    }
}

void HttpWorker::end(const std::shared_ptr<HttpJob>& job, std::optional<HttpError> error)
{
    if (!job->finish(std::move(error)))
        return;
    // Run again on the next turn of the loop, where a cancel that came meanwhile still applies.
    {
        std::lock_guard lock(m_mutex);
        m_toAdd.push_back(job);
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::abandonAll()
{
    for (auto& [handle, job] : m_running) {
        curl_multi_remove_handle(m_multi, handle);
        curl_easy_cleanup(handle);
        job->abandon();
    }
    m_running.clear();
    for (auto& job : m_toAdd)
        job->abandon();
    m_toAdd.clear();
}

} // namespace kit
