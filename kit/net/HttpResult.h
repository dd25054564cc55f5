#pragma once

#include "kit/net/HttpError.h"
#include "kit/net/HttpResponse.h"

#include <optional>

namespace kit {

// What a request ends with: the response (as far as one arrived) and, when the exchange or the
// request's acceptance rules failed, the error.
struct HttpResult {
    HttpResponse response;
    std::optional<HttpError> error;

    bool succeeded() const { return !error.has_value(); }
};

} // namespace kit
