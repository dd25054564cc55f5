/*
 * Builds GET and form POST requests and percent-encodes form fields byte by byte, so keys and
 * values may hold any bytes, UTF-8 included.
 */
#include "kit/net/HttpRequest.h"

namespace kit {

namespace {

bool isLeftAsIs(unsigned char c)
{
    // "/" and "?" pass through alongside the unreserved characters; a space is escaped as %20,
    // never written as "+".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/' || c == '?';
}

void appendEscaped(std::string& out, const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (isLeftAsIs(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        // High nibble, then low nibble, in upper case: a space (0x20) becomes %20 and the byte
        // 0xE4 becomes %E4.
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
}

} // namespace

HttpRequest HttpRequest::get(std::string url, HttpHeaders headers)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    return request;
}

HttpRequest HttpRequest::formPost(std::string url, const FormFields& fields)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = formEncode(fields);
    return request;
}

std::string HttpRequest::formEncode(const FormFields& fields)
{
    std::string encoded;
    for (auto& [key, value] : fields) {
        // The "&" goes only between pairs: no fields give an empty body, and the single field a=1
        // gives "a=1".
        if (!encoded.empty())
            encoded += '&';
        appendEscaped(encoded, key);
        encoded += '=';
        appendEscaped(encoded, value);
    }
    return encoded;
}

} // namespace kit
