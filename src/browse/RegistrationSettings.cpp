#include "src/browse/RegistrationSettings.h"

#include "kit/base/UserDefaults.h"
#include "src/store/AppDefaults.h"
#include "src/store/KSBsharedManger.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> kSettings { DefaultsKey::ShareUrl, DefaultsKey::ShareContent,
    DefaultsKey::CommentUrl, DefaultsKey::NoticeContent, DefaultsKey::TuiGuang, DefaultsKey::IOSDownLoad };

} // namespace

void RegistrationSettings::restoreUid()
{
    KSBsharedManger::startManger().setUid(kit::UserDefaults::standard().stringValue(DefaultsKey::uid));
}

void RegistrationSettings::store(const kit::Value& data)
{
    auto& defaults = kit::UserDefaults::standard();
    if (auto uid = textOf(data["Uid"]); uid && !uid->empty()) {
        KSBsharedManger::startManger().setUid(*uid);
        defaults.set(DefaultsKey::uid, kit::Value(*uid));
    }
    for (std::string_view key : kSettings) {
        if (auto text = textOf(data[key]))
            defaults.set(key, kit::Value(*text));
        else
            defaults.remove(key);
    }
    defaults.synchronize();
}

bool RegistrationSettings::allowsDisclaimer(const kit::Value& data)
{
    return textOf(data[DefaultsKey::IOSDownLoad]) != "0";
}

std::optional<std::string> RegistrationSettings::textOf(const kit::Value& value)
{
    if (value.isString() || value.isInteger() || value.isReal())
        return value.decimalText();
    return std::nullopt;
}
