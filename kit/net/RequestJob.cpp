/*
 * Adapts an HttpRequest to the worker's job interface. configure() sets up the libcurl handle,
 * header lines feed a ResponseHeadReader, body bytes gather in memory up to the request's size
 * limit, and finish() builds one HttpResult for the delivery callback.
 */
#include "kit/net/RequestJob.h"

#include "kit/net/HttpSafety.h"

#include <curl/curl.h>

#include <algorithm>

namespace kit {

namespace {

constexpr const char* defaultUserAgent = "NurriVideo/1.0 (Linux)";

} // namespace

RequestJob::RequestJob(HttpRequest request, Delivery deliver, std::function<void()> onAbandon)
    : m_request(std::move(request))
    , m_deliver(std::move(deliver))
    , m_onAbandon(std::move(onAbandon))
    , m_headerList(nullptr, curl_slist_free_all)
{
}

HttpTimeLimits RequestJob::timeLimits() const
{
    return { .whole = HttpTimeLimits::fromSeconds(m_request.timeout), .idle = std::nullopt };
}

std::optional<HttpError> RequestJob::configure(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_USERAGENT, defaultUserAgent);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl refuses a response whose announced size exceeds this; receiveBody() enforces the
    // same limit on the bytes as they arrive.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_request.maximumBodySize));

    auto lines = HttpSafety::headerLines(m_request.headers);
    if (m_request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // The size is set before the copy so that libcurl copies exactly that many bytes, zero
        // bytes included, instead of stopping at the first zero byte.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, m_request.body.c_str());
        // No "Expect: 100-continue" round trip before larger bodies.
        lines.push_back("Expect:");
    }
    for (auto& line : lines) {
        curl_slist* extended = curl_slist_append(m_headerList.get(), line.c_str());
        if (!extended)
            return HttpError::make(HttpError::Code::ConnectionLost);
        // The appended list owns the old nodes (it is the old head unless the list was empty).
        static_cast<void>(m_headerList.release());
        m_headerList.reset(extended);
    }
    // libcurl keeps only the pointer, so the list stays owned by this job for as long as the
    // handle may use it.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_headerList.get());
    return std::nullopt;
}

bool RequestJob::receiveHeaderLine(std::string_view line)
{
    m_head.feed(line);
    return true;
}

HttpJob::BodyIntake RequestJob::receiveBody(std::string_view bytes)
{
    // With a limit of 1000 and 900 bytes held, a 200-byte piece makes 1100, so it is refused and
    // the result is marked too large.
    if (m_body.size() + bytes.size() > m_request.maximumBodySize) {
        m_tooLarge = true;
        return BodyIntake::Refused;
    }
    m_body.append(bytes);
    return BodyIntake::Taken;
}

bool RequestJob::finish(std::optional<HttpError> error)
{
    HttpResult result;
    result.response.status = m_head.status();
    result.response.reasonPhrase = m_head.reasonPhrase();
    result.response.headers = m_head.headers();
    result.response.body = std::move(m_body);
    // Too large outranks any transport error, and the acceptance rules judge only an exchange with
    // no error so far.
    if (m_tooLarge)
        error = HttpError::make(HttpError::Code::ResponseTooLarge);
    if (!error)
        error = m_request.acceptance.judge(result.response);
    result.error = std::move(error);
    m_deliver(std::move(result));
    return false;
}

void RequestJob::abandon()
{
    if (m_onAbandon)
        m_onAbandon();
}

} // namespace kit
