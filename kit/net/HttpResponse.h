#pragma once

#include "kit/net/HttpHeaders.h"

#include <string>

namespace kit {

// The final answer of an exchange (redirect hops are not kept). The body is the raw bytes as they
// arrived, after any content coding was undone; decoding its text is the caller's job (kit::Text
// with charset()).
struct HttpResponse {
    long status { 0 };
    std::string reasonPhrase;
    HttpHeaders headers;
    std::string body;

    std::string contentType() const { return headers.value("Content-Type").value_or(""); }
    // Lower-case MIME type without parameters ("text/html").
    std::string mimeType() const;
    // The charset parameter of the content type, lower-cased; empty when absent.
    std::string charset() const;
};

} // namespace kit
