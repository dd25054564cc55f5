#pragma once

#include "kit/net/HttpAcceptance.h"
#include "kit/net/HttpHeaders.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// One request with all of its own settings, so no request's settings reach another.
struct HttpRequest {
    enum class Method { Get, Post };
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    Method method { Method::Get };
    std::string url;
    // Sent in order. Fields whose name is not a token or whose value holds CR, LF or NUL are
    // dropped before sending.
    HttpHeaders headers;
    std::string body;
    // The longest the whole exchange may take, in seconds.
    double timeout { 60 };
    // Bodies past this size fail with ResponseTooLarge.
    std::size_t maximumBodySize { 16 * 1024 * 1024 };
    HttpAcceptance acceptance;

    static HttpRequest get(std::string url, HttpHeaders headers = {});
    // A form POST: "application/x-www-form-urlencoded", the fields in the given order.
    static HttpRequest formPost(std::string url, const FormFields& fields);
    // key=value pairs joined by "&"; every byte but ASCII letters, digits and "-._~/?" is
    // percent-escaped from its UTF-8 bytes.
    static std::string formEncode(const FormFields& fields);
};

} // namespace kit
