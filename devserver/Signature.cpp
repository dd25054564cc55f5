/*
 * Computes the signature a request should carry and compares it with the one sent; getUid signs
 * with Device, not Uid.
 */
#include "devserver/Signature.h"

#include "kit/base/Md5.h"

namespace devserver {

std::string Signature::expected(const ApiRequest& request)
{
    const auto& user = request.method() == "getUid" ? request.param("Device") : request.param("Uid");
    return kit::Md5::hex(request.method() + user + request.param("System"));
}

bool Signature::isValid(const ApiRequest& request)
{
    return request.has("Sign") && request.param("Sign") == expected(request);
}

} // namespace devserver
