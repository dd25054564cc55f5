#include "src/app/PushPayload.h"

#include "kit/base/Base64.h"
#include "kit/base/Text.h"
#include "src/app/AppDelegate.h"

#include <string>

namespace {

std::string withUnescapedQuotes(std::string text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"')
            continue;
        result += text[i];
    }
    return result;
}

} // namespace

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
    auto text = kit::Base64::decode(*encoded);
    if (!text || !kit::Text::isValidUtf8(*text))
        return empty;
    if (auto object = AppDelegate::dictionaryWithJsonString(*text))
        return *object;
    if (auto object = AppDelegate::dictionaryWithJsonString(withUnescapedQuotes(*text)))
        return *object;
    return empty;
}
