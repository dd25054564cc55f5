#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string_view>

// The JSON object a server "Params" text carries (a push's "params", a home section's or a banner's
// "Params"), whose quotes may arrive escaped with a backslash.
class ParamsText {
public:
    ParamsText() = delete;

    // The object; nothing when the text holds none. The text is parsed as it arrives first; only
    // when that fails are backslash-quote pairs turned into plain quotes and the text parsed again,
    // since turning them blindly would break a valid text that carries escaped quotes inside its
    // strings.
    static std::optional<kit::Value> object(std::string_view text);
};
