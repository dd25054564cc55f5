/*
 * Checks addresses and headers before libcurl sees them. Addresses are parsed with libcurl's URL
 * API and must use http or https and have a host. Header fields are filtered down to well-formed
 * ones that do not set the body's framing. Every handle gets fixed options for protocols,
 * redirects, TLS and connection reuse. normalizedWebUrl passes through checkUrl before it parses
 * for the normal form.
 */
#include "kit/net/HttpSafety.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace kit {

namespace {

// Passed as CURLOPT_MAXREDIRS: the eleventh redirect ends the exchange, and it is reported as
// TooManyRedirects.
constexpr long maximumRedirects = 10;
// Idle connections stay open this long for the next request to the same server.
constexpr long idleConnectionSeconds = 120;

struct ParsedUrl {
    std::string scheme;
    std::string normalized;
    bool hasHost { false };
};

// libcurl allocates the part, so it is copied and then released with curl_free; a missing part or
// a failure yields an empty string.
std::string urlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string result(text);
    curl_free(text);
    return result;
}

std::optional<ParsedUrl> parse(std::string_view text)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    // The parser reads a C string: an embedded NUL would hide the rest of the address.
    if (!url || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // CURLU_NON_SUPPORT_SCHEME lets any scheme parse, so checkUrl can report a non-web scheme as
    // UnsupportedUrl rather than InvalidUrl.
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    ParsedUrl parsed;
    parsed.scheme = urlPart(url.get(), CURLUPART_SCHEME);
    parsed.hasHost = !urlPart(url.get(), CURLUPART_HOST).empty();
    parsed.normalized = urlPart(url.get(), CURLUPART_URL);
    return parsed;
}

bool isWebScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https";
}

bool isTokenCharacter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The punctuation allowed in a token: "X-Id" passes, while "X Id" and "X:Id" fail because
    // space and colon are not in the set.
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isFramingHeader(std::string_view name)
{
    return equalsIgnoringCase(name, "Content-Length") || equalsIgnoringCase(name, "Transfer-Encoding");
}

} // namespace

std::optional<std::string> HttpSafety::normalizedWebUrl(std::string_view url)
{
    if (checkUrl(url))
        return std::nullopt;
    return parse(url)->normalized;
}

std::optional<HttpError> HttpSafety::checkUrl(std::string_view url)
{
    auto parsed = parse(url);
    if (!parsed)
        return HttpError::make(HttpError::Code::InvalidUrl);
    if (!isWebScheme(parsed->scheme))
        return HttpError::make(HttpError::Code::UnsupportedUrl);
    if (!parsed->hasHost)
        return HttpError::make(HttpError::Code::InvalidUrl);
    return std::nullopt;
}

bool HttpSafety::isHeaderName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return isTokenCharacter(c); });
}

bool HttpSafety::isHeaderValue(std::string_view value)
{
    // The explicit length of 3 keeps the NUL in the set; a plain literal would end at the NUL and
    // check only CR and LF.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::vector<std::string> HttpSafety::headerLines(const HttpHeaders& headers)
{
    std::vector<std::string> lines;
    for (auto& [name, value] : headers.fields()) {
        // A field that fails is skipped without any error, and the request still goes out without
        // it.
        if (!isHeaderName(name) || !isHeaderValue(value) || isFramingHeader(name))
            continue;
        // libcurl drops a header written "Name:" and sends an empty one written "Name;".
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    return lines;
}

void HttpSafety::applyDefaults(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Both the first address and every redirect target are limited to http and https, so a
    // server's Location header cannot move the handle to another scheme.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maximumRedirects);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN, idleConnectionSeconds);
}

} // namespace kit
