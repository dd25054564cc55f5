/*
 * Supplies the API layer's string helpers: a device identifier kept in the user defaults, MD5 hex
 * digests, Base64-then-DES-CBC reply decryption with the key and IV from the settings, and
 * play-URL rewriting against the configured base addresses.
 */
#include "src/api/NSStringKSB.h"

#include "kit/base/Crypto.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/base/UserDefaults.h"
#include "src/api/KSBConstants.h"

#include <mutex>

namespace NSStringKSB {

namespace {

// Where the identifier is kept between launches, standing in for the platform's per-vendor id.
constexpr std::string_view deviceIdentifierKey = "DeviceIdentifier";

constexpr std::string_view serverPath = "/NurriVideo";

} // namespace

std::string DeviceIdentifier()
{
    // One identifier even when the first calls come from several threads at once.
    static kit::NeverDestroyed<std::mutex> mutex;
    // The lock covers the read, the generation and the write, so two first calls cannot each store
    // a different identifier.
    std::lock_guard lock(*mutex);
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    std::string identifier = defaults.stringValue(deviceIdentifierKey);
    if (identifier.empty()) {
        identifier = kit::Uuid::generate();
        // A failed generation is not stored, so the next call tries again instead of keeping an
        // empty identifier.
        if (!identifier.empty())
            defaults.set(deviceIdentifierKey, identifier);
    }
    return identifier;
}

std::string md5(std::string_view text)
{
    return kit::Md5::hex(text);
}

std::optional<std::string> decrypt(std::string_view replyText)
{
    std::optional<std::string> cipherText = kit::Base64::decode(replyText);
    // This gives the empty text rather than nothing; ReplyEnvelope::objectFromJson then fails to
    // parse it, so the reply judges as a failure without a message.
    if (!cipherText)
        return std::string();
    const kit::Settings& settings = kit::Settings::shared();
    std::optional<std::string> plain = kit::DesCbc::decrypt(*cipherText, settings.replyKeyBytes(),
        settings.replyIvBytes());
    if (!plain)
        return std::string();
    if (!kit::Text::isValidUtf8(*plain))
        return std::nullopt;
    return plain;
}

std::optional<std::string> judgeNSStringUrl(std::string_view playUrl)
{
    const std::string cloudPrefix = KSBCloudVideoPrefix();
    const std::size_t prefixLength = kit::Text::utf16Length(cloudPrefix);
    const std::size_t length = kit::Text::utf16Length(playUrl);
    // The length must exceed the prefix's, so the bare prefix itself falls through, and an empty
    // prefix setting never matches.
    if (!cloudPrefix.empty() && length > prefixLength && kit::Text::utf16Prefix(playUrl, prefixLength) == cloudPrefix)
        return std::string(playUrl);
    if (length < 5)
        return std::nullopt;
    if (kit::Text::utf16Prefix(playUrl, 4) == "http")
        return KSBDownloadProxyBaseUrl().append(KSBDownloadProxyPath).append(playUrl).append(KSBDownloadProxyQuery);
    // For example "/a.mp4" (6 units, no "http") becomes the API base URL, then serverPath, then
    // "/a.mp4".
    return KSBApiBaseUrl().append(serverPath).append(playUrl);
}

} // namespace NSStringKSB
