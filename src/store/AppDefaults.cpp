/*
 * Reads and writes the app's flags and counters as texts in the standard user defaults. textOf
 * treats any non-text value as absent, and each getter lays its own fallback over that. Booleans
 * are stored as "1" or "0" through flag. The getters built on textStoringWhenAbsent write their
 * default back on the first read, so anyone reading the raw key later finds it set.
 */
#include "src/store/AppDefaults.h"

#include "kit/base/UserDefaults.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

kit::UserDefaults& defaults()
{
    return kit::UserDefaults::standard();
}

std::optional<std::string> textOf(std::string_view key)
{
    kit::Value value = defaults().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.stringValue();
}

// The stored text, or `fallback` stored in its place when there is none.
std::string textStoringWhenAbsent(std::string_view key, std::string_view fallback)
{
    if (auto text = textOf(key))
        return *text;
    defaults().set(key, kit::Value(fallback));
    return std::string(fallback);
}

const char* flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

bool AppDefaults::isDownloadEnabled()
{
    auto text = textOf(DefaultsKey::IOSDownLoad);
    // An absent key gives false; any stored text other than "0", including an empty one, gives
    // true.
    return text && *text != "0";
}

std::int64_t AppDefaults::newsPage()
{
    auto text = textOf(DefaultsKey::NewsPage);
    return text ? kit::Value(*text).integerValue() : 0;
}

void AppDefaults::setNewsPage(std::int64_t count)
{
    defaults().set(DefaultsKey::NewsPage, kit::Value(std::to_string(count)));
}

std::int64_t AppDefaults::raiseNewsPage(std::int64_t by, std::optional<std::int64_t> countedThrough)
{
    std::int64_t old = newsPage();
    std::int64_t raised = 0;
    // The sum is clamped on overflow: a stored count at the int64 maximum raised by 1 stays at the
    // maximum.
    if (__builtin_add_overflow(old, by, &raised))
        raised = std::numeric_limits<std::int64_t>::max();
    // Both keys go in one setValues call, so the count and the spool position it covers are stored
    // together.
    kit::Dictionary changes { { std::string(DefaultsKey::NewsPage), kit::Value(std::to_string(raised)) } };
    if (countedThrough)
        changes.emplace(DefaultsKey::NewsPageCountedThrough, kit::Value(std::to_string(*countedThrough)));
    defaults().setValues(std::move(changes));
    // The count before the raise is returned so the caller can decide on the badge.
    return old;
}

std::int64_t AppDefaults::newsPageCountedThrough()
{
    auto text = textOf(DefaultsKey::NewsPageCountedThrough);
    // A stored negative number is clamped up to 0.
    return text ? std::max<std::int64_t>(0, kit::Value(*text).integerValue()) : 0;
}

std::string AppDefaults::isEvaluation()
{
    return textStoringWhenAbsent(DefaultsKey::isEvaluation, "0");
}

void AppDefaults::setIsEvaluation(bool evaluated)
{
    defaults().set(DefaultsKey::isEvaluation, kit::Value(flag(evaluated)));
}

bool AppDefaults::isWiFi()
{
    // Only the exact text "1" is true: "true" or "yes" read as false.
    return textStoringWhenAbsent(DefaultsKey::isWiFi, "1") == "1";
}

void AppDefaults::setIsWiFi(bool onlyOnWiFi)
{
    defaults().set(DefaultsKey::isWiFi, kit::Value(flag(onlyOnWiFi)));
}

std::string AppDefaults::isDisclaimer()
{
    return textStoringWhenAbsent(DefaultsKey::isDisclaimer, "0");
}

void AppDefaults::setIsDisclaimer(bool accepted)
{
    defaults().set(DefaultsKey::isDisclaimer, kit::Value(flag(accepted)));
}
