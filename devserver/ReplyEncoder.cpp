/*
 * Encrypts replies for the app. encode serialises a reply to JSON, and encodeText runs text
 * through DES-CBC and then Base64. Encoders come only from create, which refuses a key or IV of
 * the wrong size, so each instance holds key material the cipher accepts.
 */
#include "devserver/ReplyEncoder.h"

#include "kit/base/Base64.h"
#include "kit/base/DesCbc.h"
#include "kit/base/Json.h"
#include "kit/base/Settings.h"

namespace devserver {

std::optional<ReplyEncoder> ReplyEncoder::create(std::string key, std::string iv)
{
    // Both key and IV must be exactly one cipher block long.
    if (key.size() != kit::DesCbc::BlockSize || iv.size() != kit::DesCbc::BlockSize)
        return std::nullopt;
    return ReplyEncoder(std::move(key), std::move(iv));
}

std::optional<ReplyEncoder> ReplyEncoder::fromSettings()
{
    auto& settings = kit::Settings::shared();
    // Gives nothing when the settings hold a key or IV of the wrong length.
    return create(settings.replyKeyBytes(), settings.replyIvBytes());
}

std::string ReplyEncoder::encode(const kit::Value& reply) const
{
    return encodeText(kit::Json::write(reply));
}

std::string ReplyEncoder::encodeText(std::string_view plainText) const
{
    // The key and IV sizes were checked at creation, so the cipher cannot refuse them.
    return kit::Base64::encode(kit::DesCbc::encrypt(plainText, m_key, m_iv).value_or(std::string()));
}

} // namespace devserver
