#include "kit/net/HttpClient.h"

#include "kit/base/RunLoop.h"
#include "kit/net/RequestJob.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

namespace kit {

HttpClient::HttpClient(HttpWorker& worker)
    : m_worker(worker.link())
{
}

struct HttpClient::Sent::State {
    std::mutex mutex;
    Completion completion;
    std::atomic<bool> cancelled { false };
    std::shared_ptr<HttpWorker::Link> worker;
    std::weak_ptr<HttpJob> job;

    // The completion, once: whoever ends the request first (delivery, abandonment or cancel) has it.
    Completion take()
    {
        std::lock_guard lock(mutex);
        return std::move(completion);
    }
};

HttpClient::Sent HttpClient::send(HttpRequest request, Completion completion) const
{
    // The completion (which may hold a page) moves on into the main-thread post instead of being
    // copied, so the worker never holds its last reference; an abandoned or cancelled request's
    // completion is let go on the main thread too, uncalled.
    auto state = std::make_shared<Sent::State>();
    state->completion = std::move(completion);
    state->worker = m_worker;
    auto deliver = [state](HttpResult result) {
        RunLoop::main().post([state, completion = state->take(), result = std::move(result)] {
            if (completion && !state->cancelled)
                completion(result);
        });
    };
    auto abandoned = [state] { RunLoop::main().post([dropped = state->take()] {}); };
    auto job = std::make_shared<RequestJob>(std::move(request), std::move(deliver), std::move(abandoned));
    state->job = job;
    m_worker->add(std::move(job));
    Sent sent;
    sent.m_state = std::move(state);
    return sent;
}

void HttpClient::Sent::cancel() const
{
    if (!m_state || m_state->cancelled.exchange(true))
        return;
    RunLoop::main().post([dropped = m_state->take()] {});
    if (auto job = m_state->job.lock())
        m_state->worker->cancel(job);
}

HttpResult HttpClient::fetch(HttpRequest request) const
{
    auto promise = std::make_shared<std::promise<HttpResult>>();
    auto future = promise->get_future();
    auto deliver = [promise](HttpResult result) { promise->set_value(std::move(result)); };
    auto abandoned = [promise] {
        HttpResult result;
        result.error = HttpError::make(HttpError::Code::Cancelled);
        promise->set_value(std::move(result));
    };
    m_worker->add(std::make_shared<RequestJob>(std::move(request), std::move(deliver), std::move(abandoned)));
    return future.get();
}

} // namespace kit
