#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// JSON text <-> Value. Numbers stay integers or reals as written; texts stay texts.
class Json {
public:
    // Parses UTF-8 JSON whose top level is an object or an array; anything else gives nothing.
    static std::optional<Value> parse(std::string_view text);
    // Writes a value as JSON (data as Base64 text).
    static std::string write(const Value& value, bool pretty = false);
};

} // namespace kit
