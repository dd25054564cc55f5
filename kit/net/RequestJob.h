#pragma once

#include "kit/net/HttpJob.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/HttpResult.h"
#include "kit/net/ResponseHeadReader.h"

#include <functional>
#include <memory>

struct curl_slist;

namespace kit {

// An exchange whose body is gathered in memory and judged by the request's acceptance rules.
class RequestJob final : public HttpJob {
public:
    // Called once, on the worker thread, with the outcome.
    using Delivery = std::function<void(HttpResult)>;

    RequestJob(HttpRequest request, Delivery deliver, std::function<void()> onAbandon = {});

    std::string url() const override { return m_request.url; }
    HttpTimeLimits timeLimits() const override;
    std::optional<HttpError> configure(CURL* handle) override;
    bool receiveHeaderLine(std::string_view line) override;
    BodyIntake receiveBody(std::string_view bytes) override;
    bool finish(std::optional<HttpError> error) override;
    void abandon() override;

private:
    HttpRequest m_request;
    Delivery m_deliver;
    std::function<void()> m_onAbandon;
    ResponseHeadReader m_head;
    std::string m_body;
    bool m_tooLarge { false };
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> m_headerList;
};

} // namespace kit
