/*
 * Measures, checks and converts text. nextStep reads one character with detail::nextCodePoint and
 * reports its byte count, its UTF-16 unit count and whether it was well-formed; utf16Length,
 * utf16Prefix and isValidUtf8 each walk a text with it. decode maps a charset label to an iconv
 * name. When the label is empty, names UTF-8, or cannot be opened by iconv, the bytes are checked
 * as UTF-8 and returned as they are. Otherwise iconv converts them in 4096-byte chunks.
 * charsetFromContentType reads a charset label out of a header value, and format measures its
 * output before printing it.
 */
#include "kit/base/Text.h"

#include "kit/base/detail/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <memory>

namespace kit {

namespace {

// One character at the start of a text: {bytes, UTF-16 units}. A byte that does not begin a
// well-formed character stands alone, as its replacement character would.
struct Step {
    std::size_t bytes;
    std::size_t units;
    bool wellFormed;
};

Step nextStep(std::string_view text)
{
    std::size_t position = 0;
    char32_t code = detail::nextCodePoint(text, position);
    // A real U+FFFD takes three bytes; a malformed sequence comes back as U+FFFD after one.
    bool wellFormed = code != detail::replacementCharacter || position > 1;
    // A code point above U+FFFF counts 2 units: an emoji of 4 bytes gives {4, 2, true}, while a
    // lone bad byte gives {1, 1, false}.
    return { position, code > 0xFFFF ? 2u : 1u, wellFormed };
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trimmed(std::string_view text, std::string_view junk = " \t\r\n")
{
    auto first = text.find_first_not_of(junk);
    if (first == std::string_view::npos)
        return {};
    // The length runs from the first to the last non-junk byte inclusive: in "  ab " the first is
    // 2 and the last is 3, which gives "ab".
    return text.substr(first, text.find_last_not_of(junk) - first + 1);
}

// The name iconv should use for a declared charset.
std::string iconvName(std::string_view charset)
{
    // Quotes are trimmed as well, so a label of "\"GBK\"" becomes "gbk" and maps to GB18030.
    std::string name = lowered(trimmed(charset, " \t\r\n\"'"));
    // Pages labelled GB2312 or GBK routinely use the wider repertoire; decode as browsers do.
    if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936")
        return "GB18030";
    return name;
}

using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, decltype(&iconv_close)>;

std::optional<std::string> convert(iconv_t converter, std::string_view bytes)
{
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data()); // iconv's signature; it never writes the input
    std::size_t inLeft = bytes.size();
    bool flushing = false; // after the input, one call with none flushes a stateful decoder
    for (;;) {
        char* cursor = buffer;
        std::size_t outLeft = sizeof buffer;
        // After E2BIG, the loop calls again with the same flushing state, so a long input or a
        // long flush goes on into a fresh buffer.
        std::size_t result = flushing ? iconv(converter, nullptr, nullptr, &cursor, &outLeft)
                                      : iconv(converter, &in, &inLeft, &cursor, &outLeft);
        // Output is appended even when the call failed, because an E2BIG failure has still written
        // a full buffer that must be kept.
        out.append(buffer, static_cast<std::size_t>(cursor - buffer));
        if (result == static_cast<std::size_t>(-1)) {
            if (errno != E2BIG)
                return std::nullopt; // EILSEQ: not this charset; EINVAL: cut off mid-character
            continue;
        }
        if (flushing)
            return out;
        flushing = true;
    }
}

} // namespace

std::size_t Text::utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    while (!utf8.empty()) {
        Step step = nextStep(utf8);
        units += step.units;
        utf8.remove_prefix(step.bytes);
    }
    return units;
}

// Stops before a character that needs more units than remain. With 1 unit, "a" followed by an
// emoji gives "a": the emoji needs 2 units but 0 are left.
std::string_view Text::utf16Prefix(std::string_view utf8, std::size_t units)
{
    std::size_t bytes = 0;
    while (bytes < utf8.size()) {
        Step step = nextStep(utf8.substr(bytes));
        if (step.units > units)
            break;
        units -= step.units;
        bytes += step.bytes;
    }
    return utf8.substr(0, bytes);
}

bool Text::isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        Step step = nextStep(bytes);
        if (!step.wellFormed)
            return false;
        bytes.remove_prefix(step.bytes);
    }
    return true;
}

std::optional<std::string> Text::decode(std::string_view bytes, std::string_view charset)
{
    std::string name = iconvName(charset);
    bool utf8 = name.empty() || name == "utf-8" || name == "utf8";
    // The -1 sentinel lets the UTF-8 case share the path of a charset iconv cannot open, so both
    // are validated as UTF-8.
    iconv_t handle = utf8 ? reinterpret_cast<iconv_t>(-1) : iconv_open("UTF-8", name.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1))
        return isValidUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    // The handle is closed by iconv_close when the function returns.
    Converter converter(handle, &iconv_close);
    return convert(converter.get(), bytes);
}

std::string Text::charsetFromContentType(std::string_view contentType)
{
    // Each parameter starts after a ';'. In "text/html; Charset=\"GBK\"", the name trims and
    // lowers to "charset" and the value becomes "gbk".
    std::size_t start = contentType.find(';');
    while (start != std::string_view::npos) {
        std::size_t end = contentType.find(';', start + 1);
        std::string_view parameter = contentType.substr(start + 1,
            end == std::string_view::npos ? end : end - start - 1);
        std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && lowered(trimmed(parameter.substr(0, equals))) == "charset")
            return lowered(trimmed(trimmed(parameter.substr(equals + 1)), "\"'"));
        start = end;
    }
    return {};
}

std::string Text::format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string out = formatList(format, arguments);
    va_end(arguments);
    return out;
}

std::string Text::formatList(const char* format, va_list arguments)
{
    va_list measuring;
    // The list is copied for measuring because a va_list that vsnprintf has used cannot be used
    // again.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A negative length (an encoding error) and an empty result both give an empty string.
    if (length <= 0)
        return {};
    // One extra byte holds the terminating NUL that vsnprintf writes; the resize then drops it.
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, arguments);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace kit
