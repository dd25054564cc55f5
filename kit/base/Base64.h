#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Base64 with the standard alphabet (RFC 4648). Byte strings are carried in std::string.
class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // The same, appended to `out` (no text of its own: long data written line by line).
    static void appendEncoded(std::string& out, std::string_view bytes);
    // Strict: white space is skipped; "=" padding is required; any other character outside the
    // alphabet, a misplaced "=" or a length that is not a whole number of quads fails.
    static std::optional<std::string> decode(std::string_view text);
    // The same, decoded onto the end of `out` (a property list's data, straight from its text). False
    // when the text fails; `out` then holds whatever came before the fault.
    static bool decodeAppending(std::string_view text, std::vector<std::uint8_t>& out);
};

} // namespace kit
