#pragma once

// Base64 for the data of the text formats (JSON, XML property lists). Private to kit_base:
// only its sources may include this, as they alone link OpenSSL.

#include "kit/base/Value.h"

#include <openssl/evp.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace kit::detail {

inline std::string encodeBase64(const kit::Data& data)
{
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), int(data.size()));
    text.resize(written < 0 ? 0 : std::size_t(written));
    return text;
}

// RFC 4648 with "=" padding; white space anywhere is skipped, anything else fails.
inline std::optional<kit::Data> decodeBase64(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
            continue;
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Padding may only close the text.
        if (!alphabet && c != '=')
            return std::nullopt;
        if (alphabet && !compact.empty() && compact.back() == '=')
            return std::nullopt;
        compact += c;
    }
    std::size_t padding = compact.size() - std::min(compact.size(), compact.find_last_not_of('=') + 1);
    if (compact.size() % 4 != 0 || padding > 2)
        return std::nullopt;
    kit::Data data(compact.size() / 4 * 3);
    int decoded = EVP_DecodeBlock(data.data(), reinterpret_cast<const unsigned char*>(compact.data()), int(compact.size()));
    if (decoded < 0 || std::size_t(decoded) < padding)
        return std::nullopt;
    data.resize(std::size_t(decoded) - padding);
    return data;
}

} // namespace kit::detail
