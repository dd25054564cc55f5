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

namespace {

// Decodes `text` onto the end of `out` (a std::string or a byte vector): false when it is not strict
// Base64. The bytes go through a block on the stack, so `out` grows a block at a time.
template<typename Bytes>
bool decodeOnto(std::string_view text, Bytes& out)
{
    unsigned char block[768];
    std::size_t used = 0;
    auto flushBlock = [&] {
        out.insert(out.end(), block, block + used);
        used = 0;
    };
    std::uint32_t group = 0;
    int filled = 0;  // sextets in the current quad, padding included
    int padding = 0; // "=" seen; only more "=" and white space may follow
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        if (used + 3 > sizeof block)
            flushBlock();
        // Most of a long text is whole quads of the alphabet: four at once.
        if (filled == 0 && padding == 0 && end - at >= 4) {
            // The table holds numbers, not characters: a negative one marks what is not a sextet.
            // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c)
            const int a = table[at[0]], b = table[at[1]], c = table[at[2]], d = table[at[3]];
            if ((a | b | c | d) >= 0) {
                const auto quad = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
                block[used++] = static_cast<unsigned char>(quad >> 16);
                block[used++] = static_cast<unsigned char>(quad >> 8);
                block[used++] = static_cast<unsigned char>(quad);
                at += 4;
                continue;
            }
        }
        std::int8_t sextet = table[*at++];
        if (sextet == Space)
            continue;
        if (sextet == Invalid)
            return false;
        if (sextet == Padding) {
            // "=" may only fill the last one or two places of a quad.
            if (filled < 2)
                return false;
            ++padding;
        } else if (padding) {
            return false;
        }
        group = group << 6 | (sextet == Padding ? 0 : static_cast<std::uint32_t>(sextet));
        if (++filled < 4)
            continue;
        int bytes = 3 - padding;
        for (int k = 0; k < bytes; ++k)
            block[used++] = static_cast<unsigned char>((group >> (16 - 8 * k)) & 0xff);
        group = 0;
        filled = 0;
        if (padding) // the quad with padding must be the last one
            padding = 4;
    }
    flushBlock();
    return filled == 0;
}

} // namespace

std::optional<std::string> Base64::decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    if (!decodeOnto(text, out))
        return std::nullopt;
    return out;
}

bool Base64::decodeAppending(std::string_view text, std::vector<std::uint8_t>& out)
{
    out.reserve(out.size() + text.size() / 4 * 3);
    return decodeOnto(text, out);
}

} // namespace kit
