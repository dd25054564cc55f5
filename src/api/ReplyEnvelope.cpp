/*
 * Decides whether a decrypted API reply reports success; objectFromJson is the shared parse that
 * ParamsText also relies on.
 */
#include "src/api/ReplyEnvelope.h"

#include "kit/base/Json.h"
#include "src/api/NSStringKSB.h"

ReplyEnvelope::Outcome ReplyEnvelope::judge(const std::optional<std::string>& bodyText)
{
    std::optional<kit::Value> reply;
    if (bodyText)
        reply = objectFromJson(NSStringKSB::decrypt(*bodyText));
    if (!reply)
        return {};
    // Only a true "IsPost" passes the object on; a failure keeps a null reply and at most the
    // "Error" string, and a non-string "Error" gives none.
    if ((*reply)["IsPost"].boolValue())
        return { true, std::move(*reply), std::nullopt };
    Outcome failure;
    if (const std::string* error = (*reply)["Error"].asString())
        failure.error = *error;
    return failure;
}

std::optional<kit::Value> ReplyEnvelope::objectFromJson(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    std::optional<kit::Value> parsed = kit::Json::parse(*text);
    if (!parsed || !parsed->isDictionary())
        return std::nullopt;
    return parsed;
}
