/*
 * Converts between JSON text and Value. Parsing drives nlohmann's SAX interface with a builder
 * that keeps a stack of open containers and a stack of pending keys, and adds each finished value
 * to the innermost container. Writing builds an nlohmann tree from the Value and dumps it. A
 * parser exception or refusal gives nothing, and a writer exception gives an empty string.
 */
#include "kit/base/Json.h"

#include "kit/base/detail/Base64Text.h"
#include "kit/base/detail/Limits.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kit {

namespace {

using nlohmann::json;

// Builds Values straight from the parser's events, keeping integers and reals apart as written.
class ValueBuilder final : public nlohmann::json_sax<json> {
public:
    // Moves the root out; it gives nothing unless the outermost container has closed.
    std::optional<Value> result() { return m_done ? std::optional<Value>(std::move(m_root)) : std::nullopt; }

    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(std::int64_t(i))); }
    // Every non-negative integer arrives here; beyond the signed range Value makes it a real.
    bool number_unsigned(number_unsigned_t u) override { return add(Value(std::uint64_t(u))); }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(double(d))); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    // Binary values are refused, which ends the parse.
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Value(kit::Dictionary {})); }
    // Keys stack up. In {"a":{"b":1}}, "a" waits under "b"; add pops "b" when 1 arrives, and
    // closing the inner object then adds it under "a".
    bool key(string_t& k) override
    {
        m_keys.push_back(std::move(k));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(kit::Array {})); }
    bool end_array() override { return close(); }

    // Returning false makes sax_parse stop and return false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool add(Value value)
    {
        // A scalar at the top level is not a document.
        if (m_open.empty())
            return false;
        Value& container = m_open.back();
        if (container.isArray()) {
            container.append(std::move(value));
        } else {
            container.set(m_keys.back(), std::move(value));
            m_keys.pop_back();
        }
        return true;
    }

    bool open(Value container)
    {
        // Refuses a container once the root has closed, or one beyond detail::maximumNestingDepth
        // open containers, and either ends the parse.
        if (m_done || m_open.size() >= detail::maximumNestingDepth)
            return false;
        m_open.push_back(std::move(container));
        return true;
    }

    bool close()
    {
        Value finished = std::move(m_open.back());
        m_open.pop_back();
        if (!m_open.empty())
            return add(std::move(finished));
        m_root = std::move(finished);
        m_done = true;
        return true;
    }

    std::vector<Value> m_open;
    std::vector<std::string> m_keys;
    Value m_root;
    bool m_done { false };
};

json toJson(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return nullptr;
    case Value::Type::Boolean:
        return value.boolValue();
    case Value::Type::Integer:
        return value.integerValue();
    case Value::Type::Real:
        return value.doubleValue();
    case Value::Type::String:
        return *value.asString();
    case Value::Type::Data:
        // Data becomes Base64 text, so parsing the output back yields a String, not Data.
        return detail::encodeBase64(*value.asData());
    case Value::Type::Array: {
        json array = json::array();
        for (const Value& element : *value.asArray())
            array.push_back(toJson(element));
        return array;
    }
    case Value::Type::Dictionary: {
        json object = json::object();
        // nlohmann's default object keeps its keys sorted, so the output is in key order whatever
        // the dictionary's order.
        for (const auto& [key, element] : *value.asDictionary())
            object[key] = toJson(element);
        return object;
    }
    }
    // Reached only for a type outside the enumerators.
    return nullptr;
}

} // namespace

std::optional<Value> Json::parse(std::string_view text)
{
    ValueBuilder builder;
    try {
        if (!json::sax_parse(text, &builder))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return builder.result();
}

std::string Json::write(const Value& value, bool pretty)
{
    try {
        // Text that is not UTF-8 is written with replacement characters rather than failing.
        return toJson(value).dump(pretty ? 2 : -1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace kit
