/*
 * Reads a push payload's type and decodes its params, falling back to an empty dictionary at each
 * failed step.
 */
#include "src/app/PushPayload.h"

#include "kit/base/Base64.h"
#include "kit/base/Text.h"
#include "src/api/ParamsText.h"

std::int64_t PushPayload::type(const kit::Value& userInfo)
{
    return userInfo["type"].integerValue();
}

kit::Value PushPayload::params(const kit::Value& userInfo)
{
    kit::Value empty { kit::Dictionary {} };
    auto encoded = userInfo["params"].asString();
    if (!encoded)
        return empty;
    // A missing string, bad Base64 or invalid UTF-8 each end in the empty dictionary.
    auto text = kit::Base64::decode(*encoded);
    if (!text || !kit::Text::isValidUtf8(*text))
        return empty;
    return ParamsText::object(*text).value_or(empty);
}
