#pragma once

#include "kit/net/HttpError.h"
#include "kit/net/HttpHeaders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef void CURL;

namespace kit {

// The rules every address and header the app sends must pass. Addresses and header sets often
// come from a server's reply, so only web addresses leave the app, on redirects too, and no
// header can smuggle in another one.
class HttpSafety {
public:
    // The address in the parser's normal form when it is a well-formed http or https URL with a
    // host; nothing otherwise. The normal form always begins with the scheme.
    static std::optional<std::string> normalizedWebUrl(std::string_view url);
    // Why an address may not be fetched: InvalidUrl or UnsupportedUrl; nothing when it may.
    static std::optional<HttpError> checkUrl(std::string_view url);

    // RFC 9110 token.
    static bool isHeaderName(std::string_view name);
    // No CR, LF or NUL.
    static bool isHeaderValue(std::string_view value);
    // "Name: value" lines of the fields that pass, in order. The body's framing belongs to the
    // client, so Content-Length and Transfer-Encoding are dropped too.
    static std::vector<std::string> headerLines(const HttpHeaders& headers);

    // Protocols (http and https, on redirects too), redirect limit, TLS verification, no signals.
    static void applyDefaults(CURL* handle);
};

} // namespace kit
