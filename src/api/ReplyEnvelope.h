#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>
#include <string_view>

// Judges an API reply that the HTTP client accepted: decrypts the body, parses the JSON object and
// reads "IsPost". Anything that does not decrypt, decode or parse to an object is a failure without
// a message; a wrong kind anywhere counts as missing.
class ReplyEnvelope {
public:
    struct Outcome {
        bool isPost { false };
        // The whole reply object on success, null otherwise.
        kit::Value reply;
        // The reply's "Error" text on failure, when it has one.
        std::optional<std::string> error;
    };

    // `bodyText` is nothing when the body did not decode in its character set.
    static Outcome judge(const std::optional<std::string>& bodyText);

    // The JSON object a text holds; nothing for a missing text, invalid JSON or another top level.
    static std::optional<kit::Value> objectFromJson(const std::optional<std::string>& text);
};
