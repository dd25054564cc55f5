/*
 * Keeps header fields as an ordered vector of name and value pairs and finds them by comparing
 * names case-insensitively in ASCII.
 */
#include "kit/net/HttpHeaders.h"

#include <algorithm>

namespace kit {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, so the other bytes of a name, UTF-8 included, must match
    // exactly, whatever the locale.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
    // The length check must come first: std::equal with three iterators would read past the end of
    // a shorter b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields)
    : m_fields(fields)
{
}

void HttpHeaders::add(std::string name, std::string value)
{
    m_fields.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::set(std::string name, std::string value)
{
    // Every existing match is removed before the append, so a replaced field moves to the end of
    // the list.
    std::erase_if(m_fields, [&](const Field& field) { return equalsIgnoringCase(field.first, name); });
    add(std::move(name), std::move(value));
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const
{
    for (auto& [fieldName, fieldValue] : m_fields) {
        if (equalsIgnoringCase(fieldName, name))
            return fieldValue;
    }
    return std::nullopt;
}

} // namespace kit
