/*
 * Turns a "TARGET=MODE[:ARGUMENT][@COUNT]" text into a FailureRule and back. parse cuts the count
 * off the end first, then the mode name and its argument. describe writes the fields out again
 * through the same name table, and matches decides whether a rule applies to an endpoint and
 * Method.
 */
#include "devserver/FailureRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace devserver {

namespace {

struct ModeName {
    FailureRule::Mode mode;
    std::string_view name;
};

// Has one entry for each of the eight modes, so the lookup in describe always finds the rule's
// mode.
constexpr std::array modeNames {
    ModeName { FailureRule::Mode::Error, "error" },
    ModeName { FailureRule::Mode::Refuse, "refuse" },
    ModeName { FailureRule::Mode::Garbage, "garbage" },
    ModeName { FailureRule::Mode::NotJson, "notjson" },
    ModeName { FailureRule::Mode::Status500, "status500" },
    ModeName { FailureRule::Mode::Html, "html" },
    ModeName { FailureRule::Mode::Delay, "delay" },
    ModeName { FailureRule::Mode::Hang, "hang" },
};

bool fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Splits a trailing "@COUNT" off the rule.
bool takeCount(std::string_view& rest, FailureRule& rule, std::string* error)
{
    // Uses the last "@", and only when everything after it is digits. "error:busy@2" sets
    // remaining to 2 and leaves "error:busy", while "refuse@" keeps its "@" and then fails as an
    // unknown mode.
    auto at = rest.rfind('@');
    if (at == std::string_view::npos || !isDigits(rest.substr(at + 1)))
        return true;
    auto digits = rest.substr(at + 1);
    // A count too big for int leaves remaining at -1, so it fails the check below just as "@0"
    // does.
    std::from_chars(digits.data(), digits.data() + digits.size(), rule.remaining);
    rest = rest.substr(0, at);
    return rule.remaining > 0 || fail(error, "the count after @ must be at least 1");
}

} // namespace

std::optional<FailureRule> FailureRule::parse(std::string_view text, std::string* error)
{
    FailureRule rule;
    auto equals = text.find('=');
    // An empty target such as "=refuse" is refused, as is a text with no "=".
    if (equals == std::string_view::npos || equals == 0) {
        fail(error, "a rule is TARGET=MODE[:ARGUMENT][@COUNT]");
        return std::nullopt;
    }
    rule.target = std::string(text.substr(0, equals));
    auto rest = text.substr(equals + 1);
    if (!takeCount(rest, rule, error))
        return std::nullopt;

    auto colon = rest.find(':');
    auto name = rest.substr(0, colon);
    // Any mode may carry an argument, but only error and delay read it.
    auto argument = colon == std::string_view::npos ? std::string_view {} : rest.substr(colon + 1);
    auto known = std::find_if(modeNames.begin(), modeNames.end(), [&](const ModeName& m) { return m.name == name; });
    if (known == modeNames.end()) {
        fail(error, "unknown mode \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    rule.mode = known->mode;
    if (rule.mode == Mode::Error)
        rule.text = argument.empty() ? "服务器繁忙，请稍后再试" : std::string(argument);
    if (rule.mode == Mode::Delay) {
        // The whole argument must be a non-negative number, so "delay", "delay:" and "delay:2s"
        // are all rejected.
        auto [end, status] = std::from_chars(argument.data(), argument.data() + argument.size(), rule.seconds);
        if (status != std::errc() || end != argument.data() + argument.size() || rule.seconds < 0) {
            fail(error, "delay needs a number of seconds: delay:2.5");
            return std::nullopt;
        }
    }
    return rule;
}

bool FailureRule::matches(std::string_view endpoint, std::string_view method) const
{
    // "*" and a bare Method match any endpoint. "zhibo/getClass" splits at its first "/" and needs
    // both halves equal, so it matches only endpoint "zhibo" with Method "getClass".
    if (target == "*" || target == method)
        return true;
    auto slash = target.find('/');
    return slash != std::string::npos && std::string_view(target).substr(0, slash) == endpoint
        && std::string_view(target).substr(slash + 1) == method;
}

std::string FailureRule::describe() const
{
    auto known = std::find_if(modeNames.begin(), modeNames.end(), [&](const ModeName& m) { return m.mode == mode; });
    std::string result = target + "=" + std::string(known->name);
    if (mode == Mode::Error)
        result += ":" + text;
    // A made text is appended piece by piece, not ":" + made: GCC 12 takes that insert at the front
    // for an overlapping copy.
    if (mode == Mode::Delay) {
        std::array<char, 32> buffer {};
        // to_chars gives the shortest text that reads back as the same double, so 2.5 is written
        // "2.5".
        auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds).ptr;
        result.append(":").append(buffer.data(), end);
    }
    // A rule without a count (-1) is written without "@".
    if (remaining > 0)
        result.append("@").append(std::to_string(remaining));
    return result;
}

} // namespace devserver
