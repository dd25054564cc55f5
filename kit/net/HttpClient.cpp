#include "kit/net/HttpClient.h"

#include "kit/base/RunLoop.h"
#include "kit/net/RequestJob.h"

#include <future>
#include <memory>

namespace kit {

HttpClient::HttpClient(HttpWorker& worker)
    : m_worker(worker)
{
}

void HttpClient::send(HttpRequest request, Completion completion) const
{
    // The completion (which may hold a page) moves on into the main-thread post instead of being
    // copied, so the worker never holds its last reference; an abandoned request's completion is
    // let go on the main thread too, uncalled.
    auto held = std::make_shared<Completion>(std::move(completion));
    auto deliver = [held](HttpResult result) {
        RunLoop::main().post([completion = std::move(*held), result = std::move(result)] {
            if (completion)
                completion(result);
        });
    };
    auto abandoned = [held] { RunLoop::main().post([dropped = std::move(*held)] { }); };
    m_worker.add(std::make_shared<RequestJob>(std::move(request), std::move(deliver), std::move(abandoned)));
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
    m_worker.add(std::make_shared<RequestJob>(std::move(request), std::move(deliver), std::move(abandoned)));
    return future.get();
}

} // namespace kit
