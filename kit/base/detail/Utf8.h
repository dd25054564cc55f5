#pragma once

// UTF-8 code points for the property-list readers and writers. Private to kit_base.

#include <cstddef>
#include <string>
#include <string_view>

namespace kit::detail {

constexpr char32_t replacementCharacter = 0xFFFD;

// The code point at `position`, which is moved past it. A malformed sequence (bad lead or
// continuation byte, overlong form, surrogate, beyond U+10FFFF) gives U+FFFD and moves one byte.
inline char32_t nextCodePoint(std::string_view text, std::size_t& position)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || position + length > text.size()) {
        ++position;
        return replacementCharacter;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char continuation = byte(position + i);
        if ((continuation & 0xC0) != 0x80) {
            ++position;
            return replacementCharacter;
        }
        code = (code << 6) | (continuation & 0x3F);
    }
    static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++position;
        return replacementCharacter;
    }
    position += length;
    return code;
}

inline void appendUtf8(std::string& out, char32_t code)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = replacementCharacter;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace kit::detail
