#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kit {

class Md5 {
public:
    // MD5 of the text's bytes up to, not including, the first NUL, as 32 lower-case hex digits.
    static std::string hex(std::string_view text);
    // MD5 of all the bytes, NULs included (a digest of binary data).
    static std::string hexOfBytes(std::span<const std::uint8_t> bytes);
};

} // namespace kit
