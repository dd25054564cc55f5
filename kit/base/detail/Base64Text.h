#pragma once

// Base64 of Data for the text formats (JSON, XML property lists), on kit::Base64's byte strings.

#include "kit/base/Base64.h"
#include "kit/base/Value.h"

#include <optional>
#include <string>

namespace kit::detail {

inline std::string encodeBase64(const kit::Data& data)
{
    return Base64::encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Strict: "=" padding required, white space skipped, anything else fails.
inline std::optional<kit::Data> decodeBase64(std::string_view text)
{
    auto bytes = Base64::decode(text);
    if (!bytes)
        return std::nullopt;
    return kit::Data(bytes->begin(), bytes->end());
}

} // namespace kit::detail
