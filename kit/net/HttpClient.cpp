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
    auto deliver = [completion = std::move(completion)](HttpResult result) {
        RunLoop::main().post([completion, result = std::move(result)] {
            if (completion)
                completion(result);
        });
    };
    m_worker.add(std::make_shared<RequestJob>(std::move(request), std::move(deliver)));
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
