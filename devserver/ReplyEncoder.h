#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// The reply cipher: JSON text, DES-CBC with PKCS#7 padding, Base64. Key and IV are the app's, from
// the shared settings file.
class ReplyEncoder {
public:
    // Nothing when the key or IV is not 8 bytes.
    static std::optional<ReplyEncoder> create(std::string key, std::string iv);
    // From kit::Settings (config/settings.json under $NURRIVIDEO_HOME).
    static std::optional<ReplyEncoder> fromSettings();

    std::string encode(const kit::Value& reply) const;
    std::string encodeText(std::string_view plainText) const;

private:
    ReplyEncoder(std::string key, std::string iv)
        : m_key(std::move(key))
        , m_iv(std::move(iv))
    {
    }

    std::string m_key;
    std::string m_iv;
};

} // namespace devserver
