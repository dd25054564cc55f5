#pragma once

#include "kit/base/Value.h"

#include <cstdint>

// What a remote notification's payload says: its "type", which chooses the page, and the object its
// "params" describe, Base64 of UTF-8 JSON in which quotes may arrive escaped with a backslash.
class PushPayload {
public:
    PushPayload() = delete;

    // "type" read as an integer (a number or a numeric text); 0 when missing or not a number.
    static std::int64_t type(const kit::Value& userInfo);

    // The decoded object (read as ParamsText reads it); an empty dictionary when "params" is
    // missing, is not Base64 of UTF-8, or holds no JSON object.
    static kit::Value params(const kit::Value& userInfo);
};
