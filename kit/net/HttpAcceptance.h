#pragma once

#include "kit/net/HttpError.h"
#include "kit/net/HttpResponse.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

// Which responses a request accepts: a status range and, when given, a set of MIME types compared
// without their parameters ("text/plain; charset=utf-8" is "text/plain"). A response with an empty
// body is never rejected for its type. A bad status wins over a bad type.
struct HttpAcceptance {
    long minimumStatus { 200 };
    long maximumStatus { 299 };
    // Empty accepts every type.
    std::vector<std::string> contentTypes;

    std::optional<HttpError> judge(const HttpResponse& response) const;
};

} // namespace kit
