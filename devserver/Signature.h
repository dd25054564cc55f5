#pragma once

#include "devserver/ApiRequest.h"

#include <string>

namespace devserver {

// The request signature: MD5 of the Method, the user id ("getUid": the device) and the system
// joined with nothing between them. No secret takes part.
class Signature {
public:
    static std::string expected(const ApiRequest& request);
    static bool isValid(const ApiRequest& request);
};

} // namespace devserver
