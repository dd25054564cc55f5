/*
 * Tests kit::Json, which parses text into kit::Value and writes it back: numbers keep their
 * integer or real kind, documents must follow strict rules, nesting depth is limited, and written
 * output has an exact form and round-trips. Scalar cases are wrapped in an array because only an
 * object or an array is accepted at the top.
 */
#include "kit/base/Json.h"

#include <gtest/gtest.h>

#include <limits>

using kit::Json;
using kit::Value;

namespace {

// One case: the text, the type its first element must have and the value it must equal.
struct KindCase {
    const char* text;
    Value::Type type;
    Value expected;
};

TEST(Json, NumbersAndTextsKeepTheirKind)
{
    KindCase const cases[] = {
        { R"([1])", Value::Type::Integer, 1 },
        { R"([-9223372036854775808])", Value::Type::Integer, std::numeric_limits<std::int64_t>::min() },
        { R"([9223372036854775807])", Value::Type::Integer, std::numeric_limits<std::int64_t>::max() },
        { R"([9223372036854775808])", Value::Type::Real, 9223372036854775808.0 },
        { R"([18446744073709551616])", Value::Type::Real, 18446744073709551616.0 },
        { R"([1.0])", Value::Type::Real, 1.0 },
        { R"([2.5e3])", Value::Type::Real, 2500.0 },
        { R"(["12"])", Value::Type::String, "12" },
        { R"(["\u4e2d\u6587"])", Value::Type::String, "中文" },
        { R"(["\ud83d\ude00"])", Value::Type::String, "\xF0\x9F\x98\x80" },
        { R"([true])", Value::Type::Boolean, true },
        { R"([false])", Value::Type::Boolean, false },
        { R"([null])", Value::Type::Null, Value() },
        { R"([[]])", Value::Type::Array, kit::Array {} },
        { R"([{}])", Value::Type::Dictionary, kit::Dictionary {} },
    };
    for (const auto& c : cases) {
        auto parsed = Json::parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        // Index 0 is the single element wrapped by the array.
        EXPECT_EQ((*parsed)[0].type(), c.type) << c.text;
        EXPECT_EQ((*parsed)[0], c.expected) << c.text;
    }
}

TEST(Json, OnlyAnObjectOrArrayAtTheTopIsADocument)
{
    // Refused: empty or blank text, bare scalars at the top, unclosed input, trailing commas and
    // missing values or colons, anything after the document, single quotes, invalid or overlong
    // UTF-8, a lone surrogate, a leading zero, NaN, a number too large for a double, and comments.
    const char* const rejected[] = {
        "",
        " ",
        "1",
        "\"text\"",
        "true",
        "null",
        "{",
        "[1,]",
        "{\"a\":}",
        "{\"a\" 1}",
        "[1] [2]",
        "[1] x",
        "{'a':1}",
        "[\"\xff\"]",
        "[\"\xc0\xaf\"]",
        "[\"\\ud800\"]",
        "[01]",
        "[NaN]",
        "[1e400]",
        "/* c */ []",
    };
    for (const char* text : rejected)
        EXPECT_FALSE(Json::parse(text)) << text;

    // Whitespace around the document, a leading UTF-8 byte order mark and a trailing newline are
    // all accepted.
    EXPECT_TRUE(Json::parse(" {} "));
    EXPECT_TRUE(Json::parse("\xEF\xBB\xBF[]"));
    EXPECT_TRUE(Json::parse("[]\n"));
}

TEST(Json, ParsesANestedReply)
{
    // The reply mixes a numeric-looking string code, non-ASCII text, an integer and a real, and
    // repeats the key "dup".
    auto reply = Json::parse(
        R"({"code":"200","data":{"list":[{"id":17,"title":"片名","score":8.5}]},"dup":1,"dup":2})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->at({ "data", "list" })[0]["title"].stringValue(), "片名");
    // decimalText gives a number's text for an integer (17) and a real (8.5) alike.
    EXPECT_EQ(reply->at({ "data", "list" })[0]["id"].decimalText(), "17");
    EXPECT_EQ(reply->at({ "data", "list" })[0]["score"].decimalText(), "8.5");
    // Of a repeated key the last value is kept.
    EXPECT_EQ((*reply)["dup"], Value(2));
}

TEST(Json, DeepNestingIsRefusedNotOverflowed)
{
    // 100000 levels of nesting must be refused instead of overflowing the stack, while 200 levels
    // parse, so the limit lies between.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_FALSE(Json::parse(deep));

    std::string fine(200, '[');
    fine += std::string(200, ']');
    EXPECT_TRUE(Json::parse(fine));
}

TEST(Json, WriteRoundTripsEveryKind)
{
    // The value holds each kind, with the hard cases: the int64 minimum, 0.1, which must print
    // exactly enough to read back equal, quotes, and a control byte that must be escaped.
    Value value(kit::Dictionary {
        { "null", Value() },
        { "bool", false },
        { "int", std::numeric_limits<std::int64_t>::min() },
        { "real", 3.0 },
        { "tenth", 0.1 },
        { "text", "中文 & \"quotes\" \x01" },
        { "list", kit::Array { 1, "two", kit::Dictionary {} } },
    });
    // Both compact and pretty output must parse back to an equal value.
    for (bool pretty : { false, true }) {
        auto back = Json::parse(Json::write(value, pretty));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, value) << Json::write(value, pretty);
    }
}

TEST(Json, WriteShapes)
{
    // Keys come out sorted, "a" before "b", whatever order they were given in, with no spaces in
    // compact form.
    EXPECT_EQ(Json::write(Value(kit::Dictionary { { "b", 1 }, { "a", 2.5 } })), R"({"a":2.5,"b":1})");
    // Data is written as Base64 text, and a whole real keeps its ".0" so it reads back as Real.
    EXPECT_EQ(Json::write(Value(kit::Array { kit::Data { 'h', 'i' }, 1.0 })), R"(["aGk=",1.0])");
    // An invalid UTF-8 byte is written as the replacement character U+FFFD, whose UTF-8 bytes are
    // EF BF BD.
    EXPECT_EQ(Json::write(Value(kit::Array { "bad\xff" })), "[\"bad\xEF\xBF\xBD\"]");
    // Infinity has no JSON form and is written as null.
    EXPECT_EQ(Json::write(Value(kit::Array { std::numeric_limits<double>::infinity() })), "[null]");
    // Pretty form puts each element on its own line, indented by two spaces.
    EXPECT_EQ(Json::write(Value(kit::Array { 1 }), true), "[\n  1\n]");
}

} // namespace
