#include "kit/base/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kit {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::int8_t Invalid = -1;
constexpr std::int8_t Space = -2;
constexpr std::int8_t Padding = -3;

constexpr std::array<std::int8_t, 256> makeTable()
{
    std::array<std::int8_t, 256> table {};
    table.fill(Invalid);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    for (unsigned char c : { ' ', '\t', '\n', '\r', '\f', '\v' })
        table[c] = Space;
    table['='] = Padding;
    return table;
}

constexpr auto table = makeTable();

} // namespace

std::string Base64::encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    appendEncoded(out, bytes);
    return out;
}

void Base64::appendEncoded(std::string& out, std::string_view bytes)
{
    // Encoded a block at a time into a buffer on the stack: the text is appended, never zeroed first.
    constexpr std::size_t blockBytes = 192;
    char block[blockBytes / 3 * 4];
    for (std::size_t from = 0; from < bytes.size(); from += blockBytes) {
        std::string_view part = bytes.substr(from, blockBytes);
        char* to = block;
        for (std::size_t i = 0; i < part.size(); i += 3) {
            std::size_t count = std::min<std::size_t>(3, part.size() - i);
            std::uint32_t group = 0;
            for (std::size_t k = 0; k < 3; ++k)
                group = group << 8 | (k < count ? static_cast<unsigned char>(part[i + k]) : 0);
            for (std::size_t k = 0; k < 4; ++k)
                *to++ = k <= count ? alphabet[(group >> (18 - 6 * k)) & 0x3f] : '=';
        }
        out.append(block, static_cast<std::size_t>(to - block));
    }
}

std::optional<std::string> Base64::decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int filled = 0;  // sextets in the current quad, padding included
    int padding = 0; // "=" seen; only more "=" and white space may follow
    for (unsigned char c : text) {
        std::int8_t sextet = table[c];
        if (sextet == Space)
            continue;
        if (sextet == Invalid)
            return std::nullopt;
        if (sextet == Padding) {
            // "=" may only fill the last one or two places of a quad.
            if (filled < 2)
                return std::nullopt;
            ++padding;
        } else if (padding) {
            return std::nullopt;
        }
        group = group << 6 | (sextet == Padding ? 0 : static_cast<std::uint32_t>(sextet));
        if (++filled < 4)
            continue;
        int bytes = 3 - padding;
        for (int k = 0; k < bytes; ++k)
            out += static_cast<char>((group >> (16 - 8 * k)) & 0xff);
        group = 0;
        filled = 0;
        if (padding) // the quad with padding must be the last one
            padding = 4;
    }
    if (filled != 0)
        return std::nullopt;
    return out;
}

} // namespace kit
