/*
 * Looks up a form key and answers a missing one with a shared empty string.
 */
#include "devserver/ApiRequest.h"

namespace devserver {

const std::string& ApiRequest::param(std::string_view key) const
{
    static const std::string empty;
    auto it = params.find(key);
    return it == params.end() ? empty : it->second;
}

} // namespace devserver
