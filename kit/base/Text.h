#pragma once

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Text rules: lengths counted in UTF-16 code units, the app's unit for a text's characters, UTF-8
// checks, decoding of bodies in a declared charset, and printf-style formatting.
class Text {
public:
    // UTF-16 code units of a UTF-8 text: a character outside the Basic Multilingual Plane counts
    // 2. A byte that is not valid UTF-8 counts 1, as its replacement character would.
    static std::size_t utf16Length(std::string_view utf8);
    // The leading part of a UTF-8 text that holds at most `units` UTF-16 code units, never
    // splitting a character. `utf16Prefix(url, 21) == prefix` compares a URL's first 21 characters.
    static std::string_view utf16Prefix(std::string_view utf8, std::size_t units);

    // Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool isValidUtf8(std::string_view bytes);

    // Decodes a body in `charset` (any name iconv knows, case-insensitive; "gb2312" and "gbk" read
    // as GB18030, their superset) into UTF-8. No charset, or one nobody knows, means UTF-8.
    // Nothing when the bytes do not decode.
    static std::optional<std::string> decode(std::string_view bytes, std::string_view charset);
    // The charset parameter of a Content-Type value, lower-cased and unquoted; empty when none.
    static std::string charsetFromContentType(std::string_view contentType);

    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatList(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
};

} // namespace kit
