/*
 * Table-driven tests that pin down how kit::Value reads one kind as another, what its description
 * looks like, which kind each constructor keeps, and how lookups and mutation treat a wrong kind.
 * Each table pairs a Value with the expected reading and prints description() when a case fails.
 */
#include "kit/base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kit::Value;

namespace {

struct IntegerCase {
    Value value;
    std::int64_t expected;
};

// A text is read as leading whitespace, an optional sign that touches the digits, then decimal
// digits up to the first other character. So "- 5" gives 0, and "0x1F" stops at the x after "0".
// Overflow saturates at the int64 limits, reals truncate toward zero, and NaN and containers give
// 0.
TEST(Value, IntegerValueFollowsTheTextRule)
{
    IntegerCase const cases[] = {
        { "  -12abc", -12 },
        { "42", 42 },
        { "+7", 7 },
        { "\t\n 19 20", 19 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
        { "- 5", 0 },
        { "0x1F", 0 },
        { "3.9", 3 },
        { "007", 7 },
        { "99999999999999999999", std::numeric_limits<std::int64_t>::max() },
        { "-99999999999999999999", std::numeric_limits<std::int64_t>::min() },
        { "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
        { "9223372036854775807", std::numeric_limits<std::int64_t>::max() },
        { 12, 12 },
        { -3.99, -3 },
        { 1e300, std::numeric_limits<std::int64_t>::max() },
        { -1e300, std::numeric_limits<std::int64_t>::min() },
        { std::nan(""), 0 },
        { true, 1 },
        { false, 0 },
        { Value(), 0 },
        { kit::Array { 1 }, 0 },
        { kit::Data { 1, 2 }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.integerValue(), c.expected) << c.value.description();
}

struct DoubleCase {
    Value value;
    double expected;
};

// An exponent counts only when digits follow it, so "1e" and "1e+" read as 1. The words inf and
// nan and hex give 0. A text past the double range reads as signed infinity, one below it as 0.
TEST(Value, DoubleValueReadsTheLeadingDecimalNumber)
{
    DoubleCase const cases[] = {
        { " 2.5kg", 2.5 },
        { "-0.25", -0.25 },
        { "+1e3", 1000 },
        { "1e", 1 },
        { "1e+", 1 },
        { ".5", 0.5 },
        { "5.", 5 },
        { ".", 0 },
        { "abc", 0 },
        { "inf", 0 },
        { "nan", 0 },
        { "0x10", 0 },
        { "1e999", std::numeric_limits<double>::infinity() },
        { "-1e999", -std::numeric_limits<double>::infinity() },
        { "1e-999", 0 },
        { "0.000000000000000000000000000000000001e-400", 0 },
        { 7, 7 },
        { 1.25, 1.25 },
        { true, 1 },
        { Value(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.doubleValue(), c.expected) << c.value.description();
}

struct BoolCase {
    Value value;
    bool expected;
};

// After whitespace, a sign and leading zeros, the next character decides: Y, T or a digit 1 to 9
// gives true. So " -0y" is true (space, minus, zero, then y), while "0.5" is false because a dot
// follows the zero.
TEST(Value, BoolValueFollowsTheTextRule)
{
    BoolCase const cases[] = {
        { true, true },
        { false, false },
        { 1, true },
        { 0, false },
        { -2, true },
        { 0.0, false },
        { 0.1, true },
        { "Y", true },
        { "yes", true },
        { "T", true },
        { "true", true },
        { "  +0007", true },
        { "-1", true },
        { "1", true },
        { "9", true },
        { "0", false },
        { "000", false },
        { "0.5", false },
        { "N", false },
        { "false", false },
        { "", false },
        { "  ", false },
        { "+", false },
        { " -0y", true },
        { "x1", false },
        { Value(), false },
        { kit::Array { true }, false },
        { kit::Dictionary { { "a", true } }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.boolValue(), c.expected) << c.value.description();
}

struct TextCase {
    Value value;
    std::string expected;
};

// An integral real drops its point (3.0 gives "3") and a large real takes an exponent. Texts come
// back unchanged, and null and containers give an empty text.
TEST(Value, DecimalTextOfNumbersAndTexts)
{
    TextCase const cases[] = {
        { 2.5, "2.5" },
        { 3.0, "3" },
        { 0.1, "0.1" },
        { -0.5, "-0.5" },
        { 1e20, "1e+20" },
        { 123456789, "123456789" },
        { -42, "-42" },
        { std::numeric_limits<std::int64_t>::min(), "-9223372036854775808" },
        { true, "1" },
        { false, "0" },
        { "00123", "00123" },
        { Value(), "" },
        { kit::Array {}, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.decimalText(), c.expected) << c.value.description();
}

TEST(Value, DescriptionShowsEveryKind)
{
    Value value(kit::Dictionary {
        { "a", kit::Array { Value(), true, 3, 2.5, 3.0, "x\"\n" } },
        { "b", kit::Data { 0x01, 0xab } },
    });
    // Integral reals keep ".0" here, so 3.0 stays apart from the integer 3. Texts are quoted and
    // escaped, and data shows as hex in angle brackets.
    EXPECT_EQ(value.description(), R"({"a": [null, true, 3, 2.5, 3.0, "x\"\n"], "b": <01ab>})");
}

TEST(Value, ConstructorsKeepTheKind)
{
    EXPECT_EQ(Value(5).type(), Value::Type::Integer);
    EXPECT_EQ(Value(5u).type(), Value::Type::Integer);
    EXPECT_EQ(Value(5.0).type(), Value::Type::Real);
    EXPECT_EQ(Value(true).type(), Value::Type::Boolean);
    EXPECT_EQ(Value("5").type(), Value::Type::String);
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).stringValue(), "");
    // Beyond the signed range an unsigned number can only be a real.
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).type(), Value::Type::Real);
    EXPECT_EQ(Value(std::uint64_t(1) << 62).type(), Value::Type::Integer);
    // Equality compares the kind as well as the value, so 1, 1.0, true and "1" all differ.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
}

TEST(Value, LookUpsTreatAWrongKindAsMissing)
{
    Value reply;
    reply.set("data", kit::Dictionary { { "list", kit::Array { "first", kit::Dictionary { { "id", 9 } } } } });
    reply.set("code", "200");

    // A missing key, an index past the end, or a key or index applied to the wrong kind all read
    // as null, so a chain of lookups needs no checks. A text counts 0 and contains nothing.
    EXPECT_EQ(reply.at({ "data", "list" })[1]["id"], Value(9));
    EXPECT_TRUE(reply.at({ "data", "missing", "deeper" }).isNull());
    EXPECT_TRUE(reply["code"]["x"].isNull());
    EXPECT_TRUE(reply["code"][0].isNull());
    EXPECT_TRUE(reply.at({ "data", "list" })[5].isNull());
    EXPECT_TRUE(reply[0].isNull());
    EXPECT_EQ(reply["code"].integerValue(), 200);
    EXPECT_TRUE(reply.contains("code"));
    EXPECT_FALSE(reply["code"].contains("code"));
    EXPECT_EQ(reply.count(), 2u);
    EXPECT_EQ(reply["code"].count(), 0u);
    EXPECT_EQ(reply["code"].asArray(), nullptr);
    EXPECT_EQ(reply.asString(), nullptr);
}

TEST(Value, MutationTurnsTheValueIntoTheRightContainer)
{
    Value value = "text";
    // Appending to a non-array replaces it with an array, and set() on a non-dictionary replaces
    // it with a dictionary. A repeated key overwrites, and removing an absent key does nothing.
    value.append(1);
    value.append("two");
    EXPECT_EQ(value, Value(kit::Array { 1, "two" }));

    value.set("k", 1);
    value.set("k", 2);
    value.set("j", 3);
    value.remove("j");
    value.remove("absent");
    EXPECT_EQ(value, Value(kit::Dictionary { { "k", 2 } }));

    if (kit::Dictionary* dictionary = value.asDictionary())
        (*dictionary)["m"] = Value(kit::Array {});
    EXPECT_TRUE(value["m"].isArray());
}

} // namespace
