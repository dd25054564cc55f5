/*
 * Serves the API's POST routes. Each call's form becomes an ApiRequest, which is logged along with
 * any failure rule found for its endpoint and Method. The call then either acts out that failure
 * or is answered by the dispatcher. The reply is encoded and sent as a body of known length. The
 * route lambda holds a shared pointer to this object, so the object lives as long as the server
 * keeps the route.
 */
#include "devserver/ApiRoutes.h"

#include "devserver/Reply.h"
#include "devserver/Signature.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

constexpr const char* ReplyType = "text/plain";

// The body goes out as it is, never compressed: httplib compresses a text body with brotli at its
// slowest setting (seconds a megabyte), and a reply with a long list would outlast the app's
// time-out. A provider of known length is the one kind of body httplib leaves alone.
void setUncompressed(httplib::Response& response, std::string body, const char* type)
{
    // The provider lambda shares ownership of the body, so the body outlives handle until httplib
    // has read it.
    auto shared = std::make_shared<const std::string>(std::move(body));
    response.set_content_provider(shared->size(), type,
        [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // A read at or past the end returns false. Otherwise only the remaining bytes are
            // written: offset 4 into a 10-byte body with length 8 writes 6.
            return offset < shared->size()
                && sink.write(shared->data() + offset, std::min(length, shared->size() - offset));
        });
}

kit::Value logEntry(const ApiRequest& request, const std::optional<FailureRule>& failure, double now)
{
    kit::Value entry;
    entry.set("Kind", "api");
    entry.set("Time", now);
    entry.set("Endpoint", request.endpoint);
    entry.set("Method", request.method());
    kit::Value params = kit::Dictionary {};
    for (const auto& [key, value] : request.params)
        params.set(key, value);
    entry.set("Params", std::move(params));
    entry.set("SignValid", Signature::isValid(request));
    if (failure)
        entry.set("Failure", failure->describe());
    return entry;
}

} // namespace

std::shared_ptr<ApiRoutes> ApiRoutes::create(Parts parts)
{
    return std::shared_ptr<ApiRoutes>(new ApiRoutes(std::move(parts)));
}

void ApiRoutes::install(httplib::Server& server)
{
    // Works only on an object owned by a shared_ptr, which create ensures.
    auto self = shared_from_this();
    server.Post(R"(/API/(user|recommend|class|other|zhibo))",
        [self](const httplib::Request& request, httplib::Response& response) {
            self->handle(request.matches[1], request, response);
        });
}

void ApiRoutes::handle(const std::string& endpoint, const httplib::Request& http, httplib::Response& response) const
{
    ApiRequest request { endpoint, {} };
    for (const auto& [key, value] : http.params)
        request.params.emplace(key, value);
    // The rule is fetched once, before logging, so the log entry names the same rule that the code
    // below acts out.
    auto failure = m_parts.failures->take(endpoint, request.method());
    m_parts.log->add(logEntry(request, failure, m_parts.clock->now()));
    if (m_parts.onCall)
        m_parts.onCall(endpoint + " " + request.method() + (failure ? " [" + failure->describe() + "]" : ""));

    using Mode = FailureRule::Mode;
    auto mode = failure ? std::optional(failure->mode) : std::nullopt;
    // Hang blocks on the gate and then answers 503 with no body.
    if (mode == Mode::Hang) {
        m_parts.gate->wait();
        response.status = 503;
        return;
    }
    // Delay only holds the request for the rule's seconds, and the request then goes on to the
    // dispatcher like any other.
    if (mode == Mode::Delay)
        m_parts.gate->waitFor(failure->seconds);
    if (mode == Mode::Status500) {
        response.status = 500;
        response.set_content("Internal Server Error", ReplyType);
        return;
    }
    if (mode == Mode::Garbage) {
        response.set_content("%% 这不是密文 %%", ReplyType);
        return;
    }
    if (mode == Mode::NotJson) {
        response.set_content(m_parts.encoder.encodeText("<html>not json</html>"), ReplyType);
        return;
    }
    // Error and Refuse send the rule's text in a refusal envelope, so no handler runs. Html is
    // dispatched as usual but is labelled text/html.
    auto reply = mode == Mode::Error || mode == Mode::Refuse ? Reply::refused(failure->text)
                                                             : m_parts.dispatcher->dispatch(request);
    setUncompressed(response, m_parts.encoder.encode(reply), mode == Mode::Html ? "text/html" : ReplyType);
}

} // namespace devserver
