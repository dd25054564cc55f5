#pragma once

#include <string>
#include <string_view>

namespace kit {

class Md5 {
public:
    // MD5 of the text's bytes up to, not including, the first NUL, as 32 lower-case hex digits.
    static std::string hex(std::string_view text);
};

} // namespace kit
