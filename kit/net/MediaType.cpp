/*
 * Splits a Content-Type value at semicolons. The part before the first semicolon is trimmed and
 * lower-cased into the MIME type, and each later parameter is scanned for a charset, whose value
 * is trimmed and then stripped of one pair of surrounding quotes.
 */
#include "kit/net/MediaType.h"

#include "kit/net/HttpHeaders.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

std::string_view trimmed(std::string_view text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowercased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

MediaType MediaType::parse(std::string_view contentType)
{
    MediaType result;
    auto semicolon = contentType.find(';');
    // With no semicolon, substr(0, npos) takes the whole value, so an empty value leaves an empty
    // MIME type.
    result.m_mimeType = lowercased(trimmed(contentType.substr(0, semicolon)));

    while (semicolon != std::string_view::npos) {
        contentType.remove_prefix(semicolon + 1);
        semicolon = contentType.find(';');
        auto parameter = contentType.substr(0, semicolon);
        auto equals = parameter.find('=');
        if (equals == std::string_view::npos)
            continue;
        // The first charset wins and keeps its case: in 'text/HTML; charset="UTF-8"; charset=x'
        // the charset is UTF-8.
        if (equalsIgnoringCase(trimmed(parameter.substr(0, equals)), "charset") && result.m_charset.empty())
            result.m_charset = unquoted(trimmed(parameter.substr(equals + 1)));
    }
    return result;
}

} // namespace kit
