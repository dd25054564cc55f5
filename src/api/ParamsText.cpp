/*
 * Parses a server "Params" text into a JSON object, retrying once with backslash-quote pairs
 * collapsed into plain quotes.
 */
#include "src/api/ParamsText.h"

#include "src/api/ReplyEnvelope.h"

#include <string>

namespace {

std::string withUnescapedQuotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before a quote is dropped; a trailing backslash, or one before
        // any other character, stays.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"')
            continue;
        result += text[i];
    }
    return result;
}

} // namespace

std::optional<kit::Value> ParamsText::object(std::string_view text)
{
    if (auto object = ReplyEnvelope::objectFromJson(std::string(text)))
        return object;
    return ReplyEnvelope::objectFromJson(withUnescapedQuotes(text));
}
