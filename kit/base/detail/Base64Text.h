#pragma once

// Base64 of Data for JSON, on kit::Base64's byte strings.

#include "kit/base/Base64.h"
#include "kit/base/Value.h"

#include <string>

namespace kit::detail {

inline std::string encodeBase64(const kit::Data& data)
{
    return Base64::encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

} // namespace kit::detail
