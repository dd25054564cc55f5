/*
 * Turns a registration reply into stored state. The user id goes into the shared manager, and
 * together with the six server settings it goes into one batch for the user defaults. restoreUid
 * reads the stored id back for requests sent before any reply. textOf decides, value by value,
 * whether a setting is kept as text or removed.
 */
#include "src/browse/RegistrationSettings.h"

#include "kit/base/UserDefaults.h"
#include "src/store/AppDefaults.h"
#include "src/store/KSBsharedManger.h"

#include <array>
#include <string_view>

namespace {

// These are the settings each reply rewrites. A key missing from the reply still gets an entry: a
// null value, which removes the stored setting.
constexpr std::array<std::string_view, 6> kSettings { DefaultsKey::ShareUrl, DefaultsKey::ShareContent,
    DefaultsKey::CommentUrl, DefaultsKey::NoticeContent, DefaultsKey::TuiGuang, DefaultsKey::IOSDownLoad };

} // namespace

void RegistrationSettings::restoreUid()
{
    KSBsharedManger::startManger().setUid(kit::UserDefaults::standard().stringValue(DefaultsKey::uid));
}

// One change of the defaults, written off the main thread: the file never holds some of the reply's
// settings without the others.
void RegistrationSettings::store(const kit::Value& data)
{
    kit::Dictionary values;
    // An empty or non-text "Uid" is left out of the batch, so the stored id and the manager's id
    // stay as they were.
    if (auto uid = textOf(data["Uid"]); uid && !uid->empty()) {
        KSBsharedManger::startManger().setUid(*uid);
        values.emplace(std::string(DefaultsKey::uid), kit::Value(*uid));
    }
    for (std::string_view key : kSettings) {
        auto text = textOf(data[key]);
        values.emplace(std::string(key), text ? kit::Value(*text) : kit::Value());
    }
    kit::UserDefaults::standard().setValues(std::move(values));
}

bool RegistrationSettings::allowsDisclaimer(const kit::Value& data)
{
    // A missing or non-text value gives nothing, which never equals "0", so the disclaimer is
    // allowed.
    return textOf(data[DefaultsKey::IOSDownLoad]) != "0";
}

std::optional<std::string> RegistrationSettings::textOf(const kit::Value& value)
{
    if (value.isString() || value.isInteger() || value.isReal())
        return value.decimalText();
    return std::nullopt;
}
