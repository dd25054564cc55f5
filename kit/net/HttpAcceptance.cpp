/*
 * Checks a response against a request's acceptance rules and returns the error to report, or
 * nothing when it passes; the status is checked before the type.
 */
#include "kit/net/HttpAcceptance.h"

#include "kit/net/HttpHeaders.h"

#include <algorithm>

namespace kit {

std::optional<HttpError> HttpAcceptance::judge(const HttpResponse& response) const
{
    // Both bounds are inclusive: with the defaults, 299 passes and 300 fails.
    if (response.status < minimumStatus || response.status > maximumStatus)
        return HttpError::unacceptableStatus(response.status, response.reasonPhrase);

    if (contentTypes.empty() || response.body.empty())
        return std::nullopt;
    // mimeType() is already lower-cased and free of parameters, so each listed type is compared
    // ignoring case.
    auto mimeType = response.mimeType();
    bool accepted = std::any_of(contentTypes.begin(), contentTypes.end(),
        [&](const std::string& type) { return equalsIgnoringCase(type, mimeType); });
    if (accepted)
        return std::nullopt;
    return HttpError::unacceptableContentType(mimeType);
}

} // namespace kit
