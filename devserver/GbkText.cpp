/*
 * Converts UTF-8 text to GBK bytes with iconv, opening a fresh converter for each call.
 */
#include "devserver/GbkText.h"

#include <iconv.h>
#include <vector>

namespace devserver {

std::optional<std::string> GbkText::encode(std::string_view utf8)
{
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string input(utf8);
    // GBK uses at most two bytes for a character that takes at least one byte in UTF-8, so twice
    // the input length always has room.
    std::vector<char> output(input.size() * 2 + 16);
    // The input is copied because iconv takes non-const pointers.
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    auto converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    return std::string(output.data(), output.size() - outLeft);
}

} // namespace devserver
