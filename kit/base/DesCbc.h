#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Single DES in CBC mode with PKCS#7 padding: the reply cipher. Key and initialisation vector
// are 8-byte strings; anything else fails.
class DesCbc {
public:
    static constexpr std::size_t BlockSize = 8;

    // Nothing on a wrong key or IV size, an empty cipher text, a length that is not a multiple of
    // 8, or bad padding.
    static std::optional<std::string> decrypt(std::string_view cipherText, std::string_view key, std::string_view iv);
    // Nothing only on a wrong key or IV size.
    static std::optional<std::string> encrypt(std::string_view plainText, std::string_view key, std::string_view iv);
};

} // namespace kit
